/*
 * Runs the app from the splash scene and checks the order, timing and outcome of its start-up
 * steps, both when they succeed and when one fails. A Chain owns one app world and samples the
 * splash's status line and bar while it runs, building a list of distinct steps. The tests run it
 * until a text, message or scene appears, then read texts, percentages and times back from that
 * list. Faults are planted through the probe address, the ads settings or files in the data
 * folder. Tests of a kept session run two worlds in turn on one folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/BackendTexts.h"
#include "playerdata/records/VNProfileController.h"
#include "framework/services/StartupSettings.h"
#include "framework/services/VNAuth.h"
#include "framework/services/VNBackend.h"
#include "framework/time/VNOnlineTime.h"
#include "platform/ads/AdsService.h"
#include "platform/backend/Backend.h"
#include "platform/engine/GameObject.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using namespace platform;
using scenes::testing::AppTestWorld;
namespace T = BackendTexts;

// The splash status line and bar at each change, with the time it was first drawn.
struct Step {
    std::string text;
    int percent;
    // World clock time at which this pair of text and percentage was first seen, not when it was
    // last shown.
    float at;
};

struct Chain {
    std::unique_ptr<AppTestWorld> world;
    std::vector<Step> steps;

    // The probe address is set before prepare runs, so prepare can still replace it, and both
    // happen while the world is being built. Pass a dataDir to let a later Chain find what an
    // earlier one stored.
    explicit Chain(const std::string& probeUrl, const std::function<void(AppTestWorld&)>& prepare = {},
                   std::filesystem::path dataDir = {}) {
        engine::testing::TestWorldSettings settings;
        settings.dataDir = std::move(dataDir);
        world = std::make_unique<AppTestWorld>(settings, [&](AppTestWorld& w) {
            w.Service<StartupSettings>().probeUrl = probeUrl;
            if (prepare) prepare(w);
        });
    }
    // Does nothing when the status line or the bar cannot be found, so scenes without them add no
    // steps and the list keeps what the splash showed.
    void Record() {
        auto* status = world->FindAny("Status");
        auto* bar = world->FindAny("Bar");
        if (!status || !bar) return;
        // Adding 0.5 before the cast rounds to the nearest percent: 0.04 becomes 4.5 and is cut to
        // 4. Without it, a float stored a hair below 0.04 could read as 3.
        Step now{status->GetComponent<ui::Label>()->text(),
                 static_cast<int>(bar->GetComponent<ui::Slider>()->value() * 100 + 0.5f),
                 world->clock().time()};
        // Only a change of text or percentage adds a step, so one text can fill several steps in a
        // row while the bar moves.
        if (steps.empty() || steps.back().text != now.text || steps.back().percent != now.percent)
            steps.push_back(now);
    }
    // Runs until the condition holds, recording every drawn step.
    bool RunUntil(const std::function<bool()>& done, float limit = 60) {
        // Samples once before any frame runs, then again ahead of every check of the condition, so
        // a condition that calls Find already sees the step on screen. Frames run directly on the
        // world, as with RunFor, record nothing.
        Record();
        return world->RunUntil(
            [&] {
                Record();
                return done();
            },
            limit);
    }
    MessageView* Message() const { return VNTools::Messages()->panel.Get(); }
    // The panel has to be active as well as hold both texts, so wording left in a closed panel
    // does not count.
    bool MessageShows(const std::string& header, const std::string& text) const {
        auto* m = Message();
        return m && m->active && m->_HeaderText->text() == header && m->_DescText->text() == text;
    }
    // Joins neighbouring steps that differ only in percentage, except for kConnectionOk, which is
    // listed once per step. Steps of kCheckConnection at 0 %, kConnectionOk at 0 % and
    // kConnectionOk at 1 % give three texts, not two.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& s : steps)
            if (texts.empty() || texts.back() != s.text || s.text == T::kConnectionOk)
                texts.push_back(s.text);
        return texts;
    }
    // Returns the first step with this text, so its percentage and time are those of the text's
    // first appearance. The pointer goes into steps, and recording more steps or clearing the list
    // can leave it dangling, so use it at once.
    const Step* Find(const std::string& text) const {
        for (const auto& s : steps)
            if (s.text == text) return &s;
        return nullptr;
    }
    int scene() const { return world->activeScene(); }
    // The scene number alone is not enough: the scene flow must exist and have finished loading,
    // so a scene still being loaded is not taken as reached.
    bool InScene(TrucoScene target) const {
        auto* flow = VNTools::Scene();
        return world->activeScene() == static_cast<int>(target) && flow && !flow->Loading;
    }
};

// kConnectionOk stands here twice because Texts keeps both of its steps, which differ in
// percentage.
const std::vector<std::string> kSevenTexts = {
    T::kCheckConnection,     T::kConnectionOk,  T::kConnectionOk,   T::kCheckRemoteConfig,
    T::kCheckRemoteConfigOk, T::kCheckDatabase, T::kCheckDatabaseOk};

TEST(StartupChain, AFreshFolderStepsThroughTheSevenTextsToLogin) {
    Chain chain("");
    ASSERT_TRUE(chain.RunUntil([&] { return chain.InScene(TrucoScene::LOGIN); }, 60));
    auto texts = chain.Texts();
    // Drops whatever follows the seventh text, while a shorter list is left as it is and fails the
    // comparison: nine texts are cut to seven, five stay five.
    texts.resize(std::min(texts.size(), kSevenTexts.size()));
    EXPECT_EQ(texts, kSevenTexts);
    ASSERT_NE(chain.Find(T::kCheckRemoteConfig), nullptr);
    EXPECT_EQ(chain.Find(T::kCheckRemoteConfig)->percent, 2) << "+2 % when the fetch starts";
    EXPECT_EQ(chain.Find(T::kCheckDatabaseOk)->percent, 4) << "+4 % when authentication starts";
    auto& prefs = chain.world->prefs();
    EXPECT_EQ(prefs.GetString("AuxNickName"), "Dirozezed");
    EXPECT_EQ(prefs.GetInt("CanChangeName"), 1);
    EXPECT_EQ(prefs.GetInt("AvatarSelected"), 1);
    // Only the key's presence matters here, whatever its value.
    EXPECT_TRUE(prefs.HasKey("TutorialMineiro"));
    EXPECT_TRUE(std::filesystem::exists(chain.world->persistentDataPath() / "remote_config.json"));
}

TEST(StartupChain, AProbeFailureShowsTheConnectionMessageAndStops) {
    auto server = std::make_unique<httplib::Server>();
    // Answers normally apart from a Date header that cannot be parsed, so the date alone makes
    // this probe fail.
    server->Get("/baddate", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "yesterday");
        res.set_content("ok", "text/plain");
    });
    http::testing::LoopbackServer loopback(std::move(server));
    struct Row {
        const char* name;
        std::string url;
        // The longest wait for the message. The stalled request gets 25 because it fails only when
        // the probe gives up, while the other rows fail on an answer or a refused connection.
        float limit;
    };
    const Row rows[] = {
        {"HTTP error", loopback.Url("/status/500"), 5},
        {"no Date", loopback.Url("/status/200"), 5},
        {"bad Date", loopback.Url("/baddate"), 5},
        {"closed port", "http://127.0.0.1:" + std::to_string(http::testing::ClosedPort()) + "/", 5},
        {"time-out", loopback.Url("/stall"), 25},
    };
    for (const auto& row : rows) {
        Chain chain(row.url);
        EXPECT_TRUE(chain.RunUntil([&] { return chain.MessageShows(T::kAttention, T::kNoNet); }, row.limit))
            << row.name;
        // Gives a chain that wrongly carried on the time to leave the splash before the scene is
        // checked.
        chain.world->RunFor(12);
        EXPECT_EQ(chain.Find(T::kConnectionOk), nullptr) << row.name << ": no later step";
        EXPECT_EQ(chain.scene(), static_cast<int>(TrucoScene::SPLASH)) << row.name;
        loopback.Release();
    }
}

TEST(StartupChain, TheAdsWaitEndsWhenTheAdsAreReadyOrAfterTenSeconds) {
    // The ads service's stand-in: its start-up, then the first interstitial's load.
    struct Row {
        const char* name;
        bool initializes;
        float initSeconds, loadSeconds;
        bool loadFails;
        // Start-up and load delays add up, so the first row waits 1 + 1 = 2 s. The other two never
        // get an ad ready and run into the ten-second limit.
        float expectedWait;
    };
    const Row rows[] = {
        {"ready at 2 s", true, 1, 1, false, 2},
        {"never starts", false, 1, 1, false, 10},
        {"started, nothing loads", true, 0.5f, 1, true, 10},
    };
    for (const auto& row : rows) {
        Chain chain("", [&](AppTestWorld& w) {
            ads::AdsSettings s;
            s.initializationCompletes = row.initializes;
            s.initializationDelaySeconds = row.initSeconds;
            s.loadDelaySeconds = row.loadSeconds;
            s.loadFails = row.loadFails;
            w.Service<ads::AdsService>().SetSettings(s);
        });
        ASSERT_TRUE(chain.RunUntil([&] { return chain.Find(T::kCheckRemoteConfig) != nullptr; }, 30))
            << row.name;
        // Measured from the first kConnectionOk step, so the time spent on the probe does not
        // count towards the ads wait.
        float waited = chain.Find(T::kCheckRemoteConfig)->at - chain.Find(T::kConnectionOk)->at;
        EXPECT_NEAR(waited, row.expectedWait, 0.2) << row.name;
    }
}

TEST(StartupChain, UnavailableDependenciesShowTheBackendError) {
    // A file where the backend's folder belongs: its stores cannot open.
    Chain chain("", [](AppTestWorld& w) { std::ofstream(w.persistentDataPath() / "backend") << "x"; });
    ASSERT_TRUE(
        chain.RunUntil([&] { return chain.MessageShows(T::kAttention, T::kErrorToLoadBackend); }, 30));
    // The chain ends at the backend step, so the remote settings' text was never drawn.
    EXPECT_EQ(chain.Find(T::kCheckRemoteConfig), nullptr);
    EXPECT_NE(VNTools::Get<VNBackend>()->dependencyStatus, backend::DependencyStatus::Available);
}

TEST(StartupChain, TheRemoteFetchIsTriedThreeTimesTwoSecondsApart) {
    // A file gone by the time of the fetch is a failed fetch (a damaged one is set aside for the
    // project's values before it, see DamagedDataFolder).
    auto file = [](AppTestWorld& w) { return w.persistentDataPath() / "remote_config.json"; };
    // Waits for the connection step because the file must be there to be removed: remove returns
    // false for a missing file. An ASSERT that fails in here leaves only the lambda, not the test.
    auto removeBeforeTheFetch = [&](Chain& chain) {
        ASSERT_TRUE(chain.RunUntil([&] { return chain.Find(T::kConnectionOk) != nullptr; }, 30));
        ASSERT_TRUE(std::filesystem::remove(file(*chain.world)));
    };
    {
        Chain missing("");
        removeBeforeTheFetch(missing);
        ASSERT_TRUE(missing.RunUntil(
            [&] { return missing.MessageShows(T::kAttention, T::kErrorToLoadBackend); }, 40));
        // Counted from the first drawing of the fetch text. Tries at 0, 2 and 4 s put the message
        // at about 4 s.
        float tried = missing.world->clock().time() - missing.Find(T::kCheckRemoteConfig)->at;
        EXPECT_NEAR(tried, 4, 0.3) << "three tries, two waits of 2 s";
        EXPECT_EQ(missing.Find(T::kCheckRemoteConfigOk), nullptr);
    }
    {
        Chain repaired("");
        removeBeforeTheFetch(repaired);
        ASSERT_TRUE(repaired.RunUntil([&] { return repaired.Find(T::kCheckRemoteConfig) != nullptr; }, 30));
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before the next frame runs.
        std::ofstream(file(*repaired.world)) << R"({"Banner_Game": true})";
        EXPECT_TRUE(repaired.RunUntil([&] { return repaired.InScene(TrucoScene::LOGIN); }, 30))
            << "the second try reads the file put back";
    }
}

TEST(StartupChain, AReloadDuringAStepStartsOverWithFreshServices) {
    Chain chain("");
    ASSERT_TRUE(chain.RunUntil([&] { return chain.Find(T::kConnectionOk) != nullptr; }, 10));
    // Kept only to compare addresses; the reload replaces the service, so never read through it.
    auto* oldAuth = VNTools::Get<VNAuth>();
    VNTools::Scene()->ResetGame();
    // Forgets the first run's steps, so that the first text checked below belongs to the reloaded
    // splash.
    chain.steps.clear();
    ASSERT_TRUE(chain.RunUntil([&] { return chain.InScene(TrucoScene::LOGIN); }, 60));
    EXPECT_NE(VNTools::Get<VNAuth>(), oldAuth);
    auto texts = chain.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), T::kCheckConnection) << "from step 1";
}

TEST(StartupChain, APersistedSessionGoesToTheRecordLoad) {
    // Both worlds use this folder one after the other; the inner blocks destroy the first before
    // the second opens the same data.
    auto dir = engine::testing::TestWorld::MakeTempDir();
    {
        Chain first("", {}, dir);
        ASSERT_TRUE(first.RunUntil([&] { return first.InScene(TrucoScene::LOGIN); }, 60));
        first.world->FindAny("GuestButton")->GetComponent<ui::Button>()->Press();
        ASSERT_TRUE(first.world->ReachScene(TrucoScene::MENU, 30)) << "the guest signs in and the menu opens";
    }
    {
        Chain second("", {}, dir);
        ASSERT_TRUE(second.RunUntil([&] { return second.InScene(TrucoScene::MENU); }, 60));
        EXPECT_EQ(second.Find(T::kCheckDatabaseOk)->percent, 4);
        bool handedOver = false;
        // Searches all steps instead of using Find, which would return only the first step of a
        // text and miss a bar that moved under unchanged wording.
        for (const auto& step : second.steps) handedOver |= step.percent == 5;
        EXPECT_TRUE(handedOver) << "+5 % at the hand-over to the record load";
        ASSERT_NE(VNTools::Profile(), nullptr);
        EXPECT_NE(VNTools::Profile()->User(), nullptr) << "the record load read the player's records";
        EXPECT_TRUE(VNTools::Get<VNOnlineTime>()->timer) << "the presence heartbeat runs";
    }
    std::filesystem::remove_all(dir);
}

#if TRUCO_DEV_TOOLS
// The counterpart of the test above: the same folder that would have led to MENU has to lead to
// LOGIN once the player has signed out.
TEST(StartupChain, SigningOutFromTheDeveloperSceneGoesBackToLoginAndStaysSignedOut) {
    auto dir = engine::testing::TestWorld::MakeTempDir();
    {
        Chain first("", {}, dir);
        ASSERT_TRUE(first.RunUntil([&] { return first.InScene(TrucoScene::LOGIN); }, 60));
        first.world->FindAny("GuestButton")->GetComponent<ui::Button>()->Press();
        ASSERT_TRUE(first.world->ReachScene(TrucoScene::MENU, 30));
        ASSERT_TRUE(first.world->OpenDeveloperScene());
        auto* signOut = first.world->FindAny("SignOut");
        ASSERT_NE(signOut, nullptr);
        signOut->GetComponent<ui::Button>()->Press();
        ASSERT_TRUE(first.world->ReachScene(TrucoScene::LOGIN, 30)) << "signing out shows LOGIN";
    }
    {
        Chain second("", {}, dir);
        ASSERT_TRUE(second.RunUntil([&] { return second.InScene(TrucoScene::LOGIN); }, 60))
            << "no session is left to resume";
    }
    std::filesystem::remove_all(dir);
}
#endif

}  // namespace
