// The menu's season button as the app shows it: the level, the tokens, the rewards waiting, the
// countdown, and the roll-over with its new-season notice, drawn and checked by their pixels.
#include "scenes/MenuSeason.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "platform/ui/Label.h"
#include "playerdata/records/Season.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/season/SeasonActions.h"
#include "progression/season/SeasonPassButton.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kLit = Color::FromRgb(0xFFD24A);
const Color kRed = Color::FromRgb(0xE8343C);
const Color kPanel = Color::FromRgb(0x1E2838);

std::string Text(AppTestWorld& world, const char* name) {
    return world.FindAny(name)->GetComponent<platform::ui::Label>()->text();
}

TEST(MenuSeason, TheButtonShowsTheLevelTokensAndRewardsWaiting) {
    AppTestWorld world;
    ASSERT_TRUE(world.SignInAsGuest());
    auto& season = *SeasonActions::Current(*VNTools::Profile());
    season.Tier = 2;
    season.Tokens = 40;
    auto* button = world.FindObjectOfType<SeasonPassButton>();
    ASSERT_TRUE(button);
    button->UpdateButtonData();
    world.RunFor(0.5f);

    world.Render();
    world.SaveArtifact("season_button.png");
    EXPECT_EQ(Text(world, "SeasonLevel"), "3");
    EXPECT_EQ(Text(world, "SeasonTokens"), "40/100");
    // Tiers 0..2 wait on the free lane.
    EXPECT_EQ(Text(world, "SeasonAlarmCount"), "3");
    const auto alarm = world.PixelRect("SeasonAlarm");
    EXPECT_GT(
        world.Share({alarm.x + 2, alarm.y + alarm.height / 2 - 4, 6, 8}, AppTestWorld::Near(kRed, 40), 0),
        0.8);
    auto r = world.PixelRect("SeasonButton");
    // Right of the slider, between it and the countdown.
    EXPECT_GT(world.Share({r.x + r.width - 14, r.y + 50, 6, 6}, AppTestWorld::Near(kLit, 40), 0), 0.8)
        << "the button lights up while rewards wait";
    EXPECT_TRUE(world.HasText("SeasonTimer"));
}

TEST(MenuSeason, AnEndedSeasonRollsOverAndShowsTheNoticeOnce) {
    AppTestWorld world;
    ASSERT_TRUE(world.SignInAsGuest());
    auto* profile = VNTools::Profile();
    auto& old = *SeasonActions::Current(*profile);
    const int oldId = old.SeasonID;
    old.Tier = 5;
    old.SeasonEndTime = profile->writer().NowTicks();
    auto* button = world.FindObjectOfType<SeasonPassButton>();
    ASSERT_TRUE(button);
    button->CheckRemoteSeasonTime();
    world.RunFor(0.5f);

    auto& fresh = *SeasonActions::Current(*profile);
    EXPECT_EQ(fresh.SeasonID, oldId + 1);
    EXPECT_EQ(fresh.Tier, 0);
    EXPECT_EQ(Text(world, "SeasonLevel"), "1");
    EXPECT_GT(button->timeSeason, 29 * 86400.f);
    ASSERT_TRUE(world.FindAny("NewSeasonPanel")->activeSelf());
    EXPECT_EQ(Text(world, "NewSeasonNumber"), "TEMPORADA " + std::to_string(oldId + 1));
    world.Render();
    world.SaveArtifact("season_new_season.png");
    const auto notice = world.PixelRect("NewSeasonPanel");
    EXPECT_GT(
        world.Share({notice.x + 20, notice.y + notice.height - 12, 60, 6}, AppTestWorld::Near(kPanel), 0),
        0.9);
    EXPECT_TRUE(world.HasText("NewSeasonTitle"));
    EXPECT_TRUE(world.HasText("NewSeasonNumber"));

    world.TapOn("NewSeasonClose");
    world.RunFor(0.2f);
    EXPECT_FALSE(button->newSeasonPanel->activeSelf());
    button->CheckRemoteSeasonTime();
    EXPECT_FALSE(button->newSeasonPanel->activeSelf()) << "shown once";
    EXPECT_EQ(SeasonActions::Current(*profile)->SeasonID, oldId + 1);
}

}  // namespace
