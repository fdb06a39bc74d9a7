#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/sceneflow/VNScenes.h"
#include "platform/di/Scopes.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "platform/ui/InputService.h"
#include "platform/ui/RectTransform.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "playerdata/signin/LoginsController.h"
#include "scenes/AppInstaller.h"
#include "scenes/QuickMatch.h"
#include "scenes/TrucoScenes.h"

namespace scenes::testing {

// The app as the game starts it, headless on the stepped clock and the 540 x 960 screen: the room
// client, the app bindings, the five scenes, and the splash loaded. Helpers read the drawn frame by
// the rectangles of named objects.
class AppTestWorld : public platform::engine::testing::TestWorld {
  public:
    using Pixel = platform::render::Pixel;
    using Rect = platform::render::Rect;

    // `prepare` runs before the splash loads (settings, data folder contents).
    explicit AppTestWorld(Settings settings = {}, const std::function<void(AppTestWorld&)>& prepare = {})
        : TestWorld(std::move(settings)), scope_(*this) {
        if (prepare) prepare(*this);
        Service<platform::rooms::Client>();
        platform::di::Scopes::Of(*this).app().Install<AppInstaller>();
        TrucoScenes::Register(*this);
        scenes().LoadScene(0);
        RunFrames(1);
    }

    int activeScene() { return scenes().activeScene().index; }
    // Runs until `scene` is active and no load is under way.
    bool ReachScene(TrucoScene scene, float limit = 40) {
        return RunUntil(
            [&] {
                auto* flow = VNTools::Scene();
                return activeScene() == static_cast<int>(scene) && flow && !flow->Loading;
            },
            limit);
    }
#if TRUCO_DEV_TOOLS
    // Loads the developer scene straight away (the settings screen's entry in the app) and runs
    // until its fade is gone.
    bool OpenDeveloperScene() {
        auto* flow = VNTools::Scene();
        if (!flow) return false;
        flow->Load(TrucoScene::MASTER, LoadingType::fadeLoading, RemoteConfigEnum::none);
        if (!ReachScene(TrucoScene::MASTER)) return false;
        RunFor(0.5f);
        return true;
    }
#endif
    // Waits for the start-up to end at the sign-in or the menu (signing in as a guest at the
    // former, as the command line's match does), then starts the quick match that QuickMatch's
    // options describe and runs until the GAME scene shows.
    bool BeginQuickMatch(float limit = 60) {
        auto& quick = Service<QuickMatch>();
        auto& app = platform::di::Scopes::Of(*this).app();
        auto& connection = app.Resolve<Varnel::BaseNetworking::NetConnection>();
        auto& matchMaker = app.Resolve<Varnel::BaseNetworking::NetMatchMaker>();
        if (!RunUntil([&] { return quick.Advance(connection, matchMaker); }, limit)) return false;
        return ReachScene(TrucoScene::GAME);
    }
    // From a fresh data folder: waits for the login screen, presses its new-game entry and runs until
    // the new player's records are loaded and the menu shows.
    bool SignInAsGuest(float limit = 60, bool namePrompt = false) {
        if (!RunUntil([&] { return activeScene() == static_cast<int>(TrucoScene::LOGIN); }, limit)) return false;
        auto* logins = FindObjectOfType<LoginsController>();
        if (!logins) return false;
        // A player who has his name: the first-run name prompt, which takes the menu's first visit,
        // has tests of its own (MenuNickName_test).
        if (!namePrompt) prefs().SetInt("CanChangeName", 0);
        logins->NewGameButton();
        return ReachScene(TrucoScene::MENU, limit);
    }
    platform::engine::GameObject* FindAny(const std::string& name) {
        for (auto& root : roots()) {
            platform::engine::GameObject* found = nullptr;
            root->Visit([&](platform::engine::GameObject& go) {
                if (!found && go.name() == name && go.activeInHierarchy()) found = &go;
            });
            if (found) return found;
        }
        return nullptr;
    }

    // A tap at the centre of a named object, then a frame.
    void TapOn(const std::string& name) {
        auto box = CenterBox(name, 0);
        auto& input = Service<platform::ui::InputService>();
        input.PointerDown(0, {box.x, box.y});
        input.PointerUp(0, {box.x, box.y});
        RunFrames(1);
    }
    // The back key pressed for one frame.
    void Back() {
        auto& input = Service<platform::ui::InputService>();
        input.KeyDown(platform::ui::Key::Escape);
        RunFrames(1);
        input.KeyUp(platform::ui::Key::Escape);
        RunFrames(1);
    }

    void Render() {
        RunFrames(1);
        frame = Service<platform::render::Renderer>().ReadFrame();
        ASSERT_TRUE(frame);
    }
    // The pixel rectangle (origin top-left) of a named object's rect transform.
    Rect PixelRect(const std::string& name) {
        auto* object = FindAny(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? PixelRect(*object) : Rect{};
    }
    Rect PixelRect(platform::engine::GameObject& object) {
        auto* rt = object.GetComponent<platform::ui::RectTransform>();
        if (!rt) return {};
        platform::engine::Vector2 c[4];
        rt->GetWorldCorners(c);
        auto& screen = Service<platform::render::Renderer>().screen();
        auto a = screen.CanvasToScreen(c[1]), b = screen.CanvasToScreen(c[3]);
        float h = static_cast<float>(screen.height());
        return {a.x, h - a.y, b.x - a.x, a.y - b.y};
    }
    // A square of `size` pixels around the centre of a named object (also when it is rotated).
    Rect CenterBox(const std::string& name, float size) {
        auto* object = FindAny(name);
        EXPECT_NE(object, nullptr) << name;
        auto* rt = object ? object->GetComponent<platform::ui::RectTransform>() : nullptr;
        if (!rt) return {};
        platform::engine::Vector2 c[4];
        rt->GetWorldCorners(c);
        auto& screen = Service<platform::render::Renderer>().screen();
        auto centre = screen.CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        float h = static_cast<float>(screen.height());
        return {centre.x - size / 2, h - centre.y - size / 2, size, size};
    }
    // The share of the rectangle's pixels (inset by `inset` pixels) that pass `test`.
    double Share(Rect r, const std::function<bool(Pixel)>& test, int inset = 2) {
        int n = 0, pass = 0;
        for (int y = static_cast<int>(r.y) + inset; y < static_cast<int>(r.yMax()) - inset; ++y)
            for (int x = static_cast<int>(r.x) + inset; x < static_cast<int>(r.xMax()) - inset; ++x) {
                if (x < 0 || y < 0 || x >= frame->width() || y >= frame->height()) continue;
                ++n;
                pass += test(frame->GetPixel(x, y));
            }
        return n ? static_cast<double>(pass) / n : 0;
    }
    // Drawn text: some pixels of the area differ clearly from its most common colour.
    bool HasText(const std::string& name) {
        auto r = PixelRect(name);
        Pixel base = frame->GetPixel(static_cast<int>(r.x + 3), static_cast<int>(r.y + 3));
        return Share(r, [&](Pixel p) { return Distance(p, base) > 120; }) > 0.01;
    }
    static int Distance(Pixel a, Pixel b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    static std::function<bool(Pixel)> Near(platform::engine::Color c, int tolerance = 30) {
        Pixel want{static_cast<std::uint8_t>(c.r * 255), static_cast<std::uint8_t>(c.g * 255),
                   static_cast<std::uint8_t>(c.b * 255), 255};
        return [want, tolerance](Pixel p) { return Distance(p, want) <= tolerance; };
    }
    // Keeps the frame in the build tree's artifacts/ for a person to look at.
    void SaveArtifact(const std::string& name) {
        std::filesystem::path dir(TRUCO_ARTIFACTS_DIR);
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string error;
        EXPECT_TRUE(frame->SavePng(dir / name, &error)) << error;
    }

    std::shared_ptr<platform::render::Texture> frame;

  private:
    platform::engine::World::Scope scope_;
};

}  // namespace scenes::testing
