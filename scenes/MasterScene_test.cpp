// The developer scene in the app a developer build runs: reached from the settings screen, its hub
// drawn headless and checked by pixels, its panels changing the signed-in player's records, and its
// reload back to the menu.
#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "menus/dev/MasterRules.h"
#include "menus/dev/MasterTexts.h"
#include "menus/settings/ConfigurationView.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "scenes/testing/AppTestWorld.h"
#include "scenes/testing/RoadTesting.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

// Expected face colours: gold, blue and red for the hub's and panels' buttons, cream for the
// background of an open panel.
const Color kGold = Color::FromRgb(0xF2B632);
const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kRed = Color::FromRgb(0xE8343C);
const Color kCream = Color::FromRgb(0xF4F1E8);

// The tests' shared start: an app world signed in as a guest and left to settle on the menu. Tests
// that check pixels pass true and keep the normal drawing; the others pass false and draw less
// often.
struct Master {
    explicit Master(bool draw)
        : world(AppTestWorld::Settings{}, [draw](AppTestWorld& w) {
              if (!draw) w.Service<platform::render::Renderer>().SetDrawInterval(10);
          }) {
        // EXPECT, because the fatal ASSERT macros cannot be used in a constructor; after a failed
        // sign-in the test still goes on.
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);  // the themed loading fades out
    }
    // A button's face: a band above the caption, clear of the rounded corners.
    double Face(const std::string& name, Color color) {
        // Takes the middle 40% of the width: a button at x 100, y 200 and 200 wide is sampled at x
        // 160, y 203, 80 wide and 4 high.
        auto r = world.PixelRect(name);
        return world.Share({r.x + r.width * 0.3f, r.y + 3, r.width * 0.4f, 4}, AppTestWorld::Near(color), 0);
    }
    std::string Field(const char* name) {
        return world.FindAny(name)->GetComponent<platform::ui::InputField>()->text();
    }
    AppTestWorld world;
};

// Goes the player's way in, through the settings screen, and checks both directions: the hub and
// the DeveloperPanel stand together in MASTER, and after the reload the hub is gone and the menu's
// play button is there.
TEST(MasterScene, TheSettingsEntryLeadsToTheHubAndItsReloadBackToTheMenu) {
    Master m(false);
    auto& w = m.world;
    w.TapOn("SettingsOpen");
    ASSERT_TRUE(w.FindObjectOfType<ConfigurationView>(true)->shown());
    w.TapOn("SettingsMaster");
    ASSERT_TRUE(w.ReachScene(TrucoScene::MASTER));
    w.RunFor(0.5f);
    EXPECT_TRUE(w.FindAny("MasterHub"));
    EXPECT_TRUE(w.FindAny("DeveloperPanel"));
    w.TapOn("MasterReload");
    ASSERT_TRUE(w.ReachScene(TrucoScene::MENU));
    EXPECT_TRUE(w.FindAny("HomePlay"));
    EXPECT_FALSE(w.FindAny("MasterHub"));
}

// Enters through OpenDeveloperScene, since the way through the settings screen is covered by the
// test above.
TEST(MasterScene, TheMissionPanelsReloadGoesBackToTheMenuToo) {
    Master m(false);
    auto& w = m.world;
    ASSERT_TRUE(w.OpenDeveloperScene());
    w.TapOn("MasterMission");
    w.TapOn("MissionReloadScene");
    ASSERT_TRUE(w.ReachScene(TrucoScene::MENU));
}

// The steps build on each other in one world: the settings entry, the hub's buttons, a character's
// record loaded, edited and saved, then the trophy panel taking the character panel's place. The
// level is compared with the profile controller, so the checks show that a save went past the
// input field.
TEST(MasterScene, TheHubAndTheCharactersPanelDrawnThenARecordChangedByTaps) {
    Master m(true);
    auto& w = m.world;
    w.TapOn("SettingsOpen");
    w.RunFor(0.5f);
    w.Render();
    EXPECT_GT(m.Face("SettingsMaster", kGold), 0.9) << "the settings screen's developer entry";
    w.TapOn("SettingsMaster");
    ASSERT_TRUE(w.ReachScene(TrucoScene::MASTER));
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/master.png");
    EXPECT_GT(m.Face("MasterReload", kGold), 0.9);
    for (auto* button : {"MasterPlayers", "MasterAds", "MasterPlayerReports", "GoMenu", "GoLogin"})
        EXPECT_GT(m.Face(button, kBlue), 0.9) << button;
    EXPECT_GT(m.Face("SignOut", kRed), 0.9);
    EXPECT_TRUE(w.HasText("MasterTrophy"));
    EXPECT_TRUE(w.HasText("ChangeLabel"));

    w.TapOn("MasterPlayers");
    // The id typed must match RadivuririEnum::player110, whose record the checks below read.
    road_testing::Type(w, "PlayersId", "110");
    w.TapOn("PlayersLoad");
    w.Render();
    w.SaveArtifact("menus/master_players.png");
    auto panel = w.PixelRect("Popup_Players");
    // The patch is 30 high and starts 40 short of yMax, so it ends 10 short of the panel's edge.
    EXPECT_GT(w.Share({panel.x + 10, panel.yMax() - 40, 40, 30}, AppTestWorld::Near(kCream)), 0.9)
        << "the panel covers the tools";
    EXPECT_TRUE(w.HasText("PlayersIdText"));
    EXPECT_TRUE(w.HasText("Popup_PlayersTitle"));
    EXPECT_NE(w.FindAny("PlayersPicture")->GetComponent<platform::ui::Image>()->sprite, nullptr);
    EXPECT_EQ(m.Field("PlayersLevel"),
              std::to_string(VNTools::Profile()->GetTruqueiro(RadivuririEnum::player110).Level));

    road_testing::Type(w, "PlayersLevel", "7");
    w.TapOn("PlayersSave");
    EXPECT_EQ(VNTools::Profile()->GetTruqueiro(RadivuririEnum::player110).Level, 7);
    // The word for seven, not a number, so the record must keep the 7 saved just before.
    road_testing::Type(w, "PlayersLevel", "sete");
    w.TapOn("PlayersSave");
    EXPECT_EQ(VNTools::Profile()->GetTruqueiro(RadivuririEnum::player110).Level, 7)
        << "a bad number changes nothing";

    // Opening another panel closes the one shown, without a tap on its close button.
    w.TapOn("MasterTrophy");
    EXPECT_FALSE(w.FindAny("Popup_Players"));
    w.Render();
    w.SaveArtifact("menus/master_trophy.png");
    EXPECT_EQ(m.Field("TrophyPoints"), std::to_string(VNTools::Profile()->User()->TrophyRoadData.Points));
    // With a start position of 0, rfind can match only at the front, so this is a prefix test: 0
    // when the field begins with the caption, npos otherwise.
    EXPECT_EQ(m.Field("TrophyLastCollect").rfind(std::string(MasterTexts::kLastCollect), 0), 0u);
    EXPECT_GT(m.Face("TrophyUpdate", kGold), 0.9);
}

// Works through the Tests popup: its buttons and experience text, the change from one level to the
// other, the blackout, then closing. Floors are compared by colour, so a Render must stand between
// a tap and the next floor check.
TEST(MasterScene, TheTestPanelsLevelsAndBlackoutDrawnByTaps) {
    Master m(true);
    auto& w = m.world;
    ASSERT_TRUE(w.OpenDeveloperScene());
    w.RunFor(0.5f);
    w.Render();
    EXPECT_GT(m.Face("MasterTests", kBlue), 0.9) << "the hub's test button";
    w.TapOn("MasterTests");
    w.Render();
    w.SaveArtifact("menus/master_tests.png");
    for (auto [button, color] : {std::pair{"TestsClick", kGold}, std::pair{"TestsLevel1", kBlue},
                                 std::pair{"TestsBlackoutButton", kRed}, std::pair{"TestsLoadEffect", kBlue}})
        EXPECT_GT(m.Face(button, color), 0.9) << button;
    EXPECT_TRUE(w.HasText("Popup_TestsTitle"));
    EXPECT_TRUE(w.HasText("TestsExpText"));
    EXPECT_EQ(w.FindAny("TestsExpText")->GetComponent<platform::ui::Label>()->text(), "120/200");

    // A band of the level's floor left of its light, under its name.
    auto floor = [&](const char* level, Color color) {
        // Starts 20 in from the left and 60% of the height along y, half as wide as the level: one
        // of 400 by 200 at 0, 0 gives x 20, y 120, width 200.
        auto r = w.PixelRect(level);
        return w.Share({r.x + 20, r.y + r.height * 0.6f, r.width * 0.5f, 10}, AppTestWorld::Near(color), 0);
    };
    const Color levelOne = Color::FromRgb(0x0F5132), levelTwo = Color::FromRgb(0x17324D);
    EXPECT_GT(floor("TestsLevelOne", levelOne), 0.9);
    w.TapOn("TestsLevel2");
    w.Render();
    // Picking the second level takes the first one away, so one floor is looked for at a time.
    EXPECT_FALSE(w.FindAny("TestsLevelOne"));
    EXPECT_GT(floor("TestsLevelTwo", levelTwo), 0.9);
    EXPECT_TRUE(w.FindAny("TestsLevelTwoLight"));
    w.TapOn("TestsBlackoutButton");
    w.Render();
    // Object and colour are both checked: the light is gone, and less than a tenth of the floor
    // band keeps its colour.
    EXPECT_FALSE(w.FindAny("TestsLevelTwoLight")) << "the blackout puts the lights out";
    EXPECT_LT(floor("TestsLevelTwo", levelTwo), 0.1) << "the shade lies over the level";

    w.TapOn("Popup_TestsClose");
    EXPECT_FALSE(w.FindAny("Popup_Tests"));
}

}  // namespace
