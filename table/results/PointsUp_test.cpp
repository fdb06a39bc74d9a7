/*
 * Drives the counting label, the flying score icons and the token panel in a simulated UI world
 * and checks the texts they write. The first fixture supplies that world, a hub with a sound
 * probe, and helpers for rects and labels; the second wires a whole token panel on top of it. Time
 * moves through RunFor and RunUntil, so an expectation on a text depends on how long the world has
 * run before it. The waits are built from the widgets' own pause constants and follow them when
 * those change.
 */
#include "table/results/PointsUp.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/sound/testing/SoundProbe.h"
#include "platform/ui/testing/UiTestWorld.h"
#include "table/results/EndGameTokenController.h"
#include "table/results/MoveTowardGameController.h"
#include "table/results/MoveTowardsLayout.h"

namespace Varnel::Games {
namespace {

using platform::ui::Label;
using platform::ui::RectTransform;

// Member order matters: the scope refers to the world, so the world is built before it and
// destroyed after it.
struct Widgets : ::testing::Test {
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope{world};
    framework::testing::SoundProbe sounds;

    // The probe is made from the hub and listens for the two listed sounds, so the hub has to
    // exist first and a test on another sound must add it here.
    void SetUp() override {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        sounds = framework::testing::SoundProbe(*hub, {Sound::Token_end_receive, Sound::Game_turn_win});
    }
    // Places a 100 by 100 rect directly under the canvas; a test that needs a different parent
    // calls SetParent afterwards, as TokenTally does.
    RectTransform* Rect(const char* name, platform::engine::Vector2 at) {
        auto* go = world.CreateGameObject(name, &world.canvas->gameObject());
        auto* rect = go->AddComponent<RectTransform>();
        rect->Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {100, 100});
        return rect;
    }
    Label* Text(RectTransform* at) { return at->gameObject().AddComponent<Label>(); }
};

// The third case has nothing to add and the fourth starts at zero, so neither takes a step. In the
// second, 3 down by 5 stops after 2, 1, 0.
TEST_F(Widgets, ASteppedCountMovesAStepEveryTenthOfASecond) {
    struct Case {
        int current, toReceive;
        CalcType type;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {3, 2, CalcType::INCREASING, {"4", "5"}},
        {3, 5, CalcType::DECREASING, {"2", "1", "0"}},
        {10, 0, CalcType::INCREASING, {}},
        {0, 4, CalcType::DECREASING, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " by " << c.toReceive);
        auto* text = Text(Rect("Count", {}));
        // A marker no count would write: if the case 10 by 0 left the label alone, the recorded
        // text would be "-" instead of "10".
        text->setText("-");
        auto* count = text->gameObject().AddComponent<PointsUp>();
        count->_text = text;
        count->SetPoints(c.current, c.toReceive, c.type);
        std::vector<std::string> seen;
        // Eight ticks outlast the longest case, three steps, so a count that ran past its end
        // would show up as an extra text.
        for (int step = 0; step < 8; ++step) {
            world.RunFor(PointsUp::kStep);
            // Records changes only, so the idle ticks after the last step add nothing.
            if (seen.empty() || seen.back() != text->text()) seen.push_back(text->text());
        }
        auto expected = c.shown;
        // A count without steps shows where it stands.
        if (expected.empty()) expected.push_back(std::to_string(c.current));
        EXPECT_EQ(seen, expected);
        // The amount is cut to the steps really taken: 3 down by 5 leaves 3, and 0 down by 4
        // leaves 0.
        EXPECT_EQ(count->pointsToReceive, static_cast<int>(c.shown.size()));
    }
}

// The amount comes first and the present value second: 3 points on top of 4 give 7.
TEST_F(Widgets, ScoreIconsWriteTheNextValuesAsTheyLandAndTheTotalAtTheEnd) {
    auto* start = Rect("Start", {-300, -400});
    auto* end = Rect("End", {200, 500});
    auto* counter = Text(end);
    counter->setText("4");
    auto* fly = world.CreateGameObject("Fly")->AddComponent<MoveTowardGameController>();
    fly->endPos = end;
    fly->_textValue = counter;
    std::vector<std::string> written;
    counter->setText("4");
    fly->Instantiate(3, 4, start, Sound::Game_turn_win);
    // Straight after the call the value is still the old one; the points arrive while the world
    // runs.
    EXPECT_EQ(fly->currentValue, 4);
    EXPECT_EQ(fly->pointsToReceive, 3);
    // The condition doubles as the recorder: each evaluation samples the counter before testing
    // it, which also means back() has an element to read.
    bool landed = world.RunUntil(
        [&] {
            if (written.empty() || written.back() != counter->text()) written.push_back(counter->text());
            return world.FindObjectsOfType<MoveTowardsLayout>().empty() && written.back() == "7";
        },
        60);
    ASSERT_TRUE(landed);
    EXPECT_EQ(written.front(), "4");
    // Each icon writes one more, so the counter climbs one by one.
    EXPECT_NE(std::find(written.begin(), written.end(), "5"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "6"), written.end());
    EXPECT_GT(sounds.Played(Sound::Game_turn_win), 0);
    // Runs past the final write to show that it leaves 7 in place and does not add the points
    // again.
    world.RunFor(MoveTowardGameController::kFinalWait * 2 + 0.1f);
    EXPECT_EQ(counter->text(), "7");
}

TEST_F(Widgets, TheFinalValueIsWrittenEvenBeforeTheIconsLand) {
    auto* start = Rect("Start", {0, 0});
    auto* end = Rect("End", {0, 900});
    auto* counter = Text(end);
    auto* fly = world.CreateGameObject("Fly")->AddComponent<MoveTowardGameController>();
    fly->endPos = end;
    fly->_textValue = counter;
    fly->Instantiate(3, 4, start, Sound::None);
    // One pause for each of the 3 icons, then the final wait and a small margin; the text must be
    // 4 + 3 by then, wherever the icons are.
    world.RunFor(3 * MoveTowardGameController::kIconPause + MoveTowardGameController::kFinalWait + 0.05f);
    EXPECT_EQ(counter->text(), "7");
    // A new fly-in replaces the running one.
    fly->Instantiate(2, 10, start, Sound::None);
    world.RunFor(2 * MoveTowardGameController::kIconPause + 2 * MoveTowardGameController::kFinalWait + 0.1f);
    EXPECT_EQ(counter->text(), "12");
}

// Total and bonus hang under the token root, while the match label stays on the canvas. Each count
// writes into the same label the controller holds, and ResetPanel comes last because the
// references have to be set by then.
struct TokenTally : Widgets {
    EndGameTokenController* tokens = nullptr;
    void SetUp() override {
        Widgets::SetUp();
        auto* root = Rect("Tokens", {0, -500});
        tokens = root->gameObject().AddComponent<EndGameTokenController>();
        tokens->_tokensText = Text(Rect("Match", {-300, -500}));
        auto* total = Rect("Total", {300, -500});
        total->gameObject().SetParent(&root->gameObject());
        tokens->_tokensTotalText = Text(total);
        auto* bonus = Rect("Bonus", {0, -650});
        bonus->gameObject().SetParent(&root->gameObject());
        tokens->bonusPanel = &bonus->gameObject();
        tokens->_tokensBonusText = Text(bonus);
        auto* down = bonus->gameObject().AddComponent<PointsUp>();
        down->_text = tokens->_tokensBonusText;
        tokens->_pointsDecreasing = down;
        auto* up = total->gameObject().AddComponent<PointsUp>();
        up->_text = tokens->_tokensTotalText;
        tokens->_pointsIncreasing = up;
        auto* toward = root->gameObject().AddComponent<MoveTowardController>();
        toward->endPos = total;
        toward->_textValue = tokens->_tokensTotalText;
        tokens->towardController = toward;
        tokens->ResetPanel();
    }
};

// The 50 match tokens land first, and then the bonus of 30 is counted on top: 50 + 30 = 80.
TEST_F(TokenTally, TheTokensFlyIntoTheTotalAndTheDoubleBonusCountsOn) {
    EXPECT_FALSE(tokens->gameObject().activeSelf());
    tokens->LoadTokenInfo(50, 0, 30, 30);
    EXPECT_TRUE(tokens->gameObject().activeSelf());
    EXPECT_EQ(tokens->_tokensText->text(), "50");
    EXPECT_TRUE(tokens->bonusPanel->activeSelf());
    EXPECT_EQ(tokens->_tokensBonusText->text(), "30");
    ASSERT_TRUE(world.RunUntil([&] { return !tokens->towardController->running(); }, 60));
    // Read as soon as the icons stop, before the bonus count has moved the total.
    EXPECT_EQ(tokens->_tokensTotalText->text(), "50");
    // Thirty points at one a tick, with two ticks to spare.
    world.RunFor(PointsUp::kStep * 32);
    EXPECT_EQ(tokens->_tokensTotalText->text(), "80");
    EXPECT_GT(sounds.Played(Sound::Token_end_receive), 0);
}

// With nothing to fly in, the total has to read "0" without the world running at all.
TEST_F(TokenTally, WithoutTokensTheTotalIsShownAtOnceAndNoBonusRow) {
    tokens->LoadTokenInfo(0, 0, 0, 0);
    EXPECT_FALSE(tokens->bonusPanel->activeSelf());
    EXPECT_EQ(tokens->_tokensTotalText->text(), "0");
    EXPECT_FALSE(tokens->towardController->running());
    tokens->ResetPanel();
    EXPECT_FALSE(tokens->gameObject().activeSelf());
    EXPECT_EQ(tokens->auxTotalDoubleTokensToReceive, 0);
}

}  // namespace
}  // namespace Varnel::Games
