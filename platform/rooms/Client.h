#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Enum.h"
#include "platform/rooms/ClientCallbacks.h"
#include "platform/rooms/ClientTransport.h"
#include "platform/rooms/NetworkView.h"
#include "platform/rooms/Player.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/Room.h"
#include "platform/rooms/TcpTransport.h"

namespace platform::engine {
class World;
}

namespace platform::rooms {

VN_ENUM(ClientState, std::int32_t, Disconnected = 0, Connecting = 1, ConnectedToMaster = 2, JoiningLobby = 3,
        InLobby = 4, Joining = 5, InRoom = 6, Leaving = 7, Disconnecting = 8)

struct AppSettings {
    std::string appId;
    std::string appVersion = "4.0";
    std::string fixedRegion = "sa";
};

struct ClientSettings {
    // Region -> "host:port"; a region missing here uses `defaultAddress`.
    std::map<std::string, std::string> regionAddresses;
    std::string defaultAddress = "127.0.0.1:5055";
    std::string userId;
    // The account's current ID token, asked for at every Hello; set by the app when its backend is
    // a server, so a room server sharing that backend can prove who the player is. Empty: none sent.
    std::function<std::string()> idToken;
    // After a connection is lost (not asked for, not refused for app id or version) the client
    // connects again after 1, 2, 4 ... seconds, at most `reconnectMaxDelay`.
    bool autoReconnect = true;
    double reconnectFirstDelay = 1;
    double reconnectMaxDelay = 30;
    std::chrono::milliseconds flushLimit{200};
    TcpClientSettings tcp;
};

// The room-service client of one world: connection, lobby, rooms, properties, remote calls and
// ownership, plus the offline mode's local room. Get it with world.Service<Client>(); it services
// itself once per frame in the Dispatch phase, and every callback runs on the main thread.
class Client {
  public:
    explicit Client(engine::World& world);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    engine::World& world() const { return world_; }
    void Configure(ClientSettings settings) { settings_ = std::move(settings); }
    const ClientSettings& settings() const { return settings_; }
    // Default: TCP with `settings().tcp`. Tests give the loopback hub's factory.
    void setTransportFactory(TransportFactory factory) { factory_ = std::move(factory); }

    // Connection. Connect and Reconnect leave the offline mode (and its room) first.
    bool Connect(const AppSettings& app);
    bool Reconnect();
    void Disconnect();
    bool isConnected() const;
    bool isConnectedAndReady() const;
    ClientState state() const { return state_; }
    bool isJoining() const { return state_ == ClientState::Joining; }
    bool inLobby() const { return state_ == ClientState::InLobby; }
    bool inRoom() const { return state_ == ClientState::InRoom && room_ != nullptr; }
    bool offline() const { return offline_; }
    // Only while disconnected; refused (and logged) otherwise.
    bool setOffline(bool offline);
    std::int32_t countOfPlayersOnline() const { return playersOnline_; }

    // Lobby and rooms. Each returns whether the request was sent (or, offline, done).
    bool JoinLobby();
    bool LeaveLobby();
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    bool JoinRoom(const std::string& name, const std::string& password = {});
    bool LeaveRoom(bool becomeInactive = false);

    Room* currentRoom() const { return room_.get(); }
    Player& localPlayer() const { return *local_; }
    bool isMasterClient() const;
    Player* masterClient() const { return room_ ? room_->masterClient() : nullptr; }

    // While false no received message is dispatched; they wait in arrival order and resume at the
    // next Service after it is set again.
    bool messageQueueRunning() const { return queueRunning_; }
    void setMessageQueueRunning(bool running) { queueRunning_ = running; }

    // Dispatches what arrived; the world's Dispatch hook calls it once per frame.
    void Service();
    // Sends everything queued now, waiting a bounded time (used before the app sleeps).
    bool Flush();

    void AddCallbacks(ClientCallbacks* target);
    // Safe during dispatch: the target gets no further callbacks.
    void RemoveCallbacks(ClientCallbacks* target);

    NetworkView* FindView(std::int32_t viewId) const;

  private:
    friend class Room;
    friend class Player;
    friend class NetworkView;

    struct Incoming {
        std::uint64_t generation;
        enum class Kind { Opened, Frame, Closed } kind;
        std::uint8_t opcode = 0;
        Bytes body;
        DisconnectCause cause = DisconnectCause::None;
    };
    struct Inbox {
        std::deque<Incoming> items;
    };
    struct Target {
        ClientCallbacks* callbacks;
        bool removed;
    };

    // Over a snapshot of the count: a callback may add or remove callbacks.
    template <class F>
    void Emit(F&& f) {
        ++emitting_;
        auto count = targets_.size();
        for (std::size_t i = 0; i < count && i < targets_.size(); ++i)
            if (!targets_[i].removed) f(*targets_[i].callbacks);
        if (--emitting_ == 0) std::erase_if(targets_, [](const Target& t) { return t.removed; });
    }
    void StartConnect();
    void DropTransport();
    std::string HelloToken() const;
    void Dispatch(Incoming& in);
    void HandleFrame(proto::Op op, std::span<const std::uint8_t> body);
    void HandleClosed(DisconnectCause cause);
    void OnRoomJoined(const proto::RoomJoined& m);
    void OnPlayerLeft(const proto::PlayerLeft& m);
    void OnRpcEvent(proto::RpcEvent& m);
    void OnOwnership(const proto::OwnershipEvent& m);
    void OnError(const proto::Error& m);
    void LeaveOfflineRoom(bool announce);
    void ResetRoom();
    template <class M>
    void SendMessage(proto::Op op, const M& m) {
        SendFrame(proto::MakeMessage(op, m));
    }
    void SendFrame(SharedFrame frame);
    std::string AddressOf(const std::string& region) const;
    // A create or join whose room is on another server goes there once (ClientRedirect.cpp).
    struct Request {
        bool create = false;
        std::string name;
        RoomOptions options;
        std::string password;
        bool followed = false;  // a second redirect is a failure
    };
    std::string CurrentAddress() const;
    void OnRedirect(const proto::Redirect& m);
    bool FollowRedirect(const proto::Failed& m);
    bool ResumeRedirected(const proto::Welcome& m);
    void ForgetRedirect();

    // Used by Room, Player and NetworkView.
    bool SendRoomProps(const Table& changes, std::optional<bool> isOpen, std::optional<bool> isVisible);
    bool SendPlayerProps(const Table& changes);
    bool SendRpc(NetworkView& view, const std::string& method, RpcTarget target, std::int32_t actor,
                 Array args);
    bool SendTransfer(NetworkView& view, std::int32_t actor);
    bool SendOwnershipRequest(NetworkView& view);
    void RunLocal(NetworkView& view, const std::string& method, const Array& args);
    bool RegisterView(NetworkView* view);
    void UnregisterView(NetworkView* view);

    engine::World& world_;
    std::uint64_t hook_ = 0;
    ClientSettings settings_;
    TransportFactory factory_;
    std::unique_ptr<ClientTransport> transport_;
    std::shared_ptr<Inbox> inbox_;
    std::uint64_t generation_ = 0;
    ClientState state_ = ClientState::Disconnected;
    ClientState stateBeforeJoin_ = ClientState::ConnectedToMaster;
    std::optional<AppSettings> app_;
    bool offline_ = false;
    bool opened_ = false;
    bool createdPending_ = false;
    std::optional<DisconnectCause> refusedCause_;
    bool queueRunning_ = true;
    std::int32_t playersOnline_ = 0;
    std::shared_ptr<Player> local_;
    std::unique_ptr<Room> room_;
    std::map<std::int32_t, NetworkView*> views_;
    std::vector<Target> targets_;
    int emitting_ = 0;
    // Automatic reconnection.
    int reconnectAttempts_ = 0;
    std::optional<double> reconnectAt_;
    std::optional<Request> request_;         // the create or join in flight
    std::optional<std::string> redirectTo_;  // where the server said its room is
    std::optional<std::string> followedTo_;  // the server this connection went to
    bool following_ = false;                 // connecting there to send the request again
};

}  // namespace platform::rooms
