/*
 * Checks how currency, utility and trophy charge records behave in memory, in the store and
 * towards the services they notify. Each test loads the fixture's defaults, changes or looks up a
 * record through the profile, then compares the results. Opening the gate first lets a test show
 * that an empty store comes from the record itself and not from a closed gate.
 */
#include "playerdata/records/Currencies.h"

#include <gtest/gtest.h>

#include "playerdata/records/testing/RecordTesting.h"

namespace {
using namespace records_testing;

TEST(CurrenciesTest, ACurrencyWithoutABalanceDoesNothingAtAll) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    auto& c = *f.profile->Currencies();
    for (auto currency : {CurrenciesEnum::none, CurrenciesEnum::free, CurrenciesEnum::TokensDeck}) {
        SCOPED_TRACE(EnumKey(currency));
        // Asks for a top view update on purpose: SetValue has to return before the notification as
        // well as before the write.
        c.SetValue(currency, 50, CurrencyAction::add, true);
        EXPECT_EQ(c.GetValue(currency), 0);
    }
    f.Drain();
    // The fixture's defaults are 10 Beans, 20 Coins and 30 TokensDouble, and they must come
    // through untouched.
    EXPECT_EQ(c.ToJson(), Currencies(10, 20, 30).ToJson());
    EXPECT_EQ(f.events->updates, 0);
    EXPECT_TRUE(f.Stored().is_null());
}

TEST(CurrenciesTest, TheTopBarHearsOfChangesEvenWithTheGateClosed) {
    RecordsFixture f;
    f.LoadDefaults();
    auto& c = *f.profile->Currencies();
    // Spending has no floor at zero: 30 - 50 gives -20.
    c.SetValue(CurrenciesEnum::TokensDouble, 50, CurrencyAction::expend, true);
    c.SetValue(CurrenciesEnum::Coins, 5, CurrencyAction::add, false);
    c.SetValue(CurrenciesEnum::Beans, 5, static_cast<CurrencyAction>(7), false);  // any action but add spends
    EXPECT_EQ(c.TokensDouble, -20);
    EXPECT_EQ(c.Coins, 25);
    EXPECT_EQ(c.Beans, 5);
    // Three changes but one update, since only the first call passed true.
    EXPECT_EQ(f.events->updates, 1);
}

TEST(GameUtilsTest, LookupsCreateTheirDefaultsInMemoryOnly) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    auto& utils = *f.profile->GameUtils();
    EXPECT_TRUE(utils.GetUtilsBool(GameUtilsBool::HaveDailyReward).Value);
    EXPECT_FALSE(utils.GetUtilsBool(GameUtilsBool::ClubUnlocked).Value);
    EXPECT_EQ(utils.GetUtilsInt(GameUtilsInt::WheelReward).Value, 4);
    EXPECT_EQ(utils.GetUtilsInt(GameUtilsInt::DaySaved).Value, 0);
    utils.GetUtilsInt(GameUtilsInt::WheelReward).Value = 2;
    EXPECT_EQ(utils.GetUtilsInt(GameUtilsInt::WheelReward).Value, 2);
    // Two different keys were looked up in each list; the repeated WheelReward lookups found the
    // existing entry and added none.
    EXPECT_EQ(utils.UtilsBool.size(), 2u);
    EXPECT_EQ(utils.UtilsInt.size(), 2u);
    f.Drain();
    EXPECT_TRUE(f.Stored().is_null());
}

TEST(GameUtilsTest, TheCurrentSeasonReachesTheHolderWithTheGateClosed) {
    RecordsFixture f;
    f.LoadDefaults();
    f.profile->GameUtils()->SetIntValues(GameUtilsInt::CurrentSeason, 3);
    EXPECT_EQ(f.season->seasonId, 3);
    // Another key must leave the season holder at 3.
    f.profile->GameUtils()->SetIntValues(GameUtilsInt::DaySaved, 9);
    EXPECT_EQ(f.season->seasonId, 3);
}

TEST(TrophyChargeTest, SetAmountAdds) {
    RecordsFixture f;
    f.LoadDefaults();
    f.profile->TrophyCharge()->SetAmount(2);
    f.profile->TrophyCharge()->SetAmount(2);
    // Two calls of 2 end at 5, so the default is 1 and each call adds; an assignment would leave
    // 2.
    EXPECT_EQ(f.profile->TrophyCharge()->Charges, 5);
}

}  // namespace
