/*
 * Checks the wheel arithmetic on plain numbers, with no world or scene. Tables of cases cover the
 * slot and the sound budget, a simulated 60 frames a second covers the length of a turn, and two
 * generators with one seed cover the draw.
 */
#include "progression/wheels/WheelRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The slot under the pointer after a turn, with and without a start angle.
TEST(WheelRulesTest, SlotIndexOfATurn) {
    struct Case {
        float z0, angle;
        int slots, slot;
    };
    // The cases sit on both sides of an edge: with 8 slots of 45 degrees, 404.9 leaves 44.9 and
    // slot 0, while 405 leaves 45 and slot 1. The last case has no slots and expects -1.
    const Case cases[] = {
        {0, 360, 8, 0},     {0, 719, 8, 7},  {0, 1080, 8, 0}, {0, 404.9f, 8, 0}, {0, 405, 8, 1},
        {0, 359.99f, 8, 7}, {90, 360, 8, 2}, {90, 719, 8, 1}, {315, 1080, 8, 7}, {350, 370, 8, 0},
        {44.9f, 720, 8, 0}, {45, 720, 8, 1}, {0, 540, 6, 3},  {0, 360, 1, 0},    {0, 777, 0, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "z0 " << c.z0 << " A " << c.angle << " n " << c.slots);
        EXPECT_EQ(WheelRules::SlotIndex(c.z0, c.angle, c.slots), c.slot);
    }
}

// t grows by dt x 50 / A: a turn of A degrees lasts A / 50 s and rests on z0 + A.
TEST(WheelRulesTest, ATurnLastsItsAngleOverTheSpeed) {
    const float dt = 1.0f / 60;
    for (float angle : {360.0f, 719.0f, 1080.0f}) {
        SCOPED_TRACE(angle);
        WheelRules::Turn turn(30, angle);
        int frames = 0;
        float last = turn.Angle();
        while (turn.Step(dt)) {
            ++frames;
            EXPECT_GE(turn.Angle(), last) << "never turns back";
            last = turn.Angle();
        }
        // 360 degrees at 50 a second is 7.2 s, or 432 frames. The step that ends the turn is not
        // counted and the float sum drifts, hence two frames of tolerance.
        EXPECT_NEAR(frames * dt, angle / 50, 2 * dt);
        EXPECT_FLOAT_EQ(turn.Angle(), 30 + angle);
        EXPECT_FALSE(turn.Step(dt)) << "over stays over";
    }
}

// The rotation sound ticks each time the turned degrees use up the budget.
TEST(WheelRulesTest, TheTickBudgetRestartsAfterEachTick) {
    struct Case {
        float every;
        std::vector<float> changes;
        std::vector<bool> ticks;
    };
    // Reaching zero exactly ticks (2 + 2 + 1 of 5), and negative changes spend as positive ones
    // do: 10.6 falls to 5.6, 0.6, 0.1 and then below zero.
    const Case cases[] = {
        {5, {2, 2, 1, 4, 1}, {false, false, true, false, true}},
        {5, {6, 6}, {true, true}},
        {10.6f, {-5, -5, -0.5f, -0.2f}, {false, false, false, true}},
    };
    for (auto& c : cases) {
        WheelRules::TickBudget budget(c.every);
        for (std::size_t i = 0; i < c.changes.size(); ++i)
            EXPECT_EQ(budget.Spend(c.changes[i]), c.ticks[i]) << i;
    }
}

TEST(WheelRulesTest, ADrawnAngleStaysInItsRangeAndRepeatsForASeed) {
    platform::engine::Random a(7), b(7);
    for (int i = 0; i < 200; ++i) {
        float x = WheelRules::DrawAngle(a);
        EXPECT_GE(x, 360);
        EXPECT_LE(x, 1080);
        // Each pass draws once from both generators, which keeps them in step.
        EXPECT_EQ(x, WheelRules::DrawAngle(b));
    }
}

TEST(WheelRulesTest, EdgesPassingThePointer) {
    EXPECT_TRUE(WheelRules::CrossesEdge(44, 46, 8));
    EXPECT_FALSE(WheelRules::CrossesEdge(46, 89, 8));
    // Angles are passed unwrapped, so the edge at 360 counts like any other.
    EXPECT_TRUE(WheelRules::CrossesEdge(359, 361, 8));
    EXPECT_FALSE(WheelRules::CrossesEdge(10, 20, 0));
}

}  // namespace
