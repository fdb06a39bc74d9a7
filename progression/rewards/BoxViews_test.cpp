/*
 * Checks the reveal boxes inside a real rewards panel: a test grants items through the service,
 * opens the panel and reads the labels, colours and fields of the box on screen. Time comes from
 * the test world's clock, so the animations and the 15 s wait are run forward by set amounts. The
 * order matters: starting values go into the records in a grant of their own before the reward,
 * since the boxes work back from what the reward left there. The table tests build a new fixture
 * per case, so no record or open panel carries over.
 */
#include "progression/rewards/BoxViews.h"

#include <gtest/gtest.h>

#include <numeric>

#include "framework/widgets/SliderAnimVN.h"
#include "progression/rewards/RewardTexts.h"
#include "progression/rewards/SmartPoints.h"
#include "progression/rewards/testing/RewardsPanelTesting.h"

namespace {
using namespace rewards_testing;

int Sum(const std::vector<int>& v) {
    return std::accumulate(v.begin(), v.end(), 0);
}

// Smart points on character 110 from (level, experience): the box counts from there to where the
// grant has put the records.
TEST(CharacterBoxView, AnimatesThePointsTheGrantApplied) {
    // Two results are compared per case: what the box shows once its bar has stopped, and what the
    // records hold. They must agree although the box counts up on its own.
    struct Case {
        const char* name;
        int level, experience, points;
        int appliedPoints;  // -1: the next five levels' worth
        std::string shownLevel;
        bool upgrade;
        int recordLevel, recordExperience;
    };
    // The requirements come from SmartPoints rather than fixed numbers, so the case that lands
    // exactly on a level still does so if the table changes.
    const auto req1 = SmartPoints::NextRequirements(1);
    const Case cases[] = {
        {"a few points", 1, 0, 1, 1, "1", false, 1, 1},
        {"exactly the level", 1, 0, req1[0], req1[0], "2", true, 2, 0},
        {"beyond five levels, cut", 1, 0, 100000, -1, "6", true, 6, 0},
        {"to the top", 33, 0, 100000, -1, RewardTexts::kMaxLevel, true, 35, 0},
        {"above 34, shown only", 35, 0, 10, 10, RewardTexts::kMaxLevel, false, 35, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        // Sets the character's starting state. It is a separate grant, so that it is in the
        // records before the points are added.
        ASSERT_TRUE(f.Grant([&] {
            auto& r = f.profile->GetTruqueiro(RadivuririEnum::player110);
            r.SetLevel(c.level);
            r.SetExperience(c.experience);
        }));
        ASSERT_TRUE(f.Grant([&] { f.service->AddItem(Itens::smartPoints, 110, c.points, 0); }));
        f.Open();
        auto* box = f.Box<CharacterBoxView>();
        ASSERT_TRUE(f.Shown(box));
        // Repeats the box's own limit: the sum of the coming requirements, or 0 where no level
        // takes points. It is only compared in the cases marked -1.
        const int cap =
            c.level > SmartPoints::kLastLevelWithPoints ? 0 : Sum(SmartPoints::NextRequirements(c.level));
        EXPECT_EQ(box->auxPoints, c.appliedPoints < 0 ? cap : c.appliedPoints);
        // The label keeps the full reward even when the bar counts less, so 100000 points read
        // "+100000".
        EXPECT_EQ(box->_ExperienceWon.Get()->text(), "+" + std::to_string(c.points));
        // The mark must be off at first in all cases; only a level-up during the count may switch
        // it on.
        EXPECT_FALSE(box->_UpgradeObject.Get()->activeSelf());
        ASSERT_TRUE(f.backend.world.RunUntil([&] { return !box->slider.Get()->animating(); }, 30));
        EXPECT_EQ(box->_PlayerRanking.Get()->text(), c.shownLevel);
        EXPECT_EQ(box->_UpgradeObject.Get()->activeSelf(), c.upgrade);
        auto& r = f.profile->GetTruqueiro(RadivuririEnum::player110);
        EXPECT_EQ(r.Level, c.recordLevel);
        EXPECT_EQ(r.Experience, c.recordExperience);
    }
}

// A new character's reveal moves on by itself 15 s after its own Show, unless the player moved on.
TEST(PlayerBoxView, MovesOnFifteenSecondsAfterItsOwnShow) {
    PanelFixture f;
    ASSERT_TRUE(f.Grant([&] { f.service->AddItem(Itens::players, 120, 0, 0); }));
    f.Open();
    auto* box = f.Box<PlayerBoxView>();
    ASSERT_TRUE(f.Shown(box));
    EXPECT_FALSE(box->revealed());  // a silhouette until the animation shows it
    EXPECT_EQ(box->_playerImg.Get()->color, platform::engine::Color::Black());
    EXPECT_EQ(box->_nameText.Get()->text(), "Dona Cida");
    // Long enough for the animation to reach the event that calls ShowChar.
    f.backend.world.RunFor(2);
    EXPECT_TRUE(box->revealed());
    EXPECT_EQ(box->panelEffectOpened, PanelEffect::END);
    // Brings the total to 14.8 s, just short of the limit; the next 0.4 s pass it at 15.2 s. As
    // this was the only reward, moving on closes the panel.
    f.backend.world.RunFor(PlayerBoxView::kAutoNextSeconds - 2 - 0.2f);
    EXPECT_TRUE(f.view->IsOpen());
    f.backend.world.RunFor(0.4f);
    EXPECT_FALSE(f.view->IsOpen());
    // The close is reported once, not again by a later step.
    EXPECT_EQ(f.closed, 1);
}

TEST(PlayerBoxView, EachRevealGetsItsOwnFifteenSeconds) {
    PanelFixture f;
    ASSERT_TRUE(f.Grant([&] {
        f.service->AddItem(Itens::players, 120, 0, 0);
        f.service->AddItem(Itens::playerSkin, 130, 0, 1);
        f.service->AddItem(Itens::coins, 0, 10, 0);
    }));
    f.Open();
    auto& world = f.backend.world;
    const double first = world.clock().timeAsDouble();
    // Moves on by hand after 5 s, while the first reveal still has about 10 s to wait.
    world.RunFor(5);
    f.Next();
    auto* box = f.Box<PlayerBoxView>();
    ASSERT_TRUE(f.Shown(box));
    EXPECT_EQ(box->_nameText.Get()->text(), "Tonho de Gala");  // the skin's name
    const double second = world.clock().timeAsDouble();
    // Runs to 15.3 s after the first reveal, when the second has been up for only about 10 s. A
    // wait left over from the first would have moved the panel to 3/3 by now.
    world.RunFor(static_cast<float>(first + PlayerBoxView::kAutoNextSeconds + 0.3 - second));
    EXPECT_EQ(f.Count(), "2/3");  // the first reveal's wait was dropped
    // Now 15.5 s after the second reveal, so its own wait has ended and the coins are on screen.
    world.RunFor(
        static_cast<float>(second + PlayerBoxView::kAutoNextSeconds + 0.5 - world.clock().timeAsDouble()));
    EXPECT_EQ(f.Count(), "3/3");
    EXPECT_FALSE(f.Shown(box));
    // Another kind on screen: the hidden box moves nothing on.
    world.RunFor(PlayerBoxView::kAutoNextSeconds + 1);
    EXPECT_TRUE(f.view->IsOpen());
    EXPECT_EQ(f.Count(), "3/3");
}

// Deck pieces count in from what the deck held before them, towards the count that unlocks it.
TEST(CardBoxView, FillsFromTheCappedCountMinusTheReward) {
    // The start and listed columns are what the box should hold: the count its bar begins at, and
    // the reward cut to the unlock count.
    struct Case {
        const char* name;
        FrontCardEnum deck;
        int held, reward;
        int start, listed;
        bool complete;
    };
    // Deck02 unlocks at 40 pieces, Deck03 at 50.
    const Case cases[] = {
        {"short of the count", FrontCardEnum::Deck02, 10, 5, 10, 5, false},
        {"past the count, capped by the record", FrontCardEnum::Deck02, 38, 5, 35, 5, true},
        {"more than the whole count", FrontCardEnum::Deck03, 0, 60, 0, 50, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        if (c.held > 0) {
            ASSERT_TRUE(f.Grant([&] { f.profile->GetDeckFront(c.deck).AddPuzzle(c.held); }));
        }
        // The service applies the reward to the deck's record here, before the panel opens, so the
        // box has to subtract it again to find its start.
        ASSERT_TRUE(
            f.Grant([&] { f.service->AddItem(Itens::frontDeck, static_cast<int>(c.deck), c.reward, 0); }));
        f.Open();
        auto* box = f.Box<CardBoxView>();
        ASSERT_TRUE(f.Shown(box));
        EXPECT_EQ(box->side, CardSide::Front);
        // For 0 held and 60 won the record stops at 50; 50 - 60 is negative, so the bar starts at
        // 0.
        EXPECT_EQ(box->startPieces, c.start);
        EXPECT_EQ(box->item.amount, c.listed);
        // The box cuts only its own copy: in the last case it holds 50 while the service's list
        // still says 60.
        EXPECT_EQ(f.service->listRewards().front().amount, c.reward);
        EXPECT_EQ(box->_PuzzlePointsEarn.Get()->text(), "+" + std::to_string(c.reward));
        ASSERT_TRUE(f.backend.world.RunUntil([&] { return !box->slider.Get()->animating(); }, 10));
        // The mark appears only if the bar reached the unlock count: 10 + 5 stays short of 40,
        // while 35 + 5 fills it.
        EXPECT_EQ(box->_UpgradeObject.Get()->activeSelf(), c.complete);
    }
}

// Covers both sides of the amount text, kinds with a fixed wording and kinds that print their
// number, together with the pattern chosen for them.
TEST(ItensBoxView, ShowsWhatAnItemUnlockedOrItsAmount) {
    struct Case {
        Itens kind;
        int amount;
        std::string text;
        ItemPattern pattern;
    };
    const Case cases[] = {
        {Itens::missions, 1, RewardTexts::kItemBoxMissionUnlocked, ItemPattern::Generic},
        {Itens::events, 1, RewardTexts::kItemBoxNewGameMode, ItemPattern::Generic},
        {Itens::coins, 25, "25", ItemPattern::Coins},
        {Itens::beans, 3, "3", ItemPattern::Beans},
        {Itens::backgroundPuzzlePoints, 2, "2", ItemPattern::Puzzle},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(platform::engine::EnumName(c.kind));
        PanelFixture f;
        ASSERT_TRUE(f.Grant([&] {
            // The background pieces are granted for id 1, the other kinds here with id 0.
            f.service->AddItem(c.kind, c.kind == Itens::backgroundPuzzlePoints ? 1 : 0, c.amount, 0);
        }));
        f.Open();
        auto* box = f.Box<ItensBoxView>();
        ASSERT_TRUE(f.Shown(box));
        EXPECT_EQ(box->_amountText.Get()->text(), c.text);
        EXPECT_EQ(box->pattern, c.pattern);
        EXPECT_EQ(box->_nameText.Get()->text(), f.definitions.itens.GetValue(c.kind).Name);
        // These kinds belong to the generic box alone, so the three others must stay hidden.
        for (auto* other : std::initializer_list<platform::engine::Component*>{
                 f.Box<CharacterBoxView>(), f.Box<PlayerBoxView>(), f.Box<CardBoxView>()})
            EXPECT_FALSE(f.Shown(other));
    }
}

}  // namespace
