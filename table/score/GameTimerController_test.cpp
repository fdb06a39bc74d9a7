/*
 * Runs the match clock in a test world, both through simulated frames and by direct calls to
 * Advance. The fixture gives the clock a label and an animator, and its frame loop counts how
 * often the Show trigger is raised.
 */
#include "table/score/GameTimerController.h"

#include <gtest/gtest.h>

#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"
#include "table/score/ScoreTexts.h"

namespace Varnel::Games {
namespace {

struct Clock : ::testing::Test {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope{world};
    GameTimerController* timer = nullptr;

    void SetUp() override {
        auto* go = world.CreateGameObject("Clock");
        timer = go->AddComponent<GameTimerController>();
        timer->_gameTimer = go->AddComponent<platform::ui::Label>();
        auto* anim = go->AddComponent<platform::anim::Animator>();
        anim->SetController(platform::assets::ControllerLoader().Load(ScoreTexts::kClockController));
        ASSERT_NE(anim->controller(), nullptr);
        timer->anim = anim;
    }
    // Runs the clock on the simulated frames and counts the cues.
    int RunClock(float seconds) {
        int cues = 0;
        float end = world.clock().time() + seconds;
        while (world.clock().time() < end) {
            world.RunFrames(1);
            if (timer->anim->IsTriggerSet("Show")) {
                ++cues;
                // Clearing the trigger keeps one cue from being counted again on the next frame.
                timer->anim->ResetTrigger("Show");
            }
        }
        return cues;
    }
};

TEST_F(Clock, TheCueComesOnceAtTheOddMinutes) {
    timer->SetStartGame(true);
    // Stopping near 59.5 puts the following one-second run across 1:00, and the later runs of 60
    // end near 2:00.5 and 3:00.5.
    EXPECT_EQ(RunClock(60 - 0.5f), 0);
    EXPECT_EQ(RunClock(1), 1);   // 1:00
    EXPECT_EQ(RunClock(60), 0);  // through 2:00
    EXPECT_EQ(timer->_gameTimer->text(), "02:00");
    EXPECT_EQ(RunClock(60), 1);  // 3:00
    EXPECT_EQ(timer->_gameTimer->text(), "03:00");
}

TEST_F(Clock, TheTextShowsMinutesAndSecondsAndAStoppedClockStands) {
    struct Case {
        float seconds;
        const char* text;
        bool cue;
    };
    // 540 is minute 9, the last with a cue; 660 is odd minute 11 but past the limit; -3 is not
    // added, so the time stays 0.
    const Case cases[] = {{0, "00:00", false},         {59.5f, "00:59", false}, {61, "01:01", false},
                          {540, "09:00", true},        {660, "11:00", false},   {3599, "59:59", false},
                          {3600 + 65, "01:05", false}, {-3, "00:00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Time and clockOn are both cleared, or a cue from the case before could suppress this
        // one.
        timer->timerGame = 0;
        timer->clockOn = false;
        timer->anim->ResetTrigger("Show");
        timer->Advance(c.seconds);
        EXPECT_EQ(timer->_gameTimer->text(), c.text);
        EXPECT_EQ(timer->anim->IsTriggerSet("Show"), c.cue);
    }
    timer->timerGame = 10;
    timer->SetStartGame(false);
    world.RunFor(3);
    EXPECT_EQ(timer->GetGameTimer(), 10);
}

}  // namespace
}  // namespace Varnel::Games
