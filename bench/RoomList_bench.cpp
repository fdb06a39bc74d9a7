// Frames per second of the lobby's room browser drawn offscreen at the default 540 x 960, with 200
// listed rooms of one to four seated players: scrolling from the first room to the last and back,
// rows recycled on the way (each row coming into view sets up its seats and summary); whole frames
// with drawing on.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "match/net/TrucoRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "menus/LobbyManager.h"
#include "menus/LobbyScreens.h"
#include "menus/LobbyViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Value.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RecyclableScrollRect.h"

namespace {
using namespace platform;
namespace G = Varnel::Games;

constexpr int kRooms = 200;

rooms::RoomInfo ListedRoom(int i) {
    G::SeatTable seats;
    const int players = 1 + i % 4;
    for (int s = 0; s < players; ++s) {
        G::PlayerExternalData seat;
        seat.Name = "Jogador " + std::to_string(s + 1);
        seat.Team = s % 2 == 0 ? G::GameTeam::TEAM_1 : G::GameTeam::TEAM_2;
        seat.SlotIndex = s / 2;
        seat.TruqueiroLevel = 1 + i % 35;
        seat.PlayerId = s + 1;
        seats[s + 1] = seat;
    }
    rooms::RoomInfo r;
    r.name = std::to_string(2000000 + i);
    r.maxPlayers = 4;
    r.playerCount = players;
    r.customProperties = {
        {G::TrucoRoom::TRUCO_MODE, rooms::Value(static_cast<std::int16_t>(G::TrucoMode::MINEIRO))},
        {G::TrucoRoom::GAME_MODE, rooms::Value(static_cast<std::int16_t>(G::GameMode::TROFEU))},
        {G::TrucoRoom::TEAM_SIZE, rooms::Value(std::int16_t{2})},
        {G::TrucoRoom::GAME_LEVEL, rooms::Value(static_cast<std::int16_t>(G::GameLevel::BAR))},
        {G::TrucoRoom::BET_VALUE, rooms::Value(std::int32_t{i % 3 == 0 ? 100 : 0})},
        {G::TrucoRoom::BET_TYPE, rooms::Value(std::int32_t{i % 3 == 0 ? 1 : 0})},
        {G::TrucoRoom::GAME_RUNNING, rooms::Value(static_cast<std::int16_t>(G::PlayerLobbyStatus::WAITING))},
        {G::TrucoRoom::PLAYERS, rooms::Value(G::SeatTableJson::ToJson(seats))}};
    return r;
}

// A player in the lobby of the loopback room server with the browser open on 200 rooms.
struct BrowserWorld {
    G::testing::NetTestBed bed{1};
    engine::GameObject* canvas = nullptr;
    LobbyScreens::Lobby lobby;
    bool ready = false;

    BrowserWorld() {
        if (!bed.ConnectAll()) return;
        bed.With(0, [&] {
            auto& peer = bed[0];
            canvas = peer.world->CreateGameObject("Canvas");
            canvas->AddComponent<ui::Canvas>();
            auto* manager = canvas->AddComponent<LobbyManager>();
            manager->connectOnWake = false;
            manager->Constructor(*peer.connection, *peer.matchMaker);
            lobby = LobbyScreens::BuildLobby(*peer.world, *canvas, manager);
            std::vector<rooms::RoomInfo> rooms;
            for (int i = 0; i < kRooms; ++i) rooms.push_back(ListedRoom(i));
            for (const auto& r : rooms) peer.matchMaker->RoomCache[r.name] = r;
            peer.matchMaker->OnUpdateRoomList(rooms);
            lobby.join->Show();
            lobby.join->Setup(G::TrucoMode::MINEIRO, G::GameMode::TROFEU, G::TeamMode::X2, 1);
        });
        bed.Step(30);
        ready = lobby.join && static_cast<int>(lobby.join->shownRooms().size()) == kRooms;
    }
    ~BrowserWorld() {
        if (canvas) bed.With(0, [&] { bed[0].world->DestroyImmediate(canvas); });
    }
    render::Renderer& renderer() { return bed[0].world->Service<render::Renderer>(); }
};

void BM_RoomListScroll(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    BrowserWorld w;
    if (!w.ready) {
        state.SkipWithError("the browser did not list the rooms");
        return;
    }
    auto& renderer = w.renderer();
    if (renderer.screen().width() != 540 || renderer.screen().height() != 960)
        state.SkipWithError("not the default screen");
    auto& list = *w.lobby.join->_roomList.Get();
    // First to last room in 200 frames (a row coming into view each frame), then back; the room
    // server's frame runs too, so the lobby stays connected.
    float position = 1, step = -1.f / kRooms;
    for (auto _ : state) {
        position += step;
        if (position <= 0 || position >= 1) step = -step;
        w.bed.With(0, [&] { list.setVerticalNormalizedPosition(position); });
        w.bed.Step(1);
    }
    if (!w.lobby.join->noConnection.content->activeSelf()) state.SkipWithError("the lobby lost its server");
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cells"] = list.createdCells();
    state.counters["drawables"] = renderer.stats().drawables;
    state.counters["uiItems"] = renderer.stats().uiItems;
}
BENCHMARK(BM_RoomListScroll)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
