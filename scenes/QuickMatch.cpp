#include "scenes/QuickMatch.h"

#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/NetPlayerExtensions.h"
#include "match/net/TrucoRoom.h"
#include "match/net/UserData.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"

using platform::engine::Log;
using namespace Varnel::Games;

namespace {
constexpr const char* kAppId = "truco";
constexpr const char* kRegion = "sa";
}  // namespace

platform::rooms::RoomOptions QuickMatch::RoomOptions() const {
    const auto team = options.teamSize > 1 ? TeamMode::X2 : TeamMode::X1;
    const auto mode = options.tutorial != KindOfTutorial::none ? GameMode::TUTORIAL : options.mode;
    // Offline, as the menu's tutorial entry makes it; online, a manual room.
    return TrucoRoom::CreateOptions(options.variant, mode, team, options.level, false, 0, 0, !Online(), "");
}

void QuickMatch::PublishPlayer() {
    auto& me = UserData::Local();
    if (!options.name.empty()) me.UserNickName = options.name;
    auto& client = world_.Service<platform::rooms::Client>();
    NetPlayerExtensions::SetPlayerData(client.localPlayer(), me);
}

void QuickMatch::Begin(Varnel::BaseNetworking::NetConnection& connection,
                       Varnel::BaseNetworking::NetMatchMaker& matchMaker) {
    auto& client = world_.Service<platform::rooms::Client>();
    if (!Online()) {
        connection.SetIsOffline(true);
        PublishPlayer();
        matchMaker.CreateRoom("Offline", RoomOptions());
        return;
    }
    auto settings = client.settings();
    settings.defaultAddress = options.server;
    settings.regionAddresses.clear();
    if (!options.name.empty()) settings.userId = options.name;
    client.Configure(settings);
    connection.OnConnect.Add([this, &matchMaker] { JoinOrCreate(matchMaker); });
    if (!connection.Connect(kAppId, kRegion)) Log::Error("could not connect to {}", options.server);
}

void QuickMatch::JoinOrCreate(Varnel::BaseNetworking::NetMatchMaker& matchMaker) {
    // Only the first time the lobby is reached: later returns (a pause's leave) belong to the rejoin.
    if (asked_ || matchMaker.InRoom()) return;
    asked_ = true;
    PublishPlayer();
    auto joined = [this] { Log::Info("in room {}", options.room); };
    auto create = [this, &matchMaker, joined](std::int16_t code, const std::string& message) {
        Log::Info("room {} not joined ({} {}): creating it", options.room, code, message);
        matchMaker.CreateRoom(options.room, RoomOptions(), joined,
                              [this](std::int16_t c, const std::string& m) {
                                  Log::Error("room {} could not be created: {} {}", options.room, c, m);
                              });
    };
    matchMaker.JoinRoom(options.room, joined, create);
}
