/*
 * Tests the leave question through taps and the back key, on a canvas with a small hub. LeaveTable
 * builds the hub before the view, so the back stack exists when the view registers with it. Tests
 * replace the leaveRoom and loadMenu hooks to count calls, except the one that uses a real offline
 * room. The last two add the settings panel, to check the order in which panels close and the
 * switching of the table's touch areas.
 */
#include "table/leave/ConfirmLeaveView.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/sound/testing/SoundProbe.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/Log.h"
#include "platform/rooms/Client.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TapArea.h"
#include "platform/ui/testing/UiTestWorld.h"
#include "table/leave/MatchSettingsView.h"

namespace Varnel::Games {
namespace {

using platform::engine::GameObject;

// A hub with the back stack and the sounds, and the leave question on the canvas.
class LeaveTable {
  public:
    LeaveTable() : scope_(world) {
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        back = hub->AddComponent<VNBackButton>();
        probe = framework::testing::SoundProbe(*hub, {Sound::Button_click_out});
        view = ConfirmLeaveView::Build(world.canvas->gameObject());
        world.RunFor(0.5f);  // the back key's repeat delay
    }

    void TapOn(GameObject& object) {
        auto r = platform::ui::testing::WorldRect(*object.GetComponent<platform::ui::RectTransform>());
        world.Tap({r.x + r.width / 2, r.y + r.height / 2});
    }
    // Build adds the table's leave control to the open buttons first, so index 0 is that control.
    GameObject& Control() { return view->_OpenButtons.at(0)->gameObject(); }
    void BackKey() {
        back->ClickReturn();
        // Waits out the repeat delay, so two calls in a row count as two presses.
        world.RunFor(0.5f);
    }

    platform::ui::testing::UiTestWorld world;
    // Declared after world because it is initialised from it, and so it is also destroyed first.
    platform::engine::World::Scope scope_;
    VNBackButton* back = nullptr;
    framework::testing::SoundProbe probe;
    ConfirmLeaveView* view = nullptr;
};

TEST(ConfirmLeaveView, LeavingTwiceLeavesAndLoadsOnce) {
    LeaveTable t;
    int leaves = 0, loads = 0;
    t.view->leaveRoom = [&] { ++leaves; };
    t.view->loadMenu = [&] {
        // Checked inside the hook, because after the test both counters are 1 whatever the order
        // was.
        EXPECT_EQ(leaves, 1) << "the room is left before the menu loads";
        ++loads;
    };
    t.TapOn(t.Control());
    ASSERT_TRUE(t.view->shown());
    t.TapOn(t.view->leaveButton->gameObject());
    t.TapOn(t.view->leaveButton->gameObject());
    // The direct call reaches Leave even if the second tap was blocked on its way, so the
    // once-only rule is tested in Leave itself.
    t.view->Leave();
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(loads, 1);
}

TEST(ConfirmLeaveView, LeavingLeavesTheRoomEvenWithoutASceneLoader) {
    LeaveTable t;
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    auto& client = t.world.Service<platform::rooms::Client>();
    // Offline, the room can be created without a server.
    client.setOffline(true);
    client.CreateRoom("Offline", TrucoRoom::CreateOptions(TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1,
                                                          GameLevel::BAR, false, 0, 0, false, ""));
    ASSERT_TRUE(client.inRoom());
    // Neither hook is set, so the default path runs: the client leaves its room, then no scene
    // loader is found.
    t.view->Leave();
    EXPECT_FALSE(client.inRoom());
    EXPECT_TRUE(t.view->_leavingGame);
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
}

TEST(ConfirmLeaveView, ContinueClosesWithTheClickOut) {
    LeaveTable t;
    int leaves = 0;
    t.view->leaveRoom = [&] { ++leaves; };
    t.view->loadMenu = [] {};
    t.TapOn(t.Control());
    t.TapOn(t.view->continueButton->gameObject());
    EXPECT_FALSE(t.view->shown());
    EXPECT_EQ(t.probe.Played(Sound::Button_click_out), 1);
    EXPECT_EQ(leaves, 0);
    // Shut, the question lets taps through to the table again.
    t.TapOn(t.view->leaveButton->gameObject());
    // The second tap landed where the leave button sits, so a shut panel that still took touches
    // would have raised the count.
    EXPECT_EQ(leaves, 0);
}

// The back key closes whatever panel is open first, and asks to leave only when none is.
TEST(ConfirmLeaveView, TheBackKeyAsksToLeaveWhenNoPanelIsOpen) {
    LeaveTable t;
    auto* settings = MatchSettingsView::Build(t.world.canvas->gameObject());
    // Lets the settings view start before the first key press.
    t.world.RunFrames(1);

    t.BackKey();
    EXPECT_TRUE(t.view->shown());
    t.BackKey();
    EXPECT_FALSE(t.view->shown());

    settings->Show();
    // With settings open, this press closes settings and leaves the question shut; the next one
    // finds nothing open and brings the question up.
    t.BackKey();
    EXPECT_FALSE(settings->shown());
    EXPECT_FALSE(t.view->shown());
    t.BackKey();
    EXPECT_TRUE(t.view->shown());
}

// UI does not cover the table's touch areas: a card must not play through an open panel.
TEST(ConfirmLeaveView, PanelsOverTheTableSwitchItsTouchAreasOff) {
    LeaveTable t;
    auto* settings = MatchSettingsView::Build(t.world.canvas->gameObject());
    auto* area = t.world.CreateGameObject("TableCard")->AddComponent<platform::ui::TapArea>();
    // Both panels get the same area, so each must switch it off on opening and on again on
    // closing.
    t.view->tableTouchAreas = {area};
    settings->tableTouchAreas = {area};
    t.view->leaveRoom = [] {};
    t.view->loadMenu = [] {};
    t.world.RunFrames(1);
    // Base pointers let one loop put both panels through the same steps.
    const std::pair<const char*, BaseView*> panels[] = {{"leave question", t.view}, {"settings", settings}};
    for (auto [name, panel] : panels) {
        SCOPED_TRACE(name);
        panel->Show();
        EXPECT_FALSE(area->enabled());
        t.BackKey();
        EXPECT_FALSE(panel->shown());
        EXPECT_TRUE(area->enabled());
    }
}

}  // namespace
}  // namespace Varnel::Games
