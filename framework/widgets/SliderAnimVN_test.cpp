/*
 * Tests the experience bar's arithmetic, label and timing. Bar sets up a world with 0.05 s frames
 * and records the time of each LevelUp and FinishAnim, so the tests can compare the events with
 * the expected step times. FastResult and UpdateSlider are also called directly, without waiting
 * for an animation.
 */
#include "framework/widgets/SliderAnimVN.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/testing/TestWorld.h"

using platform::engine::World;
using platform::engine::testing::TestWorld;

namespace {

// The event handlers capture this, so a Bar has to stay where it was built. World precedes scope
// because scope is constructed from it.
struct Bar {
    Bar() : world(TestWorld::Settings{.frameDelta = 0.05f}), scope(world) {
        auto* go = world.CreateGameObject("Bar");
        slider = go->AddComponent<SliderAnimVN>();
        slider->_Slider = go->AddComponent<platform::ui::Slider>();
        label = world.CreateGameObject("Text", go)->AddComponent<platform::ui::Label>();
        slider->LevelUp.Add([this] { levelUps.push_back(Now()); });
        slider->FinishAnim.Add([this] { finishes.push_back(Now()); });
    }
    double Now() const { return world.clock().timeAsDouble(); }
    void RunOut() {
        world.RunUntil([&] { return !slider->animating(); }, 60);
    }

    TestWorld world;
    World::Scope scope;
    SliderAnimVN* slider;
    platform::ui::Label* label;
    std::vector<double> levelUps, finishes;
};

}  // namespace

TEST(SliderAnimVN, FastResult) {
    struct Case {
        std::vector<int> table;
        int start, add, levels, left;
    };
    // The repeating row, 50 + 250 with only {100}, gives 300 and so three levels with nothing
    // left. The row with 99 stays one point short of its first level.
    const Case cases[] = {
        {{100, 200, 0}, 50, 300, 2, 50},  // stops at the maximum level, the rest kept in it
        {{0}, 50, 300, 1, 350},           // already at the maximum: everything kept
        {{100, 200, 0}, 50, 0, 0, 50},    // nothing added
        {{100}, 50, 250, 3, 0},           // past the table's end the last entry repeats
        {{100, 200, 0}, 0, 99, 0, 99},
        {{}, 5, 5, 1, 10},  // no table: a maximum level
        {{-5}, 5, 5, 1, 15},
    };
    // One bar serves all the cases because FastResult starts from the fed values each time.
    Bar bar;
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.add);
        bar.slider->FeedSlider(c.start, c.add, c.table);
        auto result = bar.slider->FastResult();
        EXPECT_EQ(result[0], c.levels);
        EXPECT_EQ(result[1], c.left);
    }
}

TEST(SliderAnimVN, LabelShowsProgressOrMaximum) {
    Bar bar;
    bar.slider->FeedSlider(0, 0, {300});
    // With nothing to add this ends at once; it is called to attach the label and set levelUps to
    // 0 for the direct calls below.
    bar.slider->SetAnimation(bar.label, Sound::None, 0.1f, true);
    bar.slider->UpdateSlider(120, 300);
    EXPECT_EQ(bar.label->text(), "120/300");
    EXPECT_FLOAT_EQ(bar.slider->_Slider->maxValue(), 300);
    EXPECT_FLOAT_EQ(bar.slider->_Slider->value(), 120);
    // The table has to change as well, since the label's maximum text depends on it and not on the
    // argument passed below.
    bar.slider->FeedSlider(0, 0, {0});
    bar.slider->UpdateSlider(10, 0);
    EXPECT_EQ(bar.label->text(), "Máximo");
    EXPECT_FLOAT_EQ(bar.slider->_Slider->normalizedValue(), 1);
}

// One step per point added, at most 30, each a step's time long.
TEST(SliderAnimVN, StepsAreTheAmountUpToThirty) {
    struct Case {
        int add;
        double seconds;
    };
    // 10 points take 10 steps of 0.1 s, while 300 points share 30 steps of 10 and take no longer
    // than 30 points.
    for (auto c : {Case{10, 1.0}, Case{30, 3.0}, Case{300, 3.0}, Case{1, 0.1}}) {
        SCOPED_TRACE(c.add);
        Bar bar;
        // The level is far out of reach, so no level-up pause adds to the time.
        bar.slider->FeedSlider(0, c.add, {100000});
        double start = bar.Now();
        bar.slider->SetAnimation(bar.label, Sound::None, 0.1f, true);
        bar.RunOut();
        ASSERT_EQ(bar.finishes.size(), 1u);
        // The tolerance is a little over one 0.05 s frame.
        EXPECT_NEAR(bar.finishes[0] - start, c.seconds, 0.06);
        EXPECT_TRUE(bar.levelUps.empty());
        EXPECT_EQ(bar.label->text(), std::to_string(c.add) + "/100000");
    }
}

TEST(SliderAnimVN, LevelUpForEachLevelCrossed) {
    Bar bar;
    bar.slider->FeedSlider(50, 300, {100, 200, 0});
    double start = bar.Now();
    auto result = bar.slider->SetAnimation(bar.label, Sound::None, 0.1f, true);
    EXPECT_EQ(result, (std::array<int, 2>{2, 50}));
    EXPECT_EQ(bar.label->text(), "60/100");  // the first step runs at once
    bar.RunOut();
    // Steps of 10: the first level ends at step 5, the second at step 25; each pauses 1 s more.
    ASSERT_EQ(bar.levelUps.size(), 2u);
    // The first step is drawn at time 0, so step 5, which reaches 100, comes after four waits.
    EXPECT_NEAR(bar.levelUps[0] - start, 0.4, 0.06);
    // After the first level come the 1 s pause and one step's wait, 1.1 s together. Step 6 then
    // shows 10, and 19 more waits bring step 25 to 200.
    EXPECT_NEAR(bar.levelUps[1] - start, 0.4 + 1.1 + 1.9, 0.1);
    ASSERT_EQ(bar.finishes.size(), 1u);
    EXPECT_EQ(bar.slider->levelUps, 2);
    // The 50 points left over fall in the level that needs 0, so the label shows the maximum and
    // not a fraction.
    EXPECT_EQ(bar.label->text(), "Máximo");
}

TEST(SliderAnimVN, WithoutLevelUpsItStopsAtTheFirstLevelEnd) {
    Bar bar;
    bar.slider->FeedSlider(50, 300, {100, 200, 0});
    bar.slider->SetAnimation(bar.label, Sound::None, 0.1f, false);
    bar.RunOut();
    // The level end is still announced once, and the finish follows although most of the 300
    // points were never counted in.
    EXPECT_EQ(bar.levelUps.size(), 1u);
    EXPECT_EQ(bar.finishes.size(), 1u);
    EXPECT_EQ(bar.label->text(), "100/100");
    EXPECT_FLOAT_EQ(bar.slider->_Slider->normalizedValue(), 1);
}

TEST(SliderAnimVN, NothingToAddFinishesAtOnce) {
    for (int add : {0, -20}) {
        Bar bar;
        bar.slider->FeedSlider(40, add, {100});
        bar.slider->SetAnimation(bar.label, Sound::None, 0.1f, true);
        // No frame has run yet: the finish came from within SetAnimation.
        EXPECT_EQ(bar.finishes.size(), 1u) << add;
        EXPECT_FALSE(bar.slider->animating());
        // This is the starting value, drawn before the routine began; a negative amount does not
        // lower it.
        EXPECT_EQ(bar.label->text(), "40/100");
        bar.world.RunFor(1);
        EXPECT_EQ(bar.finishes.size(), 1u);
    }
}

TEST(SliderAnimVN, StopAnimEndsWithoutFinishing) {
    Bar bar;
    bar.slider->FeedSlider(0, 30, {1000});
    bar.slider->SetAnimation(bar.label, Sound::None, 0.1f, true);
    // The full count would take 3 s, so this stops it part way, and the 5 s below would be ample
    // for it to end.
    bar.world.RunFor(1);
    bar.slider->StopAnim();
    bar.world.RunFor(5);
    EXPECT_TRUE(bar.finishes.empty());
}
