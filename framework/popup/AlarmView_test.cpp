/*
 * Checks a badge built in a test world against counts above, at and below zero, then the two
 * switches that bypass the count.
 */
#include "framework/popup/AlarmView.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/TestWorld.h"

using platform::engine::World;
using platform::engine::testing::TestWorld;

TEST(AlarmView, ShowsTheCountAboveZero) {
    TestWorld world;
    World::Scope scope(world);
    auto* badge = world.CreateGameObject("Alarm");
    auto* alarm = badge->AddComponent<AlarmView>();
    alarm->_amount = world.CreateGameObject("Amount", badge)->AddComponent<platform::ui::Label>();
    struct Case {
        int amount;
        bool shown;
        const char* text;
    };
    // One badge goes through all the cases, so each has to undo the state before it: 0 hides what
    // 3 showed, and 12 shows it again.
    for (auto c : {Case{3, true, "3"}, Case{0, false, "0"}, Case{12, true, "12"}, Case{-2, false, "-2"}}) {
        alarm->SetAlarm(c.amount);
        EXPECT_EQ(badge->activeSelf(), c.shown) << c.amount;
        EXPECT_EQ(alarm->_amount->text(), c.text);
    }
    alarm->SetAlarmActive();
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(alarm->_amount->text(), "-2");
    alarm->SetAlarmDisabled();
    EXPECT_FALSE(badge->activeSelf());
}
