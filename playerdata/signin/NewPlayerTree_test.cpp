/*
 * Checks the new player's tree first as plain data and then through the whole creation on a
 * backend. The plain tests call Build and look at paths and values. The Creation tests sign in,
 * set the newcomer's preferences, start VNLogin, let the world settle and then read the stored
 * nodes, the profile and the doubles. Player numbers come from the world's random generator, so a
 * test that needs to know them in advance draws from a copy of it.
 */
#include "playerdata/signin/NewPlayerTree.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "playerdata/signin/testing/SignInTesting.h"

using platform::backend::Json;
using signin_testing::SignInFixture;

namespace {

NewPlayerTree::Inputs SomeInputs() {
    NewPlayerTree::Inputs in;
    in.uid = "u1";
    in.number = "12345678";
    in.nickName = "Dirozezed";
    return in;
}

TEST(NewPlayerTree, HundredAndTwelveDistinctPathsTwoAtTheRoot) {
    auto update = NewPlayerTree::Build(SomeInputs());
    ASSERT_EQ(update.size(), NewPlayerTree::kPaths);
    std::set<std::string> distinct;
    int root = 0;
    for (auto& [path, value] : update) {
        distinct.insert(path);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (path.rfind("PlayersID/12345678/", 0) == 0)
            ++root;
        else
            EXPECT_EQ(path.rfind("Players/u1/", 0), 0u) << path;
    }
    // The update keeps repeated paths while the set merges them, so equal sizes prove that none
    // repeats.
    EXPECT_EQ(distinct.size(), update.size());
    EXPECT_EQ(root, 2);
    // The legacy wins-reward keys are written, the record's own never.
    auto has = [&](const std::string& p) { return distinct.count("Players/u1/" + p) > 0; };
    EXPECT_TRUE(has("WonsGameRewards/RewardSelected"));
    EXPECT_FALSE(has("WonsGameRewards/Collected"));
    EXPECT_FALSE(has("User/MainConfig/LevelSelected"));
    EXPECT_FALSE(has("Radivuriri/player110/IsNew"));
}

TEST(NewPlayerTree, LocalCopiesMapToTheirLeaves) {
    struct Case {
        int pref;
        bool stored;
    };
    // 2 and -1 are there to show that the flag means equal to 1, not merely different from 0.
    for (auto [pref, stored] : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        auto in = SomeInputs();
        in.canChangeName = pref;
        in.tutorialMineiro = pref;
        in.tokensToReceive = 7;
        in.nickName = "Zé";
        std::map<std::string, Json> leaves;
        for (auto& [path, value] : NewPlayerTree::Build(in)) leaves[path] = value;
        // A path missing from the update would read as a null Json here and fail the comparison.
        EXPECT_EQ(leaves["Players/u1/GameUtils/UtilsBool/CanChangeName/Value"], Json(stored)) << pref;
        EXPECT_EQ(leaves["Players/u1/GameUtils/UtilsBool/TutorialMineiro/Value"], Json(stored)) << pref;
        EXPECT_EQ(leaves["Players/u1/Season/1/TokensToReceive"], Json(7));
        EXPECT_EQ(leaves["Players/u1/User/NickName"], Json("Zé"));
    }
}

// The whole creation against the on-device backend: a fresh account gets its player and loads it.
struct Creation : ::testing::Test {
    // Declared before the scope, which needs its world, and so destroyed after it.
    SignInFixture f;
    platform::engine::World::Scope scope{f.world()};
    void SetUp() override {
        f.SignIn();
        auto& prefs = f.world().prefs();
        // These are the local copies the creation reads; the checks on nick, name allowance,
        // tutorial and tokens go back to these values.
        prefs.SetString("AuxNickName", "Dirozezed");
        prefs.SetInt("CanChangeName", 1);
        prefs.SetInt("TutorialMineiro", 0);
        prefs.SetInt("TokensToReceive", 0);
    }
    // Must use the same call and bounds as the login's own draw, otherwise the predicted numbers
    // would not be the ones it tries.
    int Draw(platform::engine::Random& r) { return r.Range(VNLogin::kMinNumber, VNLogin::kMaxNumber); }
};

TEST_F(Creation, NewAccountGetsTheTreeAndReloadsIntoAFullProfile) {
    // Moved away from their defaults, so that the checks at the end can tell a reset from settings
    // never touched.
    f.settings->SetMusic(0.1f);
    f.settings->SetPush(false);
    // The account has no records yet, so loading it leads into the creation and then into a second
    // load.
    f.login->LoadUser();
    f.Settle();

    auto stored = records_testing::Leaves(f.Stored());
    // The two index leaves lie under PlayersID, outside the player's node: 112 - 2 = 110. Leaves
    // skips nulls, so a value stored as null would lower the count.
    EXPECT_EQ(stored.size(), NewPlayerTree::kPaths - 2);
    auto number = stored["User/NumberID"].get<std::string>();
    EXPECT_EQ(number.size(), 8u);
    auto index = f.StoredAt("PlayersID/" + number);
    EXPECT_EQ(index["AccountUid"], Json(f.uid));

    // Reloaded: the gate is open only now, and the menu loads.
    EXPECT_EQ(f.world().prefs().GetInt("CanSaveData", 0), 1);
    ASSERT_EQ(f.scenes->loads.size(), 1u);
    EXPECT_EQ(f.scenes->loads[0].first, TrucoScene::MENU);
    EXPECT_FLOAT_EQ(f.scenes->percent, 12);
    EXPECT_EQ(f.presence->starts, 1);

    auto* user = f.profile->User();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->NickName, "Dirozezed");
    EXPECT_EQ(user->AccountUid, f.uid);
    EXPECT_TRUE(f.profile->GameUtils()->GetUtilsBool(GameUtilsBool::CanChangeName).Value);
    EXPECT_FALSE(f.profile->GameUtils()->GetUtilsBool(GameUtilsBool::TutorialMineiro).Value);
    auto& season = f.profile->GetSeason(1);
    EXPECT_EQ(season.TokensToReceive, 0);
    // Thirty days after the clock, in ticks. The fake clock does not move, so the comparison can
    // be exact.
    EXPECT_EQ(season.SeasonEndTime,
              RecordWriter::TicksFromUnixSeconds(f.time->now) + 30 * RecordWriter::kTicksPerDay);

    auto& character = f.profile->GetTruqueiro(RadivuririEnum::player110);
    EXPECT_EQ(user->PreferencesData.RadivurirIkinEquiped, 1);
    ASSERT_EQ(character.RadivurirIkins.size(), 1u);
    EXPECT_EQ(character.RadivurirIkins[0].SkinIndex, 1);
    const auto& v = character.TruqueiroVoices;
    // Each of these lists has exactly one voice, at index 0. Team and Rival hold more, and their
    // last entries are checked below to show that order and indices survive the round trip.
    for (auto* list :
         {&v.TrucoThree, &v.TrucoSix, &v.TrucoNine, &v.TrucoTwelve, &v.Decline, &v.Accept, &v.War}) {
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ(list->front().VoiceIndex, 0);
    }
    ASSERT_EQ(v.Team.size(), 7u);
    EXPECT_EQ(v.Team[6].VoiceIndex, 6);
    ASSERT_EQ(v.Rival.size(), 2u);
    EXPECT_EQ(v.Rival[1].VoiceIndex, 1);

    // The device settings start again from their defaults.
    EXPECT_FLOAT_EQ(f.settings->GetMusic(), 0.5f);
    EXPECT_TRUE(f.settings->GetPush());
    EXPECT_TRUE(f.settings->GetVibration());
}

TEST_F(Creation, TakenNumberDrawsAgain) {
    // auto makes a copy, so drawing from it leaves the world's generator where it was and
    // foretells the login's draws.
    auto predict = f.world().random();
    auto first = std::to_string(Draw(predict));
    auto second = std::to_string(Draw(predict));
    f.Store({{first + "/NumberID", first}, {first + "/AccountUid", "someone"}}, "PlayersID/");

    f.login->WriteNewID();
    f.Settle();
    // The first draw meets the stored number and the second is free. The other account's entry
    // must come through unchanged.
    EXPECT_EQ(f.login->draws(), 2);
    EXPECT_EQ(f.Stored("User/NumberID"), Json(second));
    EXPECT_EQ(f.StoredAt("PlayersID/" + first + "/AccountUid"), Json("someone"));
}

TEST_F(Creation, DrawsAreBoundedAndThenTheCreationFails) {
    auto predict = f.world().random();
    std::map<std::string, Json> taken;
    // Occupies precisely the numbers the login will draw, up to its limit, so each attempt finds
    // its number taken.
    for (int i = 0; i < VNLogin::kMaxDraws; ++i)
        taken[std::to_string(Draw(predict)) + "/AccountUid"] = "someone";
    f.Store(taken, "PlayersID/");
    int failures = 0;
    f.login->onCreationFailed = [&] { ++failures; };
    f.login->WriteNewID();
    f.Settle(60);
    EXPECT_EQ(f.login->draws(), VNLogin::kMaxDraws);
    EXPECT_EQ(failures, 1);
    // Giving up must leave nothing behind, not even part of a tree.
    EXPECT_TRUE(f.Stored().is_null());
}

TEST_F(Creation, NumberTakenBetweenCheckAndWriteIsRefusedWholeAndDrawnAgain) {
    auto predict = f.world().random();
    auto first = std::to_string(Draw(predict));
    auto second = std::to_string(Draw(predict));
    // Another account took the number after the check found it free: the write meets it.
    f.Store({{first + "/NumberID", first}, {first + "/AccountUid", "someone"}}, "PlayersID/");
    // Calling this directly passes over the check for a free number, which puts the login in the
    // state of having lost the race.
    f.login->WriteNewUser(first);
    f.Settle();
    EXPECT_EQ(f.StoredAt("PlayersID/" + first + "/AccountUid"), Json("someone"));
    // The refused update left no part of itself: both the tree and the index carry the second
    // number, and the menu is loaded once.
    EXPECT_EQ(f.Stored("User/NumberID"), Json(second));
    EXPECT_EQ(f.StoredAt("PlayersID/" + second + "/AccountUid"), Json(f.uid));
    EXPECT_EQ(f.scenes->loads.size(), 1u);
}

TEST_F(Creation, AnAccountWithRecordsIsLoadedNotOverwritten) {
    f.login->WriteNewID();
    f.Settle();
    ASSERT_EQ(f.scenes->loads.size(), 1u);
    // 500 differs from the 0 a new tree would write, so an overwrite would show.
    f.Store({{"Currencies/Coins", 500}});

    // The choice panel opening again for the same account.
    f.login->WriteNewID();
    f.Settle();
    EXPECT_EQ(f.Stored("Currencies/Coins"), Json(500));
    EXPECT_EQ(f.profile->Currencies()->Coins, 500);
    // The second call ends in another menu load, this time with the stored records.
    EXPECT_EQ(f.scenes->loads.size(), 2u);
}

TEST_F(Creation, NobodySignedInIsRefused) {
    // SetUp has already signed in, so the account has to be dropped first.
    f.Backend().auth().SignOut();
    int failures = 0;
    f.login->onCreationFailed = [&] { ++failures; };
    // Created before the call, so that the refusal is logged while it is listening.
    platform::engine::LogCapture log;
    f.login->WriteNewID();
    f.Settle();
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(log.Contains("creation refused"));
    EXPECT_TRUE(f.scenes->loads.empty());
}

}  // namespace
