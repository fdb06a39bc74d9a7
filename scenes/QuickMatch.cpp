#include "scenes/QuickMatch.h"

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/sceneflow/VNScenes.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/NetPlayerExtensions.h"
#include "match/net/TrucoRoom.h"
#include "match/net/UserData.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"
#include "playerdata/signin/LoginsController.h"

using platform::engine::Log;
using namespace Varnel::Games;

namespace {
constexpr const char* kAppId = "truco";
constexpr const char* kRegion = "sa";
}  // namespace

TrucoMode QuickMatch::Variant() const {
    switch (options.tutorial) {
        case KindOfTutorial::paulistaDirtyTutorial:
            return TrucoMode::PAULISTA_SUJO;
        case KindOfTutorial::paulistaCleanTutorial:
            return TrucoMode::PAULISTA_LIMPO;
        case KindOfTutorial::mineiroTutorial:
            return TrucoMode::MINEIRO;
        default:
            return options.variant;
    }
}

platform::rooms::RoomOptions QuickMatch::RoomOptions() const {
    const auto team = options.teamSize > 1 ? TeamMode::X2 : TeamMode::X1;
    const auto mode = options.tutorial != KindOfTutorial::none ? GameMode::TUTORIAL : options.mode;
    // Offline, as the menu's tutorial entry makes it; online, a manual room.
    return TrucoRoom::CreateOptions(Variant(), mode, team, options.level, false, 0, 0, !Online(), "");
}

void QuickMatch::SaveTutorialChoice() {
    auto* records = VNTools::Get<IPlayerRecords>();
    if (options.tutorial == KindOfTutorial::none) {
        // A tutorial saved earlier must not make this match a tutorial too (its overlay, its trophies).
        if (records && records->GameModeName() == platform::engine::EnumName(GameMode::TUTORIAL))
            records->SetMatchChoice(std::string(platform::engine::EnumName(options.mode)),
                                    records->TrucoModeName());
        return;
    }
    if (!records) {
        Log::Warning("quick match: no player records to keep the tutorial choice");
        return;
    }
    // The match's tutorial overlay reads the saved mode and variant; the first tutorial has none.
    auto variant = options.tutorial == KindOfTutorial::firstTutorial ? TrucoMode::NONE : Variant();
    records->SetMatchChoice(std::string(platform::engine::EnumName(GameMode::TUTORIAL)),
                            std::string(platform::engine::EnumName(variant)));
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
    SaveTutorialChoice();
    if (!Online()) {
        connection.SetIsOffline(true);
        PublishPlayer();
        matchMaker.CreateRoom("Offline", RoomOptions());
        return;
    }
    auto settings = client.settings();
    settings.defaultAddress = options.server;
    settings.regionAddresses.clear();
    // With a backend server the room takes the player as the account its ID token proves: a name
    // claimed as the user id would be refused as another account's.
    if (!options.name.empty() && platform::backend::Backend::Of(world_).onDevice())
        settings.userId = options.name;
    client.Configure(settings);
    connection.OnConnect.Add([this, &matchMaker] { JoinOrCreate(matchMaker); });
    if (!connection.Connect(kAppId, kRegion)) Log::Error("could not connect to {}", options.server);
}

bool QuickMatch::Advance(Varnel::BaseNetworking::NetConnection& connection,
                         Varnel::BaseNetworking::NetMatchMaker& matchMaker) {
    if (begun_) return true;
    auto* flow = VNTools::Scene();
    if (!flow || flow->Loading) return false;
    const auto shown = static_cast<TrucoScene>(world_.scenes().activeScene().index);
    if (shown == TrucoScene::LOGIN && !signingIn_) {
        // The login screen's own new-game entry, as a player's press would.
        if (auto* logins = world_.FindObjectOfType<LoginsController>()) {
            signingIn_ = true;
            Log::Info("quick match: signing in as a guest");
            logins->NewGameButton();
        }
        return false;
    }
    if (shown != TrucoScene::MENU) return false;
    begun_ = true;

    Begin(connection, matchMaker);
    return true;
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
