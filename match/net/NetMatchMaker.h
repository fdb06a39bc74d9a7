#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match/net/GenericEvent.h"
#include "match/net/NetConnection.h"
#include "platform/engine/Ref.h"
#include "platform/rooms/ClientCallbacks.h"

namespace Varnel::BaseNetworking {

// Keeps the lobby's room list and creates, joins and leaves rooms with per-request callbacks.
class NetMatchMaker : public platform::rooms::ClientCallbacks {
public:
    using Done = std::function<void()>;
    using Failed = std::function<void(std::int16_t code, const std::string& message)>;

    explicit NetMatchMaker(NetConnection& connection);
    ~NetMatchMaker() override;
    NetMatchMaker(const NetMatchMaker&) = delete;
    NetMatchMaker& operator=(const NetMatchMaker&) = delete;

    GenericEvent<platform::rooms::Room&> OnJoinRoom;
    GenericEvent<const std::vector<platform::rooms::RoomInfo>&> OnUpdateRoomList;
    GenericEvent<platform::rooms::Room&> OnCreateRoom;
    platform::engine::Event<> OnLeaveRoom;
    std::map<std::string, platform::rooms::RoomInfo> RoomCache;

    // Each returns whether the request was sent. The callbacks run with the next outcome; a request
    // the client refuses at once keeps none of them. When `owner` is given and destroyed before the
    // outcome, its callbacks are skipped.
    bool CreateRoom(const std::string& name, const platform::rooms::RoomOptions& options, Done completion = {},
                    Failed failure = {}, platform::engine::Object* owner = nullptr);
    bool JoinRoom(const std::string& name, Done completion = {}, Failed failure = {},
                  platform::engine::Object* owner = nullptr, const std::string& password = {});
    bool LeaveRoom();

    bool InRoom() const;
    bool IsJoining() const;
    bool CanJoinRoom() const { return !InRoom() && !IsJoining(); }
    // A join that failed because the room is gone drops it from the cache and announces it removed.
    void RemoveInvalidRoom(std::int16_t code, const std::string& roomName);

    void OnCreatedRoom() override;
    void OnCreateRoomFailed(std::int16_t code, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnJoinRoomFailed(std::int16_t code, const std::string& message) override;
    void OnLeftRoom() override;
    void OnLeftLobby() override;
    void OnRoomListUpdate(const std::vector<platform::rooms::RoomInfo>& rooms) override;

private:
    template <class F>
    struct Entry {
        std::uint64_t id;
        F fn;
        std::weak_ptr<platform::engine::Lifetime> owner;
        bool owned;
    };
    using DoneList = std::vector<Entry<Done>>;
    using FailList = std::vector<Entry<Failed>>;

    std::uint64_t Queue(DoneList& list, Done fn, platform::engine::Object* owner);
    std::uint64_t Queue(FailList& list, Failed fn, platform::engine::Object* owner);
    void Unqueue(const std::vector<std::uint64_t>& ids);
    static bool Alive(const std::weak_ptr<platform::engine::Lifetime>& owner, bool owned);

    NetConnection& connection_;
    platform::rooms::Client& client_;
    std::uint64_t disconnectToken_ = 0;
    std::uint64_t nextId_ = 0;
    DoneList onJoined_;
    FailList onJoinFailed_;
    FailList onCreateFailed_;
};

}  // namespace Varnel::BaseNetworking
