/*
 * Brings the splash and its dialogs into chosen states, draws them and checks the pixels and
 * texts, saving a picture of each state. Start builds an app world whose prepare function plants
 * the cause, such as a probe to a closed port or a damaged store. Each test then runs frames until
 * the wanted text or message is up and renders before it measures, because the pixel checks read
 * the last drawn picture. Colour shares within a panel's rectangle tell whether that panel is
 * really visible.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/panels/MessageView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/BackendTexts.h"
#include "framework/services/StartupSettings.h"
#include "framework/services/VNDataBase.h"
#include "framework/services/VNErrorNetworkView.h"
#include "platform/engine/GameObject.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/ui/Label.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using namespace platform;
using engine::Color;
using scenes::testing::AppTestWorld;
namespace T = BackendTexts;

// The dialogs' background colour; the share of pixels near it shows whether a panel covers an
// area.
const Color kCream = Color::FromRgb(0xF4F1E8);

// Needs the splash on screen: the status object is used without a null check, so call this only
// while it exists.
std::string Status(AppTestWorld& w) {
    return w.FindAny("Status")->GetComponent<ui::Label>()->text();
}

std::unique_ptr<AppTestWorld> Start(const std::function<void(AppTestWorld&)>& prepare) {
    return std::make_unique<AppTestWorld>(engine::testing::TestWorldSettings{}, prepare);
}

// Looks the panel up again on each call, so it follows the current hub after a reload.
bool MessageShows(const char* header, const char* text) {
    auto* m = VNTools::Messages()->panel.Get();
    return m && m->active && m->_HeaderText->text() == header && m->_DescText->text() == text;
}

TEST(StartupScreens, SplashAtTheDatabaseStep) {
    auto world = Start({});
    ASSERT_TRUE(world->RunUntil([&] { return Status(*world) == T::kCheckDatabase; }, 30));
    // Held at this step for the picture.
    VNTools::Get<VNDataBase>()->StopAllRoutines();
    // No frame runs between stopping the routines and drawing, so the picture shows the database
    // step itself.
    world->Render();
    world->SaveArtifact("splash_database.png");
    EXPECT_TRUE(world->HasText("Status"));
    EXPECT_EQ(Status(*world), T::kCheckDatabase);
}

TEST(StartupScreens, TheProbeAndBackendLoadFailureMessages) {
    struct Row {
        const char* name;
        std::function<void(AppTestWorld&)> prepare;
        const char* text;
        const char* artifact;
    };
    const Row rows[] = {
        {"probe",
         [](AppTestWorld& w) {
             w.Service<StartupSettings>().probeUrl =
                 "http://127.0.0.1:" + std::to_string(http::testing::ClosedPort()) + "/";
         },
         T::kNoNet, "startup_probe_failed.png"},
        {"backend load",
         // A file where the stores' folder belongs: they cannot be opened, however often tried.
         [](AppTestWorld& w) { std::ofstream(w.persistentDataPath() / "backend") << "x"; },
         T::kErrorToLoadBackend, "startup_backend_failed.png"},
        {"damaged data set aside",
         [](AppTestWorld& w) {
             // The folder has to exist first, since an output stream creates a file but not the
             // directories above it.
             std::filesystem::create_directories(w.persistentDataPath() / "backend");
             std::ofstream(w.persistentDataPath() / "backend" / "accounts.sqlite") << "not a store";
         },
         T::kDamagedDataSetAside, "startup_damaged_data.png"},
    };
    for (const auto& row : rows) {
        auto world = Start(row.prepare);
        ASSERT_TRUE(world->RunUntil([&] { return MessageShows(T::kAttention, row.text); }, 40)) << row.name;
        world->RunFor(0.5f);  // the panel's opening settles
        world->Render();
        world->SaveArtifact(row.artifact);
        // The limit stays well below 1 because texts and buttons cover part of the cream
        // background.
        EXPECT_GT(world->Share(world->PixelRect("MessagePanel"), AppTestWorld::Near(kCream)), 0.6)
            << row.name;
        EXPECT_TRUE(world->HasText("MessageHeader")) << row.name;
        EXPECT_TRUE(world->HasText("MessageText")) << row.name;
    }
}

TEST(StartupScreens, TheConnectionErrorPanelAndItsReload) {
    // The chain stops at its probe, so nothing but the reload changes the scene.
    auto world = Start([](AppTestWorld& w) {
        w.Service<StartupSettings>().probeUrl =
            "http://127.0.0.1:" + std::to_string(http::testing::ClosedPort()) + "/";
    });
    world->RunFrames(2);
    auto* view = VNTools::Get<VNErrorNetworkView>();
    ASSERT_NE(view, nullptr);
    // The test opens the view by hand, canvas first and then its connection panel, since the
    // failed probe brings up a message instead.
    view->SetCanvas(true);
    view->SetPanelConnection(true);
    world->Render();
    world->SaveArtifact("error_network.png");
    EXPECT_GT(world->Share(world->PixelRect("ErrorNetworkPanel"), AppTestWorld::Near(kCream)), 0.6);
    EXPECT_TRUE(world->HasText("ErrorNetworkTitle"));

    // Used only to tell the new hub from the old by address; do not read through it after the tap.
    auto* oldHub = VNTools::Instance();
    world->TapOn("ErrorNetworkButton");
    // The hub may be absent for a while during the reload, so a null instance has to count as not
    // ready yet rather than as a new hub.
    ASSERT_TRUE(world->RunUntil([&] { return VNTools::Instance() && VNTools::Instance() != oldHub; }, 30))
        << "the splash reloads with a new hub";
    EXPECT_EQ(world->FindAny("ErrorNetworkPanel"), nullptr) << "hidden again";
}

// The probe's failure message is up when the connection-error panel opens: the message goes, so no
// frame of it shows around the panel; a message opened later takes the panel's place the same way.
TEST(StartupScreens, OneDialogAtATime) {
    auto world = Start([](AppTestWorld& w) {
        w.Service<StartupSettings>().probeUrl =
            "http://127.0.0.1:" + std::to_string(http::testing::ClosedPort()) + "/";
    });
    ASSERT_TRUE(world->RunUntil([&] { return MessageShows(T::kAttention, T::kNoNet); }, 40));
    world->RunFor(0.5f);
    world->Render();
    // Taken while the message is open, because the checks below need its area after it has closed.
    const auto message = world->PixelRect("MessagePanel");
    auto* view = VNTools::Get<VNErrorNetworkView>();
    ASSERT_NE(view, nullptr);
    view->SetCanvas(true);
    view->SetPanelConnection(true);
    world->RunFor(0.5f);
    world->Render();
    world->SaveArtifact("error_network_over_message.png");
    const auto panel = world->PixelRect("ErrorNetworkPanel");
    // y grows downwards, so a smaller y means a higher top edge. Without this the band below would
    // have no height and its check would prove nothing.
    ASSERT_LT(message.y, panel.y) << "the message is the taller panel";
    // The band of the message's frame above the error panel.
    const AppTestWorld::Rect band{message.x, message.y, message.width, panel.y - message.y};
    // With the message's top at 200 and the panel's at 260, the band is 60 pixels high; cream in
    // it would mean that the message still shows behind the panel.
    EXPECT_LT(world->Share(band, AppTestWorld::Near(kCream)), 0.05);
    EXPECT_GT(world->Share(panel, AppTestWorld::Near(kCream)), 0.6);
    EXPECT_FALSE(VNTools::Messages()->panel->active);
    // The closed message must also leave the back button's count, and the error panel does not add
    // to it, so the total is zero with that panel still open.
    EXPECT_EQ(VNTools::BackButton()->TotalOpened(), 0);

    VNTools::Messages()->panel->ShowResult(T::kAttention, T::kNoNet);
    world->RunFor(0.5f);
    world->Render();
    EXPECT_FALSE(view->Showing());
    EXPECT_EQ(world->FindAny("ErrorNetworkPanel"), nullptr);
    // Reuses the first message's rectangle, which fits because the same header and text are shown
    // again.
    EXPECT_GT(world->Share(message, AppTestWorld::Near(kCream)), 0.6);
}

TEST(StartupScreens, TheChristmasSplashOnceTheServerSaysDecember) {
    auto server = std::make_unique<httplib::Server>();
    server->Get("/december", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "Fri, 25 Dec 2026 10:00:00 GMT");
        res.set_content("ok", "text/plain");
    });
    // Declared before the world and so destroyed after it, which keeps the server up as long as
    // the app may still call it.
    http::testing::LoopbackServer loopback(std::move(server));
    auto url = loopback.Url("/december");
    auto world = Start([&](AppTestWorld& w) { w.Service<StartupSettings>().probeUrl = url; });
    // The server's date is known only once the probe has succeeded, so the picture is taken at
    // this step and not earlier.
    ASSERT_TRUE(world->RunUntil([&] { return Status(*world) == T::kConnectionOk; }, 30));
    world->Render();
    world->SaveArtifact("splash_christmas.png");
    // The dark red of the Christmas splash has to fill more than half of the view, which leaves
    // room for the logo, texts and bar.
    EXPECT_GT(world->Share(world->PixelRect("SplashView"), AppTestWorld::Near(Color::FromRgb(0x7A121C))),
              0.5);
}

}  // namespace
