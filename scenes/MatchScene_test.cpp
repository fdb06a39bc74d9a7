#include "scenes/MatchScene.h"

#include <gtest/gtest.h>

#include "match/engine/GameRoomManager.h"
#include "match/engine/TurnManager.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/render/Renderer.h"
#include "scenes/QuickMatch.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/leave/ConfirmLeaveView.h"
#include "table/presentation/TableScene.h"

namespace {
using scenes::testing::AppTestWorld;
using namespace Varnel::Games;

// The player leaves a running quick match from the table's own leave control, by touch, and is
// taken back to the menu.
TEST(MatchScene, LeavingFromTheTableGoesBackToTheMenu) {
    AppTestWorld world;
    world.Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read
    auto& quick = world.Service<QuickMatch>();
    quick.options.enabled = true;
    ASSERT_TRUE(world.BeginQuickMatch());
    auto* scene = world.FindObjectOfType<MatchScene>();
    ASSERT_TRUE(scene && scene->table);
    auto& table = *scene->table;
    table.room->ForceStart();
    ASSERT_TRUE(world.RunUntil([&] { return !table.turn->TurnCards.empty(); }, 40));

    ASSERT_NE(table.leave, nullptr);
    EXPECT_FALSE(table.leave->shown());
    world.TapOn("LeaveControl");
    ASSERT_TRUE(world.RunUntil([&] { return table.leave->shown(); }, 10));
    world.TapOn("Leave");
    EXPECT_TRUE(table.leave->_leavingGame);
    // The menu's interstitial is due: the load waits for it to close (it runs out on its own here).
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU));
    EXPECT_FALSE(world.Service<platform::rooms::Client>().inRoom());
}

}  // namespace
