/*
 * Drives the built menu through an app test world: a guest signs in, named objects are tapped, and
 * pixels, labels, services and room properties are read back. Each case builds its own Home and
 * chooses only whether frames are drawn for pixel checks. Where just the call matters, fakes
 * registered with VNTools take the place of the room controller and the lobby. One case depends on
 * the build: with developer tools the ads inspector opens, without them their objects must be
 * absent.
 */
#include "scenes/MenuScene.h"

#include <gtest/gtest.h>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/settings/VNActionEvents.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "menus/LobbyViews.h"
#include "menus/MainCharacterView.h"
#include "menus/MainTopView.h"
#include "platform/ads/AdsService.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "platform/ui/Label.h"
#include "platform/ui/Raycaster.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/ILobbyEntry.h"
#include "progression/menu/IPlayerRoomController.h"
#include "progression/worldmap/LevelSettings.h"
#include "progression/worldmap/WorldMapController.h"
#include "progression/worldmap/WorldMapTexts.h"
#include "scenes/MenuTexts.h"
#include "scenes/MenuTutorial.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/seats/PlayerVisuals.h"

namespace {
using namespace Varnel::Games;
using platform::engine::Color;
using scenes::testing::AppTestWorld;

// The checks compare drawn fills with these values, so repainting the home means changing them
// here too.
const Color kGold = Color::FromRgb(0xF2B632);
const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kPanel = Color::FromRgb(0x1E2838);

// The menu after a guest's sign-in, its loading faded out.
struct Home {
    // Pass true when the test reads pixels. With false the draw interval is set to 10 in the
    // world's setup callback, which is enough for tests that read only objects and services.
    explicit Home(bool draw)
        : world(AppTestWorld::Settings{}, [draw](AppTestWorld& w) {
              if (!draw) w.Service<platform::render::Renderer>().SetDrawInterval(10);
          }) {
        // An EXPECT, because gtest's ASSERT macros return from the function and cannot be used in
        // a constructor; after a failed sign-in the test body still runs.
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);
    }
    // Gives an empty string when the messages, the toast or its label is missing, so a comparison
    // fails with a readable message instead of following a null pointer.
    std::string Toast() {
        auto* messages = VNTools::Messages();
        auto* toast = messages ? messages->toast.Get() : nullptr;
        return toast && toast->_DescText ? toast->_DescText->text() : std::string();
    }
    AppTestWorld world;
};

TEST(MenuSceneTest, TheHomeDrawn) {
    Home h(true);
    auto& w = h.world;
    w.Render();
    w.SaveArtifact("menus/home.png");
    // The limits are shares of a rectangle: above 0.6 still passes with nearly 40% of other
    // colours, such as a caption over the fill.
    EXPECT_GT(w.Share(w.PixelRect("HomePlay"), AppTestWorld::Near(kGold), 8), 0.6);
    EXPECT_GT(w.Share(w.PixelRect("HomeRooms"), AppTestWorld::Near(kBlue), 8), 0.6);
    EXPECT_GT(w.Share(w.PixelRect("HomeTutorial"), AppTestWorld::Near(kBlue), 8), 0.5);
    EXPECT_GT(w.Share(w.PixelRect("CharacterAvatar"), AppTestWorld::Near(kBlue), 8), 0.6);
    // The character's panel shows around its avatar.
    auto panel = w.PixelRect("Character");
    // The sample is a narrow strip at the panel's left edge, away from the avatar. On a panel of
    // 400 by 200 it spans x 0 to 40 and y 150 to 190.
    EXPECT_GT(w.Share({panel.x, panel.y + panel.height * 0.75f, panel.width * 0.1f, panel.height * 0.2f},
                      AppTestWorld::Near(kPanel)),
              0.6);
    // The balances and the new player's level.
    EXPECT_EQ(w.FindAny("TopCoinsValue")->GetComponent<platform::ui::Label>()->text(),
              std::to_string(VNTools::Get<IPlayerRecords>()->GetCurrencyValue(1)));
    EXPECT_EQ(w.FindAny("CharacterLevel")->GetComponent<platform::ui::Label>()->text(), "1");
    // Compares pointers: the view VNTools hands out must be the very one found in this scene.
    EXPECT_EQ(VNTools::Get<IMainTopView>(), w.FindObjectOfType<MainTopView>(true));
    // The equipped character's figure beside the avatar: parts drawn over the panel.
    EXPECT_GT(w.Share(w.PixelRect("CharacterFigure"),
                      [](AppTestWorld::Pixel p) {
                          // The bytes are kPanel's, 0x1E2838 at full alpha. A pixel more than 60
                          // away from them counts as part of the figure, whatever its own colour.
                          return AppTestWorld::Distance(p, {0x1E, 0x28, 0x38, 255}) > 60;
                      }),
              0.1);

    w.TapOn("HomeTutorial");
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/tutorial.png");
    EXPECT_GT(w.Share(w.PixelRect("TutorialMineiro"), AppTestWorld::Near(kGold), 8), 0.5);
    EXPECT_GT(w.Share(w.PixelRect("TutorialPaulistaDirty"), AppTestWorld::Near(kGold), 8), 0.5);
}

// Without a room server the home's play says so instead of doing nothing, and its rooms open the
// lobby, which says so itself.
TEST(MenuSceneTest, PlayAndRoomsWithoutARoomServer) {
    Home h(false);
    h.world.TapOn("HomePlay");
    EXPECT_EQ(h.Toast(), MenuTexts::kNoServer);
    h.world.TapOn("HomeRooms");
    auto* lobby = h.world.FindObjectOfType<JoinRoomView>(true);
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->shown());
}

// Counts the calls and does nothing else, so the test sees which entry point a tap reached without
// a match starting.
struct FakeRoom : IPlayerRoomController {
    int plays = 0, setups = 0;
    void PlayButton() override { ++plays; }
    void JoinRoomSetup() override { ++setups; }
};
struct FakeLobby : ILobbyEntry {
    int opened = 0;
    void OpenLobby() override { ++opened; }
};

TEST(MenuSceneTest, PlayRunsTheQuickMatchAndRoomsOpenTheLobby) {
    Home h(false);
    FakeRoom room;
    FakeLobby lobby;
    // Registered after the menu is built, so the counts rise only if the buttons resolve these
    // services later than the build; a pointer kept from building would miss the fakes.
    VNTools::Register<IPlayerRoomController>(&room);
    VNTools::Register<ILobbyEntry>(&lobby);
    h.world.TapOn("HomePlay");
    h.world.TapOn("HomeRooms");
    EXPECT_EQ(room.plays, 1);
    EXPECT_EQ(lobby.opened, 1);
    // The fakes are locals declared after h, so they die before the world does. Unregistering
    // first keeps VNTools from holding their addresses while the world is torn down.
    VNTools::Unregister<IPlayerRoomController>(&room);
    VNTools::Unregister<ILobbyEntry>(&lobby);
}

TEST(MenuSceneTest, TheMineiroTutorialStartsItsOfflineMatch) {
    Home h(false);
    auto& w = h.world;
    auto badge = [&](const char* name) { return w.FindAny(name) != nullptr; };
    // A new player has played no tutorial: every variant carries its badge.
    w.TapOn("HomeTutorial");
    w.RunFor(0.5f);
    EXPECT_TRUE(badge("TutorialPaulistaDirtyBadge") && badge("TutorialPaulistaCleanBadge") &&
                badge("TutorialMineiroBadge"));
    w.TapOn("TutorialMineiro");
    ASSERT_TRUE(w.ReachScene(TrucoScene::GAME));
    EXPECT_TRUE(w.Service<platform::rooms::Client>().offline());
    // The variant is checked in two places, the room's properties and the profile's MainConfig, so
    // a start that fills in just one of them fails.
    const auto& props = Varnel::BaseNetworking::NetRoom::RoomProperties();
    EXPECT_EQ(TrucoRoom::GetGameMode(props), GameMode::TUTORIAL);
    EXPECT_EQ(TrucoRoom::GetTrucoMode(props), TrucoMode::MINEIRO);
    EXPECT_EQ(TrucoRoom::GetTeamSize(props), 2);
    EXPECT_EQ(TrucoRoom::GetGameLevel(props), GameLevel::BAR);
    const auto& config = VNTools::Profile()->User()->MainConfig;
    EXPECT_EQ(config.GameMode, GameMode::TUTORIAL);
    EXPECT_EQ(config.TrucoMode, TrucoMode::MINEIRO);
}

// The figure is the equipped character's, drawn again when the menu hears another was equipped.
TEST(MenuSceneTest, TheFigureFollowsTheEquippedCharacter) {
    Home h(false);
    auto* figure = h.world.FindObjectOfType<MainCharacterView>()->playerVisuals.Get();
    ASSERT_NE(figure, nullptr);
    auto& prefs = VNTools::Profile()->User()->PreferencesData;
    EXPECT_EQ(figure->playerID, prefs.TruqueiroEquiped);
    // Guards the test itself: if the guest already had 170 equipped, the change below would prove
    // nothing.
    ASSERT_NE(prefs.TruqueiroEquiped, 170);
    // A plain write to the record raises no event, so the figure must still show the old character
    // on the next line.
    prefs.TruqueiroEquiped = 170;
    EXPECT_NE(figure->playerID, 170) << "nothing said yet";
    // No frame runs between this call and the checks, so the listener has to redraw the figure
    // inside Invoke.
    VNTools::ActionEvents()->OnUpdateCharacterMainMenu.Invoke();
    EXPECT_EQ(figure->playerID, 170);
    EXPECT_NE(figure->_Head.Get()->sprite, nullptr) << "its parts load";
}

// A full-screen panel's title shows on the panel, while the title's layer takes no tap meant for a
// popup of that panel; the return button still closes the topmost.
TEST(MenuSceneTest, AScreenShowsItsOwnTitleWhileTheBarKeepsItUnderTheScreen) {
    Home h(true);
    auto& w = h.world;
    w.TapOn("WorldMapOpen");
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/panel_title.png");
    ASSERT_TRUE(w.FindAny("WorldMap"));
    // The title stack has it, and the screen draws it once, in its own header.
    EXPECT_EQ(w.FindAny("TopTitleCenter")->GetComponent<platform::ui::Label>()->text(),
              WorldMapTexts::kTitle);
    EXPECT_TRUE(w.HasText("WorldMapTitle"));
    // The bar's copy lies under the map: neither it nor its return button covers the map's content.
    for (const char* name : {"TopTitleCenter", "TopReturn"}) {
        SCOPED_TRACE(name);
        auto at = w.CenterBox(name, 0);
        auto* hit = platform::ui::Raycaster::RaycastTop(w, {at.x, at.y}).gameObject;
        // Stops here when nothing is hit, since the walk below starts from this object. It climbs
        // the parents, so any descendant of WorldMap counts as the map.
        ASSERT_NE(hit, nullptr);
        bool onMap = false;
        for (auto* go = hit; go; go = go->parent()) onMap = onMap || go->name() == "WorldMap";
        EXPECT_TRUE(onMap) << "the tap goes to " << hit->name();
    }
    // A visible blue button such as HomeRooms passes with more than 0.6 of this colour; below 0.2
    // the return button's fill is hidden.
    EXPECT_LT(w.Share(w.PixelRect("TopReturn"), AppTestWorld::Near(kBlue), 8), 0.2) << "not drawn over the map";
}

#if TRUCO_DEV_TOOLS
TEST(MenuSceneTest, TheTestAdsButtonOpensTheAdsInspector) {
    Home h(false);
    auto inspectors = [&] {
        int n = 0;
        // The comparison adds 1 for an inspector and 0 for other kinds, so other ads on show do
        // not disturb the count.
        for (auto& shown : h.world.Service<platform::ads::AdsService>().Panels())
            n += shown.kind == platform::ads::AdPanelKind::Inspector;
        return n;
    };
    ASSERT_EQ(inspectors(), 0);
    h.world.TapOn("TestAdsButton");
    EXPECT_EQ(inspectors(), 1);
}
#else
// Compiled only without TRUCO_DEV_TOOLS, so a developer build's test run does not cover it.
TEST(MenuSceneTest, APlayersBuildHasNoDeveloperTools) {
    Home h(false);
    for (auto* name : {"DeveloperPanel", "TestAdsButton", "GoMaster", "SettingsMaster"})
        EXPECT_FALSE(h.world.FindAny(name)) << name;
}
#endif

TEST(TutorialButtonTest, OnlyADoneVariantHidesItsBadge) {
    Home h(false);
    auto* records = VNTools::Get<IPlayerRecords>();
    records->SetBoolValue(IPlayerRecords::GameUtilsBool::TutorialMineiro, true);
    // The record is written directly, so each button is told to read it again. Just one flag is
    // set, and the two badges left show that a button follows its own variant's flag.
    for (auto* entry : h.world.FindObjectsOfType<TutorialButton>(true)) entry->CheckTutorial();
    EXPECT_FALSE(h.world.FindAny("TutorialMineiroBadge"));
    EXPECT_TRUE(h.world.FindAny("TutorialPaulistaDirtyBadge"));
    EXPECT_TRUE(h.world.FindAny("TutorialPaulistaCleanBadge"));
}

}  // namespace
