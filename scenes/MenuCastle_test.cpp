// The castle event in the menu the player reaches: the overlay from its button on the map, drawn
// headless and checked by its pixels with the play button and then the collect button, and the play
// button taking the player into the offline boss match.
#include <gtest/gtest.h>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "platform/render/Renderer.h"
#include "progression/castle/CastleEventView.h"
#include "progression/rewards/IRewardsPanel.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/results/ResultsTexts.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kGold = Color::FromRgb(0xF2B632);

struct Menu {
    explicit Menu(bool draw = true)
        : world(AppTestWorld::Settings{}, [draw](AppTestWorld& w) {
              if (!draw) w.Service<platform::render::Renderer>().SetDrawInterval(10);
          }) {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);  // the themed loading fades out
        castle = world.FindObjectOfType<CastleEventView>(true);
        // A Saturday afternoon: the event runs.
        if (castle) {
            castle->clock = [] { return DateTime(2026, 12, 26, 15, 0); };
            castle->CheckEventTimer();
        }
    }
    AppTestWorld world;
    CastleEventView* castle = nullptr;
};

TEST(MenuCastleTest, TheOverlayWithItsPlayAndCollectButtons) {
    Menu m;
    auto& w = m.world;
    ASSERT_NE(m.castle, nullptr);
    // The castle sits on the world map.
    w.TapOn("WorldMapOpen");
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("castle_button.png");
    // While the event runs the castle shows and its open button with it.
    EXPECT_GT(w.Share(w.CenterBox("CastleOpen", 16), AppTestWorld::Near(kBlue), 0), 0.6);
    EXPECT_FALSE(m.castle->cloudsObject.Get()->activeSelf());
    w.TapOn("CastleOpen");
    ASSERT_TRUE(m.castle->shown());
    EXPECT_TRUE(CastleEventView::TeamSizeLocked());
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("castle_overlay.png");
    EXPECT_GT(w.Share(w.CenterBox("CastlePlay", 40), AppTestWorld::Near(kGold), 0), 0.6);
    EXPECT_TRUE(w.HasText("CastleTimeLeft"));
    EXPECT_TRUE(w.HasText("CastleWinsText"));
    EXPECT_TRUE(w.HasText("CastleTitle"));

    w.prefs().SetInt("CastleEventWins", 3);
    m.castle->CheckData();
    w.Render();
    w.SaveArtifact("castle_overlay_collect.png");
    EXPECT_GT(w.Share(w.CenterBox("CastleCollect", 40), AppTestWorld::Near(kBlue), 0), 0.6);
    w.TapOn("CastleCollect");
    auto* panel = VNTools::Get<IRewardsPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsOpen()) << "the joker box goes to the reward panel";
    EXPECT_EQ(w.prefs().GetInt("CastleCollectedReward"), 1);
}

TEST(MenuCastleTest, PlayStartsTheOfflineBossMatch) {
    Menu m(false);
    auto& w = m.world;
    ASSERT_NE(m.castle, nullptr);
    w.TapOn("WorldMapOpen");
    w.RunFor(0.5f);
    w.TapOn("CastleOpen");
    w.TapOn("CastlePlay");
    auto* rules = VNTools::GameController();
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->castleEvent);
    EXPECT_TRUE(rules->GetPlayingMap());
    EXPECT_EQ(w.prefs().GetInt(Varnel::Games::ResultsTexts::kPlayGamePuzzle, -1), 0);
    EXPECT_EQ(VNTools::Get<IPlayerRecords>()->LevelSelectedId(), 20000);
    EXPECT_TRUE(w.ReachScene(TrucoScene::GAME));
}

}  // namespace
