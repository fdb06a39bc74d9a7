// The table in a real window (SDL's dummy video driver, so no display is needed): SDL's own mouse
// events, pumped by the window, play the local player's cards and answers for a whole hand, and
// reach the HUD of a window turned landscape.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/TurnManager.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/DummyDevices.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/rooms/Client.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputService.h"
#include "platform/ui/RectTransform.h"
#include "table/controls/TrucoPanel.h"
#include "table/controls/UIPlayerController.h"
#include "table/leave/MatchSettingsView.h"
#include "table/presentation/TableScene.h"

namespace Varnel::Games {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;

// A world with a real window on SDL's dummy drivers, in the offline room.
struct DummyWindow {
    static platform::engine::World::Options Options(const platform::engine::testing::DummyDevices& devices) {
        auto options = devices.WindowOptions();
        options.seed = 4;
        return options;
    }
    platform::engine::testing::DummyDevices devices;
    platform::engine::World world{Options(devices)};
    platform::engine::World::Scope scope{world};
};

void OpenOfflineRoom(platform::engine::World& world, int teamSize) {
    world.Service<platform::ui::InputService>();
    world.Service<MatchRandom>().Seed(4);
    auto& client = world.Service<platform::rooms::Client>();
    client.setOffline(true);
    client.CreateRoom("Offline", TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TROFEU,
                                                          teamSize > 1 ? TeamMode::X2 : TeamMode::X1,
                                                          GameLevel::BAR, false, 0, 0, false, ""));
}

// A mouse event as SDL delivers it over the window, at window pixels (origin top-left).
void PushMouse(SDL_Window* over, Uint32 type, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    // SDL maps the position into the letterboxed screen for the events of the renderer's window.
    const Uint32 window = SDL_GetWindowID(over);
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window;
        e.motion.x = static_cast<int>(at.x);
        e.motion.y = static_cast<int>(at.y);
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = window;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
    }
    SDL_PushEvent(&e);
}

GameObject* ShownOn(TableScene& scene, const std::string& name) {
    GameObject* found = nullptr;
    scene.canvas->gameObject().Visit([&](GameObject& go) {
        if (!found && go.name() == name && go.activeInHierarchy()) found = &go;
    });
    return found;
}

// The object's centre in window pixels, origin top-left: the screen's pixels, moved by where the
// screen lies in the window.
Vector2 WindowPixel(platform::render::Renderer& renderer, GameObject& go) {
    Vector2 c[4];
    go.GetComponent<platform::ui::RectTransform>()->GetWorldCorners(c);
    auto& screen = renderer.screen();
    auto p = screen.CanvasToScreen((c[0] + c[2]) * 0.5f);
    const auto box = renderer.viewport();
    return {box.x + p.x, box.y + static_cast<float>(screen.height()) - p.y};
}

TEST(RealWindow, SdlMouseEventsPlayAWholeHand) {
    DummyWindow devices;
    auto& world = devices.world;
    auto& renderer = world.Service<platform::render::Renderer>();
    if (!renderer.hasWindow()) GTEST_SKIP() << "no window on the dummy video driver";
    OpenOfflineRoom(world, 1);
    TableScene scene(world, {TrucoMode::PAULISTA_SUJO, 1, KindOfTutorial::none, false});
    auto frame = [&] { world.Frame(1.0f / 30); };
    frame();
    int handsEnded = 0, played = 0;
    scene.turn->OnTurnFinished.Add([&](GameTeam, TurnPoints) { ++handsEnded; });
    scene.turn->OnPlayCard.Add([&](NetTrucoPlayer* seat, int, bool, int, int, GameTeam) {
        if (seat == scene.controls.controller->Player()) ++played;
    });
    scene.room->ForceStart();

    auto shown = [&](const std::string& name) { return ShownOn(scene, name); };
    auto pixel = [&](GameObject& go) { return WindowPixel(renderer, go); };
    auto push = [&](Uint32 type, Vector2 at) { PushMouse(renderer.window(), type, at); };
    // A drag up from the card's middle, in a few motions.
    auto dragUp = [&](GameObject& go) {
        auto at = pixel(go);
        push(SDL_MOUSEBUTTONDOWN, at);
        frame();
        for (int i = 1; i <= 4; ++i) {
            push(SDL_MOUSEMOTION, {at.x, at.y - 15.0f * i});
            frame();
        }
        push(SDL_MOUSEBUTTONUP, {at.x, at.y - 60});
        frame();
    };
    auto click = [&](GameObject& go) {
        auto at = pixel(go);
        push(SDL_MOUSEBUTTONDOWN, at);
        push(SDL_MOUSEBUTTONUP, at);
        frame();
    };

    for (int i = 0; i < 30 * 600 && handsEnded == 0; ++i) {
        frame();
        auto* ui = scene.controls.controller;
        if (auto* panel = scene.controls.panel; panel && panel->_onRespond) {
            if (auto* accept = shown("AcceptButton")) click(*accept);
            continue;
        }
        if (!ui->MovePending()) continue;
        for (const char* name : {"Card0", "Card1", "Card2"})
            if (auto* card = shown(name)) {
                dragUp(*card);
                break;
            }
    }
    EXPECT_EQ(handsEnded, 1) << "the hand never ended";
    EXPECT_GE(played, 2) << "the local player's cards were played by the mouse";
}

// The game is portrait: a window turned landscape shows the whole portrait screen between black bars,
// the HUD's buttons keep their places on it, and SDL's mouse events still land on them.
TEST(RealWindow, ALandscapeWindowKeepsThePortraitScreenBetweenBars) {
    DummyWindow devices;
    auto& world = devices.world;
    auto& renderer = world.Service<platform::render::Renderer>();
    if (!renderer.hasWindow()) GTEST_SKIP() << "no window on the dummy video driver";
    OpenOfflineRoom(world, 2);
    TableScene scene(world, {TrucoMode::PAULISTA_SUJO, 2, KindOfTutorial::none, false});
    auto frame = [&] { world.Frame(1.0f / 30); };
    frame();
    // Resized as a person drags the window's edge: SDL reports the new size.
    SDL_SetWindowSize(renderer.window(), 960, 540);
    frame();
    frame();
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer.sdl(), &outW, &outH);
    ASSERT_EQ(outW, 960);
    ASSERT_EQ(outH, 540);
    const auto box = renderer.viewport();
    EXPECT_EQ(box, (platform::render::Rect{328, 0, 303, 540}));
    auto& screen = renderer.screen();
    EXPECT_EQ(screen.width(), 303);
    EXPECT_EQ(screen.height(), 540);
    EXPECT_NEAR(screen.canvasSize().x, 1080, 4);
    EXPECT_NEAR(screen.canvasSize().y, 1920, 4);

    scene.room->ForceStart();
    auto* ui = scene.controls.controller;
    for (int i = 0; i < 30 * 60 && !ui->MovePending(); ++i) frame();
    ASSERT_TRUE(ui->MovePending());
    frame();

    // The bars are black, the screen between them is drawn.
    if (auto* surface = SDL_GetWindowSurface(renderer.window()); surface && surface->w == 960) {
        auto pixel = [&](int x, int y) {
            Uint32 value = 0;
            SDL_LockSurface(surface);
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
            SDL_UnlockSurface(surface);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(value, surface->format, &r, &g, &b);
            return r + g + b;
        };
        int barLit = 0, screenLit = 0;
        for (int y = 10; y < 540; y += 40) {
            for (int x : {5, 160, 320, 635, 800, 955}) barLit += pixel(x, y) > 0;
            for (int x : {340, 480, 620}) screenLit += pixel(x, y) > 30;
        }
        EXPECT_EQ(barLit, 0) << "the bars are black";
        EXPECT_GT(screenLit, 20) << "the table is drawn between them";
    }

    // The HUD's buttons lie inside the screen, apart from each other.
    std::vector<std::pair<std::string, platform::render::Rect>> boxes;
    for (const char* name : {"TrucoButton", "GiveUpButton", "ChatRivalOpen", "ChatTeamOpen",
                             "SettingsControl", "LeaveControl", "Card0", "Card1", "Card2"}) {
        auto* go = ShownOn(scene, name);
        ASSERT_TRUE(go) << name;
        Vector2 c[4];
        go->GetComponent<platform::ui::RectTransform>()->GetWorldCorners(c);
        const auto a = screen.CanvasToScreen(c[0]), b = screen.CanvasToScreen(c[2]);
        const platform::render::Rect r{box.x + a.x, box.y + screen.height() - b.y, b.x - a.x, b.y - a.y};
        EXPECT_GE(r.x, box.x - 0.5f) << name;
        EXPECT_LE(r.xMax(), box.xMax() + 0.5f) << name;
        EXPECT_GE(r.y, box.y - 0.5f) << name;
        EXPECT_LE(r.yMax(), box.yMax() + 0.5f) << name;
        for (const auto& [other, o] : boxes)
            EXPECT_TRUE(platform::render::Rect::Intersect(r, o).empty()) << name << " overlaps " << other;
        boxes.emplace_back(name, r);
    }

    // A click on a bar does nothing; one on "TRUCO!" calls truco, one on the settings opens them.
    NetTrucoPlayer* caller = nullptr;
    scene.turn->OnRaiseTruco.Add([&](NetTrucoPlayer* seat, TurnPoints, float) { caller = seat; });
    auto click = [&](Vector2 at) {
        PushMouse(renderer.window(), SDL_MOUSEBUTTONDOWN, at);
        PushMouse(renderer.window(), SDL_MOUSEBUTTONUP, at);
        frame();
    };
    click({100, 270});
    click({900, 500});
    EXPECT_FALSE(caller);
    EXPECT_TRUE(ui->MovePending());
    click(WindowPixel(renderer, *ShownOn(scene, "TrucoButton")));
    for (int i = 0; i < 30 && !caller; ++i) frame();
    EXPECT_EQ(caller, ui->Player()) << "the click on TRUCO! did not call truco";
    EXPECT_FALSE(scene.settings->shown());
    click(WindowPixel(renderer, *ShownOn(scene, "SettingsControl")));
    frame();
    EXPECT_TRUE(scene.settings->shown()) << "the click on the settings did not open them";
}

}  // namespace
}  // namespace Varnel::Games
