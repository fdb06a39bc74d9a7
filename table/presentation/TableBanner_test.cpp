// The table with the match's bottom banner on, drawn headless on the 540 x 960 screen: the whole
// table, its world and its controls, sits above the banner, every control is drawn where a touch
// reaches it, and "Correr" is pressed through the pointer. The frame is kept in the build tree's
// artifacts/ for a person to look at.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/monetisation/BannerController.h"
#include "framework/monetisation/VNAds.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "platform/ads/AdsService.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Raycaster.h"
#include "table/controls/UIPlayerController.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/testing/OfflineTable.h"
#include "table/presentation/testing/PointerPlayer.h"
#include "table/presentation/testing/TableFrame.h"
#include "table/presentation/testing/TableLayoutChecks.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/TrucoCharacter.h"

namespace Varnel::Games {
namespace {

using platform::render::Rect;
using testing::TableFrame;

// The hub and the ads front as the app has them, up before the table is built.
void WithAds(platform::engine::testing::TestWorld& world) {
    platform::ads::AdsSettings settings;
    settings.initializationDelaySeconds = 0.2f;
    settings.loadDelaySeconds = 0.2f;
    world.Service<platform::ads::AdsService>().SetSettings(settings);
    world.CreateGameObject("Hub")->AddComponent<VNTools>();
    VNAds::Build(world);
}

class TableBanner : public ::testing::TestWithParam<int> {
  protected:
    TableBanner()
        : t({.mode = TrucoMode::PAULISTA_SUJO, .teamSize = GetParam(), .developerViews = false}, 11, {}, {},
            WithAds) {}

    // The match scene's banner switch asks for the bottom banner; it shows once the service is up.
    void ShowBanner() {
        auto* banner = VNAds::Banner();
        ASSERT_TRUE(banner);
        banner->Show(platform::ads::AdPosition::Bottom);
        ASSERT_TRUE(t.world.RunUntil([&] { return banner->loaded(); }, 5));
        t.world.RunFrames(2);
    }
    std::optional<Rect> BannerRect() {
        for (auto& p : t.world.Service<platform::ads::AdsService>().Panels())
            if (p.kind == platform::ads::AdPanelKind::Banner)
                return Rect{p.rect.x, p.rect.y, p.rect.width, p.rect.height};
        return std::nullopt;
    }
    // The top element under a touch at the object's centre is the object or a part of it.
    bool TouchReaches(platform::engine::GameObject& object) {
        const auto r = shot.OfObject(object);
        const float h = static_cast<float>(t.world.Service<platform::render::Renderer>().screen().height());
        auto hit = platform::ui::Raycaster::RaycastTop(t.world, {r.center().x, h - r.center().y});
        for (auto* o = hit.gameObject; o; o = o->parent())
            if (o == &object) return true;
        return false;
    }

    testing::OfflineTable t;
    TableFrame shot{t};
};

TEST_P(TableBanner, EveryControlAndTheHandShowAboveTheBannerAndTakeTouches) {
    ASSERT_NO_FATAL_FAILURE(ShowBanner());
    t.scene->room->ForceStart();
    auto* ui = t.scene->controls.controller;
    ASSERT_TRUE(t.world.RunUntil([&] { return ui->MovePending(); }, 60));
    t.world.RunFor(0.5f);
    shot.Render();
    if (GetParam() == 2) shot.Save("table-banner.png");
    testing::ExpectTableLayout(shot, *t.scene);

    const auto banner = BannerRect();
    ASSERT_TRUE(banner) << "the banner is not shown";
    EXPECT_GT(banner->height, 20);
    std::vector<TableFrame::Region> regions{{"the banner", *banner}};
    for (const char* name : {"Card0", "Card1", "Card2", "TrucoButton", "GiveUpButton", "SettingsControl",
                             "LeaveControl", "ChatRivalOpen"}) {
        auto* object = shot.Find(name);
        ASSERT_TRUE(object) << name;
        const auto r = shot.OfObject(*object);
        EXPECT_TRUE(shot.Inside(r)) << name << " is cut by the screen's edge";
        EXPECT_TRUE(TouchReaches(*object)) << "a touch on " << name << " does not reach it";
        regions.push_back({name, r});
    }
    ASSERT_NO_FATAL_FAILURE(TableFrame::ExpectApart(regions));
    // The world is drawn above the banner too: the local seat's plate, the legend.
    auto* local = t.scene->table->Figures()[0];
    auto* plate = local->Panel() ? local->Panel()->GetComponent<platform::render::SpriteRenderer>() : nullptr;
    ASSERT_TRUE(plate);
    EXPECT_FALSE(TableFrame::Overlap(shot.OfSprite(*plate), *banner)) << "the local seat's plate";
    EXPECT_TRUE(shot.HasText(shot.AroundWorld(t.scene->legend->transform().position(), 60)));
    EXPECT_LE(shot.OfWorldRect({-3, -9.6f, 6, 19.2f}).yMax(), banner->y + 0.5f) << "the table's view";

    // "Correr" pressed through the pointer gives the hand up.
    std::optional<GameTeam> handWinner;
    t.scene->turn->OnTurnFinished.Add([&](GameTeam team, TurnPoints) { handWinner = team; });
    testing::PointerPlayer player(t, 1);
    ASSERT_TRUE(player.TapShown("GiveUpButton"));
    ASSERT_TRUE(t.world.RunUntil([&] { return handWinner.has_value(); }, 10)) << "the hand goes on";
    EXPECT_NE(*handWinner, t.scene->players->LocalPlayer()->Team);

    // With the banner gone the table has the whole screen again.
    const auto lifted = shot.OfObject(*shot.Find("TrucoButton"));
    VNAds::Banner()->Hide();
    t.world.RunFrames(2);
    EXPECT_FLOAT_EQ(t.scene->camera->orthographicSize, 9.6f);
    EXPECT_GT(shot.OfObject(*shot.Find("TrucoButton")).y, lifted.y + 20) << "the controls stay lifted";
}

INSTANTIATE_TEST_SUITE_P(TeamSizes, TableBanner, ::testing::Values(1, 2));

}  // namespace
}  // namespace Varnel::Games
