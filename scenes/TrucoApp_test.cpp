/*
 * Runs the app in a test world and checks the app scope's bindings, the offline join, the scene
 * registry, the rebuild after a reset, the analytics log and the closing of a message. Every test
 * but the first reaches the LOGIN scene before it acts. Steps that take time are waited for with a
 * limit, so a step that never comes fails the test instead of hanging it. Tests that need the
 * developer panel are built only with TRUCO_DEV_TOOLS.
 */
#include "scenes/TrucoApp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/hub/ResourceService.h"
#include "framework/monetisation/BannerController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/VNBackButton.h"
#include "framework/popup/VNPopup.h"
#include "framework/services/VNAnalytics.h"
#include "framework/settings/VNActionEvents.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/ads/AdsService.h"
#include "platform/anim/Animator.h"
#include "platform/notify/LocalNotifications.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#if TRUCO_DEV_TOOLS
#include "scenes/DeveloperPanel.h"
#endif
#include "scenes/testing/AppTestWorld.h"

namespace {
using namespace platform;
using scenes::testing::AppTestWorld;
using Varnel::BaseNetworking::NetConnection;
using Varnel::BaseNetworking::NetMatchMaker;
using Varnel::Games::TrucoApp;

// No scene is requested here, so what is found comes from building the world and its app scope.
TEST(AppInstaller, BindsTheRoomServicesTheAppRootAndThePatentsLoader) {
    AppTestWorld world;
    auto& app = di::Scopes::Of(world).app();
    auto* connection = app.TryResolve<NetConnection>();
    auto* matchMaker = app.TryResolve<NetMatchMaker>();
    ASSERT_TRUE(connection && matchMaker);
    auto* root = world.FindObjectOfType<TrucoApp>();
    ASSERT_NE(root, nullptr) << "made when the app scope is built";
    // Comparing pointers shows that the root was handed the very instances the container resolves.
    // With second copies it would listen to events that the rest of the app does not raise.
    EXPECT_EQ(root->Connection, connection);
    EXPECT_EQ(root->MatchMaker, matchMaker);
    EXPECT_EQ(root->gameObject().parent(), nullptr) << "on an object of its own";
    // The root sits under the persistent handle and not in a loaded scene, so its subscriptions do
    // not depend on which scene is open.
    EXPECT_EQ(root->gameObject().sceneHandle(), engine::SceneManager::kPersistentHandle);

    using Loader = Varnel::Games::IResourceService<render::Sprite>;
    auto* patents = app.TryResolve<Loader>("Patents");
    ASSERT_NE(patents, nullptr);
    // The base folder is read through the concrete service, so the interface pointer has to be
    // cast first.
    auto* service = dynamic_cast<Varnel::Games::ResourceService<render::Sprite>*>(patents);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->BaseFolder(), "Patents");
    EXPECT_EQ(app.TryResolve<Loader>("Patents"), patents) << "one cached instance";
    EXPECT_EQ(app.TryResolve<Loader>(), nullptr) << "only under its id";
}

#if TRUCO_DEV_TOOLS
// Follows one join from the panel to the running match. The order of the checks matters, because
// the paused queue and the fade can be seen only before the match scene is up.
TEST(TrucoApp, JoiningTheOfflineRoomLoadsTheMatchShellBehindABlackFade) {
    AppTestWorld world;
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    ASSERT_TRUE(world.OpenDeveloperScene());
    auto* banner = VNAds::Banner();
    ASSERT_NE(banner, nullptr);
    int hides = 0;
    // The listener is added before the join, so an event raised during the join itself is counted.
    banner->OnShow.Add([&] { ++hides; });

    auto* panel = world.FindObjectOfType<DeveloperPanel>();
    ASSERT_NE(panel, nullptr);
    panel->JoinOffline();
    auto& client = world.Service<rooms::Client>();
    ASSERT_TRUE(world.RunUntil([&] { return client.inRoom(); }, 5));
    EXPECT_EQ(client.currentRoom()->name(), "Offline");
    // This has to be read before ReachScene below, since the match scene turns the dispatch on
    // again.
    EXPECT_FALSE(client.messageQueueRunning()) << "paused until the match scene is up";
    EXPECT_GT(hides, 0) << "the banner goes";
    auto* flow = VNTools::Scene();
    // The flow already names GAME as its state while the scene is still to be reached; the wait
    // for the scene itself comes further down.
    EXPECT_EQ(flow->State, TrucoScene::GAME);
    EXPECT_EQ(flow->loadingType, LoadingType::fadeLoading);
    world.RunFrames(1);
    EXPECT_TRUE(flow->_BlackFade->gameObject().activeSelf());

    ASSERT_TRUE(world.ReachScene(TrucoScene::GAME));
    world.RunFrames(1);
    EXPECT_TRUE(client.messageQueueRunning()) << "the match shell resumes the dispatch";
    for (auto& shown : world.Service<platform::ads::AdsService>().Panels())
        EXPECT_FALSE(shown.fullScreen()) << "no interstitial without a gate";

    EXPECT_EQ(world.FindObjectOfType<DeveloperPanel>(true), nullptr) << "the tools stay in their scene";
}
#endif

// The developer scene is registered only where its tools are built.
TEST(TrucoApp, TheDeveloperSceneIsRegisteredOnlyInADeveloperBuild) {
    AppTestWorld world;
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    // These four scenes are expected in both builds; MASTER is the one whose presence depends on
    // the build flag.
    for (auto scene : {TrucoScene::SPLASH, TrucoScene::LOGIN, TrucoScene::MENU, TrucoScene::GAME})
        EXPECT_TRUE(world.scenes().IsRegistered(static_cast<int>(scene))) << engine::EnumName(scene);
#if TRUCO_DEV_TOOLS
    EXPECT_TRUE(world.scenes().IsRegistered(static_cast<int>(TrucoScene::MASTER)));
#else
    EXPECT_FALSE(world.scenes().IsRegistered(static_cast<int>(TrucoScene::MASTER)));
#endif
}

// Takes hold of the old services, resets the game, and checks that the old ones are gone, that new
// ones stand in their place and that nothing exists twice.
TEST(TrucoApp, ReloadingTheSplashRebuildsEveryService) {
    AppTestWorld world;
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    // Ref turns false once its object is destroyed. A raw pointer would dangle, and could even
    // equal the address of a new service.
    engine::Ref<VNTools> oldHub(VNTools::Instance());
    engine::Ref<VNScenes> oldScenes(VNTools::Scene());
    engine::Ref<VNBackButton> oldBack(VNTools::BackButton());
    engine::Ref<VNSound> oldSound(VNTools::Sound());
    engine::Ref<VNGameController> oldSettings(VNTools::GameController());
    engine::Ref<VNActionEvents> oldEvents(VNTools::ActionEvents());
    engine::Ref<VNPopup> oldPopup(VNTools::Popup());
    // A Ref that was empty from the start would also read as gone later, so these must be live
    // before the reset.
    ASSERT_TRUE(oldSound && oldSettings && oldEvents && oldPopup);
    VNTools::Scene()->ResetGame();
    // The old hub's end is the signal that the reset has gone through; only then are the other
    // references and the new services looked at.
    ASSERT_TRUE(world.RunUntil([&] { return !oldHub; }, 5));
    EXPECT_FALSE(oldScenes || oldBack || oldSound || oldSettings || oldEvents || oldPopup);
    ASSERT_NE(VNTools::Scene(), nullptr);
    EXPECT_NE(VNTools::BackButton(), nullptr);
    EXPECT_NE(VNTools::Sound(), nullptr);
    EXPECT_NE(VNTools::GameController(), nullptr);
    EXPECT_NE(VNTools::ActionEvents(), nullptr);
    EXPECT_NE(VNTools::Popup(), nullptr);
    // Scene 0 is the splash, the same number the analytics test finds beside SPLASH.
    EXPECT_EQ(world.activeScene(), 0);
    // A count of 2 would mean that an old object outlived the reset or that a new one was made
    // twice.
    EXPECT_EQ(world.FindObjectsOfType<VNTools>(true).size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<VNAds>(true).size(), 1u);
    // The old services' listeners on the world's services went with them.
    EXPECT_EQ(world.Service<notify::LocalNotifications>().OnDue.Count(), 1u);
    auto* banner = VNAds::Banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(VNTools::Get<IBannerAds>(), banner) << "the resizers read the new banner";
    // The new splash starts the app over and hands over to the sign-in shell again.
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    // The frame gives the shell's resizer the chance to subscribe before the listeners are
    // counted.
    world.RunFrames(1);
    EXPECT_GT(banner->OnShow.Count(), 0u) << "the shell's resizer hears the new banner";
}

TEST(TrucoApp, EveryScenesStartAndEndGoToTheAnalyticsLog) {
    AppTestWorld world;
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    world.RunFrames(2);
    ASSERT_NE(VNTools::Analytics(), nullptr);
    // The log holds one JSON object per line. A line that does not parse throws, which fails the
    // test.
    std::ifstream in(world.persistentDataPath() / "analytics.log");
    std::vector<std::string> levels;
    std::string line;
    while (std::getline(in, line)) {
        auto event = nlohmann::json::parse(line);
        std::string name = event.value("name", "");
        // Other events may stand between the scene events, so they are skipped and only the order
        // of starts and ends is compared.
        if (name != "level_start" && name != "level_end") continue;
        // Level 0 with the name SPLASH becomes "level_start 0 SPLASH", so name, number and order
        // are checked in one comparison.
        levels.push_back(name + " " + std::to_string(event["params"]["level"].get<int>()) + " " +
                         event["params"]["level_name"].get<std::string>());
    }
    // SPLASH has ended before LOGIN starts. LOGIN has no end yet because it is still the open
    // scene when the log is read.
    EXPECT_EQ(levels, (std::vector<std::string>{"level_start 0 SPLASH", "level_end 0 SPLASH",
                                                "level_start 1 LOGIN"}));
}

#if TRUCO_DEV_TOOLS
TEST(TrucoApp, ConnectionErrorClosesTheMessageSilently) {
    AppTestWorld world;
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    ASSERT_TRUE(world.OpenDeveloperScene());
    auto* panel = world.FindObjectOfType<DeveloperPanel>();
    ASSERT_NE(panel, nullptr);
    panel->ShowMessage();
    // The back button's count of open panels shows the message: 1 while it is up and 0 once it is
    // closed. Checking the 1 first proves that there was something to close.
    EXPECT_EQ(VNTools::BackButton()->TotalOpened(), 1);
    world.FindObjectOfType<TrucoApp>()->ShowConnectionErrorMessage();
    EXPECT_EQ(VNTools::BackButton()->TotalOpened(), 0);
}
#endif

}  // namespace
