/*
 * Drives the built castle overlay in a stepped world and checks both what the player would see and
 * what ends up stored. A test makes a Castle fixture and calls Open, which writes the counters,
 * builds the screen and runs one frame; the helpers that read `view` need that call first, since
 * the pointer is null until then. The event's time is derived from the world's own clock, so
 * running the world forward also moves the countdown. Button sets are compared as a whole, in the
 * order play, collect, replay.
 */
#include "progression/castle/CastleEventView.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "progression/castle/CastleEvent.h"
#include "progression/castle/CastleScreens.h"
#include "progression/trophyroad/testing/TrophyTesting.h"

namespace {

// The castle overlay over a signed-in player's records, on a server clock that runs with the
// world's stepped clock from `base`.
struct Castle : trophy_testing::MenuFixture {
    Castle() {
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
    }
    // The counters go in before the build, and the service and clock before the first frame, so
    // that frame already works with the test's values.
    CastleEventView& Open(DateTime at, int wins, int collected = 0) {
        base = at;
        start = world().clock().timeAsDouble();
        auto& prefs = world().prefs();
        prefs.SetInt(CastleRules::kWinsKey, wins);
        prefs.SetInt(CastleRules::kCollectedKey, collected);
        view = &CastleScreens::Build(world(), *canvas);
        view->rewardService = service.get();
        // Subtracting `start` makes the clock read exactly `at` when Open begins, whatever time
        // the world had reached. The lambda holds `this`, so the fixture must stay in place while
        // the view uses its clock.
        view->clock = [this] { return base.AddSeconds(world().clock().timeAsDouble() - start); };
        backend.world.RunFrames(1);
        return *view;
    }
    // Reads the button's own active flag, so buttons can be checked without opening the overlay
    // first.
    bool Shown(platform::engine::Ref<platform::ui::Button>& b) { return b.Get()->gameObject().activeSelf(); }
    CastleRules::Buttons Buttons() {
        return {Shown(view->_playButton), Shown(view->_collectRewardButton),
                Shown(view->_replayRewardButton)};
    }
    std::string TimeLeft() { return view->_timeLeftText.Get()->text(); }

    platform::engine::GameObject* canvas = nullptr;
    CastleEventView* view = nullptr;
    DateTime base;
    double start = 0;
};

// Dates of the week of 2026-12-23, a Wednesday.
DateTime At(int day, int hour, int minute, int second = 0) {
    // Day 25 is therefore the Friday the event starts, and 26 a Saturday inside it.
    return DateTime(2026, 12, day, hour, minute, second);
}

// The open button comes two days ahead, the castle only with the event: Wednesday 11:59 is two
// days and a minute before the start, 12:01 a minute under two days.
TEST(CastleEventViewTest, TheMapPiecesFollowTheEvent) {
    struct Case {
        const char* when;
        DateTime now;
        bool open, castle;
    } cases[] = {
        {"Wed 11:59", At(23, 11, 59), false, false},
        {"Wed 12:01", At(23, 12, 1), true, false},
        {"Sat 10:00", At(26, 10, 0), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // A new fixture for each case keeps counters and view state from carrying over.
        Castle f;
        auto& view = f.Open(c.now, 0);
        EXPECT_EQ(view.openButton[0].Get()->gameObject().activeSelf(), c.open);
        EXPECT_EQ(view.castleMapObject.Get()->activeSelf(), c.castle);
        EXPECT_EQ(view.cloudsObject.Get()->activeSelf(), !c.castle);
    }
}

// The countdown ticks once a second on the stepped clock; at zero the event is checked again and
// opens, counting to its end.
TEST(CastleEventViewTest, TheCountdownOpensTheEventAtTheStart) {
    Castle f;
    // The text drops seconds: the 90 seconds left here read as 01m, and the 30 left after the run
    // below read as 00m with the event still shut.
    auto& view = f.Open(At(25, 11, 58, 30), 0);
    EXPECT_EQ(f.TimeLeft(), "Começa em: 00d 00h 01m");
    EXPECT_FALSE(view.eventAvailable());
    EXPECT_EQ(f.Buttons(), (CastleRules::Buttons{false, false, false}));
    f.backend.world.RunFor(60);
    EXPECT_EQ(f.TimeLeft(), "Começa em: 00d 00h 00m");
    ASSERT_TRUE(f.backend.world.RunUntil([&] { return view.eventAvailable(); }, 40));
    EXPECT_EQ(f.TimeLeft(), "Acaba em: 03d 00h 00m");
    EXPECT_EQ(f.Buttons(), (CastleRules::Buttons{true, false, false}));
}

TEST(CastleEventViewTest, TheBoxIsCollectedOnceAndReplayStartsAgain) {
    Castle f;
    auto& view = f.Open(At(26, 10, 0), 3);
    view.OpenButton();
    EXPECT_EQ(view.totalWinText.Get()->text(), "3/3 PARTIDAS GANHAS");
    EXPECT_EQ(f.Buttons(), (CastleRules::Buttons{false, true, false}));
    // Collecting is checked in two stages. The mark is read back at once through a second Prefs on
    // the same file, which sees only what was saved there; the box and the reward panel are looked
    // at after Drain.
    view.CollectButton();
    // The mark is on the device before the box reaches the records.
    EXPECT_EQ(platform::engine::Prefs(f.world().prefs().file()).GetInt(CastleRules::kCollectedKey), 1);
    f.Drain();
    ASSERT_EQ(f.panel.opened.size(), 1u);
    EXPECT_EQ(f.panel.opened[0].title, "");
    EXPECT_TRUE(f.panel.opened[0].showCurrencies);
    EXPECT_EQ(f.panel.opened[0].align, HeaderAlign::Center);
    EXPECT_TRUE(f.panel.opened[0].isFree);
    EXPECT_EQ(f.panel.doublingOffers, 1);
    auto boxes = f.service->listBox();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].itemName, Itens::boxCoringa);
    EXPECT_EQ(f.Buttons(), (CastleRules::Buttons{false, false, true}));

    // Neither a second tap nor a later scene pays it again.
    view.CollectButton();
    // Called without the view, so a refusal cannot rest on the view's own fields, only on what the
    // service and the prefs hold.
    EXPECT_FALSE(CastleEvent::Collect(*f.service, f.world().prefs()));
    f.Drain();
    EXPECT_EQ(f.service->listBox().size(), 1u);
    EXPECT_EQ(f.panel.opened.size(), 1u);

    // Replay removes both keys instead of writing zeros; missing counters read 0, which brings
    // back 0/3 and the play button.
    view.ReplayButton();
    EXPECT_FALSE(f.world().prefs().HasKey(CastleRules::kWinsKey));
    EXPECT_FALSE(f.world().prefs().HasKey(CastleRules::kCollectedKey));
    EXPECT_EQ(view.totalWinText.Get()->text(), "0/3 PARTIDAS GANHAS");
    EXPECT_EQ(view._sliderLevels.Get()->value(), 0);
    EXPECT_EQ(f.Buttons(), (CastleRules::Buttons{true, false, false}));
}

TEST(CastleEventViewTest, NoBoxBeforeTheWins) {
    Castle f;
    f.Open(At(26, 10, 0), 2);
    // The collect button is hidden at two wins, so the handler is called directly to show that it
    // checks the wins itself.
    f.view->CollectButton();
    f.Drain();
    EXPECT_TRUE(f.service->listBox().empty());
    EXPECT_TRUE(f.panel.opened.empty());
    EXPECT_EQ(CastleRules::Collected(f.world().prefs()), 0);
}

TEST(CastleEventViewTest, TheTeamSizeIsLockedWhileTheCastleIsShown) {
    Castle f;
    auto& view = f.Open(At(26, 10, 0), 0);
    EXPECT_FALSE(CastleEventView::TeamSizeLocked());
    // Goes through the click instead of OpenButton, so the wiring of the map's button is covered
    // too. The lock was still off just before, although the event was running.
    view.openButton[0].Get()->onClick.Invoke();
    EXPECT_TRUE(CastleEventView::TeamSizeLocked());
    view.CloseButton();
    EXPECT_FALSE(CastleEventView::TeamSizeLocked());
}

}  // namespace
