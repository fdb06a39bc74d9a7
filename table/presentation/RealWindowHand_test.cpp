// A quick match in a real window (SDL's dummy video driver, so no display is needed): SDL's own mouse
// events, pumped by the window, play the local player's cards and answers for a whole hand.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/TurnManager.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/GameObject.h"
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
#include "table/presentation/TableScene.h"

namespace Varnel::Games {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;

TEST(RealWindow, SdlMouseEventsPlayAWholeHand) {
    struct DummyDevices {
        DummyDevices() {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        }
        ~DummyDevices() {
            std::filesystem::remove_all(dir);
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        }
        std::filesystem::path dir = platform::engine::testing::TestWorld::MakeTempDir();
    } devices;
    platform::engine::World::Options options;
    options.headless = false;
    options.dataDir = devices.dir;
    options.seed = 4;
    platform::engine::World world(options);
    platform::engine::World::Scope scope(world);
    auto& renderer = world.Service<platform::render::Renderer>();
    if (!renderer.hasWindow()) GTEST_SKIP() << "no window on the dummy video driver";
    world.Service<platform::ui::InputService>();
    world.Service<MatchRandom>().Seed(4);
    auto& client = world.Service<platform::rooms::Client>();
    client.setOffline(true);
    client.CreateRoom("Offline",
                      TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, TeamMode::X1,
                                               GameLevel::BAR, false, 0, 0, false, ""));
    TableScene scene(world, {TrucoMode::PAULISTA_SUJO, 1, KindOfTutorial::none, false});
    auto frame = [&] { world.Frame(1.0f / 30); };
    frame();
    int handsEnded = 0, played = 0;
    scene.turn->OnTurnFinished.Add([&](GameTeam, TurnPoints) { ++handsEnded; });
    scene.turn->OnPlayCard.Add([&](NetTrucoPlayer* seat, int, bool, int, int, GameTeam) {
        if (seat == scene.controls.controller->Player()) ++played;
    });
    scene.room->ForceStart();

    auto shown = [&](const std::string& name) {
        GameObject* found = nullptr;
        scene.canvas->gameObject().Visit([&](GameObject& go) {
            if (!found && go.name() == name && go.activeInHierarchy()) found = &go;
        });
        return found;
    };
    // Window pixels, origin top-left, as SDL reports the mouse.
    auto pixel = [&](GameObject& go) {
        Vector2 c[4];
        go.GetComponent<platform::ui::RectTransform>()->GetWorldCorners(c);
        auto& screen = renderer.screen();
        auto p = screen.CanvasToScreen((c[0] + c[2]) * 0.5f);
        return Vector2{p.x, static_cast<float>(screen.height()) - p.y};
    };
    auto push = [](Uint32 type, Vector2 at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(at.x);
            e.motion.y = static_cast<int>(at.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
        }
        SDL_PushEvent(&e);
    };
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

}  // namespace
}  // namespace Varnel::Games
