/*
 * Checks the plate's timer on a clock stepped by 0.05 s: how many segments each ending leaves,
 * when the warning sounds and which sounds stop. Each test builds a Plate, whose hub and sound
 * probe are in place before the panel is created. Several tests set the bar's width or segment
 * count first, because BeginTurn reads both to decide on a win-back.
 */
#include "table/seats/PlayerPanel.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/sound/testing/SoundProbe.h"
#include "platform/engine/testing/TestWorld.h"

namespace {

using namespace Varnel::Games;
using platform::engine::World;
using platform::engine::testing::TestWorld;

// A name plate on the stepped clock, with the sound service listening to the timer's sounds.
struct Plate {
    Plate() : world(TestWorld::Settings{.frameDelta = 0.05f}), scope(world) {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        sounds = framework::testing::SoundProbe(*hub, {Sound::Game_turn_out, Sound::Fire_extinguish});
        panel = PlayerPanel::Create(*world.CreateGameObject("Seat"));
    }
    // Derived from the panel's measured width, so the checks follow the bar's real size.
    float Segment() const { return panel->_maxWidth / static_cast<float>(panel->MaxBar()); }

    TestWorld world;
    World::Scope scope;
    framework::testing::SoundProbe sounds;
    PlayerPanel* panel;
};

// With 15 s turns each segment is worth 3 s, so 4 segments drain in 12 s and the warning comes at
// 10 s. An answer at 9.5 s leaves 2.5 / 12 of 1.9424, about 0.40: a segment is won and no warning
// has begun. At 10.5 s about 0.24 is left, under 0.3, so nothing is won and the extinguish sound
// plays.
TEST(PlayerPanel, SegmentsAfterOneTimer) {
    struct Case {
        const char* what;
        int bar;
        float answerAt;  // seconds into the timer; < 0: the time runs out
        int next;        // BarCount once the next timer has begun
        bool extinguish;
    };
    const Case cases[] = {
        {"full bar answered in time", 5, 1, 5, false},
        {"answered in time wins one back", 4, 1, 5, false},
        {"answered in the last 2 s", 3, 8, 3, true},
        {"answered with 0.4 of width left", 4, 9.5f, 5, false},
        {"answered with 0.24 of width left", 4, 10.5f, 4, true},
        {"time-out takes two", 5, -1, 3, false},
        {"time-out at 3", 3, -1, 1, false},
        {"time-out at 2", 2, -1, 1, false},
        {"time-out at 1 stays", 1, -1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Plate p;
        // A bar left empty wins nothing back, so the first timer starts at the case's count.
        p.panel->_slider->setSize({0, p.panel->_slider->size().y});
        p.panel->SetBarCount(c.bar);
        p.panel->BeginTurn(15, false);
        ASSERT_EQ(p.panel->BarCount(), c.bar);
        float duration = 15.0f / 5 * static_cast<float>(c.bar);
        // A time-out runs 0.2 s past the drain, four frames, so rounding of the steps cannot leave
        // it unfinished.
        p.world.RunFor(c.answerAt < 0 ? duration + 0.2f : c.answerAt);
        p.panel->EndTurn();
        EXPECT_EQ(p.sounds.Played(Sound::Fire_extinguish) > 0, c.extinguish);
        EXPECT_FALSE(p.panel->burned);
        EXPECT_FALSE(p.panel->ismyTurn);
        // The win-back is decided only when the next timer begins, so the final count is read
        // after a second BeginTurn.
        p.panel->BeginTurn(15, false);
        EXPECT_EQ(p.panel->BarCount(), c.next);
    }
}

// Three segments last 9 s, which puts the warning at 7 s and the burn at 9 s. Each is checked
// shortly before and after: at 6.9 and 7.1 s, then at 8.8 and 9.1 s.
TEST(PlayerPanel, ThreeSegmentsOfFifteenSeconds) {
    Plate p;
    // Two segments and a full bar: the win-back makes it three.
    p.panel->SetBarCount(2);
    p.panel->BeginTurn(15, false);
    ASSERT_EQ(p.panel->BarCount(), 3);
    EXPECT_TRUE(p.panel->ismyTurn);
    EXPECT_NEAR(p.panel->SliderWidth(), 3 * p.Segment(), 1e-4);
    EXPECT_NEAR(p.panel->BurnWidth(), 2 * p.Segment(), 1e-4);
    EXPECT_NEAR(p.panel->_sliderBurn->transform().localPosition().x, 3 * p.Segment() - 1.214f, 1e-4);
    EXPECT_FLOAT_EQ(p.panel->Duration(), 9);

    // The tolerance below, 0.05 of a segment, is 0.15 s of drain or three frames.
    p.world.RunFor(4.5f);
    // Linear: half the time, half the width.
    EXPECT_NEAR(p.panel->SliderWidth(), 1.5f * p.Segment(), 0.05f * p.Segment());
    p.world.RunFor(2.4f);  // 6.9 s
    EXPECT_EQ(p.sounds.Played(Sound::Game_turn_out), 0);
    EXPECT_FALSE(p.panel->burnStarted);
    p.world.RunFor(0.2f);  // 7.1 s
    EXPECT_EQ(p.sounds.Played(Sound::Game_turn_out), 1);
    EXPECT_TRUE(p.panel->burnStarted);
    p.world.RunFor(1.7f);  // 8.8 s
    EXPECT_GT(p.panel->SliderWidth(), 0);
    EXPECT_EQ(p.panel->BarCount(), 3);
    p.world.RunFor(0.3f);  // 9.1 s
    EXPECT_EQ(p.panel->SliderWidth(), 0);
    EXPECT_EQ(p.panel->BarCount(), 1);
    // Stays set until EndTurn consumes it.
    EXPECT_TRUE(p.panel->burned);
}

TEST(PlayerPanel, TrucoAnswerTimerStartsFullAndNeverBurns) {
    Plate p;
    // An empty bar rules out the win-back, which applies to truco timers as well. The count stays
    // 2 and the drain lasts 15 / 5 * 2 = 6 s.
    p.panel->_slider->setSize({0, p.panel->_slider->size().y});
    p.panel->SetBarCount(2);
    p.panel->BeginTurn(15, true);
    EXPECT_NEAR(p.panel->SliderWidth(), p.panel->_maxWidth, 1e-4);
    EXPECT_EQ(p.panel->BurnWidth(), 0);
    EXPECT_FLOAT_EQ(p.panel->Duration(), 6);
    p.world.RunFor(6.5f);
    EXPECT_EQ(p.panel->BarCount(), 2);
    EXPECT_TRUE(p.panel->burnStarted);
    // The warning sound belongs to move timers only.
    EXPECT_EQ(p.sounds.Played(Sound::Game_turn_out), 0);
}

TEST(PlayerPanel, ExtinguishStopsOnlyThisPlatesWarning) {
    Plate p;
    auto* other = PlayerPanel::Create(*p.world.CreateGameObject("Other"));
    p.panel->BeginTurn(5, false);  // 5 s: warning from 3 s
    other->BeginTurn(5, false);
    p.world.RunFor(3.5f);
    ASSERT_EQ(p.sounds.Played(Sound::Game_turn_out), 2);
    p.panel->EndTurn();
    EXPECT_EQ(p.sounds.Played(Sound::Fire_extinguish), 1);
    // The count falls from 2 to 1: the stopped clip no longer counts, and the other plate's
    // warning is untouched.
    EXPECT_EQ(p.sounds.Played(Sound::Game_turn_out), 1);
}

// The width left decides the next win-back, so it must not change once the turn is over. Ending at
// 7.5 s of 15 s is well before the warning at 13 s, hence no extinguish sound.
TEST(PlayerPanel, EndTurnKeepsTheWidthAndHidesTheBar) {
    Plate p;
    p.panel->BeginTurn(15, false);
    p.world.RunFor(7.5f);
    float left = p.panel->SliderWidth();
    p.panel->EndTurn();
    p.world.RunFor(2);
    EXPECT_FLOAT_EQ(p.panel->SliderWidth(), left);
    EXPECT_FALSE(p.panel->_slider->gameObject().activeSelf());
    EXPECT_FALSE(p.panel->_sliderBurn->gameObject().activeSelf());
    // A second end is harmless and sounds nothing.
    p.panel->EndTurn();
    EXPECT_EQ(p.sounds.Played(Sound::Fire_extinguish), 0);
}

TEST(PlayerPanel, BarCountFromOutsideIsKeptInRange) {
    Plate p;
    for (auto [given, kept] : {std::pair{0, 1}, {-3, 1}, {9, 5}, {4, 4}}) {
        p.panel->SetBarCount(given);
        EXPECT_EQ(p.panel->BarCount(), kept) << given;
    }
}

}  // namespace
