#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/net/GenericEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Random.h"
#include "platform/rooms/RoomOptions.h"
#include "progression/menu/IPlayerRoomController.h"

namespace platform::rooms {
class Room;
}
namespace platform::ui {
class Button;
}
namespace Varnel::BaseNetworking {
class NetConnection;
class NetMatchMaker;
}  // namespace Varnel::BaseNetworking

// The menu's way into a match: publishes the player, runs the quick match (join the first room that
// fits, else make an automatic one), checks once per menu start whether a match was left running
// (rejoin it while the lobby lists it, else book the abandon), and keeps the saved modes right when
// any room is joined. Registered as IPlayerRoomController while it lives.
class PlayerRoomController : public platform::engine::Component, public IPlayerRoomController {
  public:
    static constexpr const char* kNoServer = "Sem conexão com o servidor.";
    static constexpr const char* kNoMatch = "Não foi possível entrar em uma partida. Tente novamente.";
    static constexpr const char* kJoinError = "Erro ao conectar-se à sala. Tente novamente mais tarde!";

    // Optional: without the room services the quick match says there is no connection.
    void Constructor(Varnel::BaseNetworking::NetConnection* connection,
                     Varnel::BaseNetworking::NetMatchMaker* matchMaker);

    // Every quick-match button of the menu: disabled while a search runs.
    std::vector<platform::ui::Button*> _PlayButton;
    // Their clicks start the quick match; off when the buttons' owner calls PlayButton itself.
    bool wirePlayButtons = true;
    // The join list's filter-off toggle was switched on once.
    bool loadOnlyOnce = false;

    void PlayButton() override;
    void JoinRoomSetup() override;
    // The records' public profile as the player property "UserData" (the bot flag is kept).
    void UpdatePlayerLocal();
    void JoinRoom(const std::string& name);
    void CreateRoom();
    void SetGenericMode();
    // Runs once the lobby's first list since this menu started has come in.
    void ReJoinRoom();
    bool RejoinChecked() const { return rejoinChecked_; }
    bool Searching() const { return searching_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void OnJoinedRoom(platform::rooms::Room& room);
    void OnRoomList(const std::vector<platform::rooms::RoomInfo>& rooms);
    // A quick match that cannot go on: the toast, and play can be pressed again.
    void GiveUp(const std::string& text);
    void SetPlayable(bool playable);
    // Once, with the matchmaker the injection gave.
    void Subscribe();

    Varnel::BaseNetworking::NetConnection* connection_ = nullptr;
    Varnel::BaseNetworking::NetMatchMaker* matchMaker_ = nullptr;
    // The automatic rooms' names.
    std::optional<platform::engine::Random> names_;
    Varnel::BaseNetworking::NetMatchMaker* subscribed_ = nullptr;
    Varnel::BaseNetworking::GenericEvent<platform::rooms::Room&>::Token joinToken_ = 0;
    Varnel::BaseNetworking::GenericEvent<const std::vector<platform::rooms::RoomInfo>&>::Token listToken_ = 0;
    bool searching_ = false;
    bool rejoinChecked_ = false;
};
