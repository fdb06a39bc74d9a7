/*
 * Matches the room client's outcomes to the callbacks of the requests that caused them, and
 * mirrors the lobby's room list in RoomCache. CreateRoom and JoinRoom queue their callbacks before
 * sending, and a refused request takes its own back out. An outcome empties all three queues,
 * since one request's success rules out its failure, and then runs the callbacks whose owner still
 * lives. List updates change the cache before they are announced, so listeners see the new state.
 */
#include "match/net/NetMatchMaker.h"

#include "platform/engine/Log.h"
#include "platform/rooms/Errors.h"

namespace Varnel::BaseNetworking {

NetMatchMaker::NetMatchMaker(NetConnection& connection) : connection_(connection), client_(connection.client()) {
    client_.AddCallbacks(this);
    disconnectToken_ = connection_.OnDisconnect.Add([this](platform::rooms::DisconnectCause) { RoomCache.clear(); });
}

NetMatchMaker::~NetMatchMaker() {
    connection_.OnDisconnect.Remove(disconnectToken_);
    client_.RemoveCallbacks(this);
}

// An expired weak pointer alone can't tell a destroyed owner from one never given; `owned`
// separates the two, and entries without an owner always run.
bool NetMatchMaker::Alive(const std::weak_ptr<platform::engine::Lifetime>& owner, bool owned) {
    if (!owned) return true;
    auto life = owner.lock();
    return life && life->alive;
}

std::uint64_t NetMatchMaker::Queue(DoneList& list, Done fn, platform::engine::Object* owner) {
    // Ids start at 1, so 0 stands for nothing queued and matches no entry in Unqueue.
    if (!fn) return 0;
    list.push_back({++nextId_, std::move(fn), owner ? owner->Life() : nullptr, owner != nullptr});
    return nextId_;
}

std::uint64_t NetMatchMaker::Queue(FailList& list, Failed fn, platform::engine::Object* owner) {
    if (!fn) return 0;
    list.push_back({++nextId_, std::move(fn), owner ? owner->Life() : nullptr, owner != nullptr});
    return nextId_;
}

void NetMatchMaker::Unqueue(const std::vector<std::uint64_t>& ids) {
    auto drop = [&](auto& list) {
        std::erase_if(list, [&](auto& e) { return std::find(ids.begin(), ids.end(), e.id) != ids.end(); });
    };
    drop(onJoined_);
    drop(onJoinFailed_);
    drop(onCreateFailed_);
}

bool NetMatchMaker::CreateRoom(const std::string& name, const platform::rooms::RoomOptions& options, Done completion,
                               Failed failure, platform::engine::Object* owner) {
    // The completion goes into onJoined_, so it runs once the room is entered, not at
    // OnCreatedRoom. Queuing comes before sending because the outcome can arrive inside the
    // client's call, as it does in offline mode.
    std::vector<std::uint64_t> ids{Queue(onJoined_, std::move(completion), owner),
                                   Queue(onCreateFailed_, std::move(failure), owner)};
    bool sent = client_.CreateRoom(name, options);
    // Callbacks of a refused request could otherwise fire on a later, unrelated outcome.
    if (!sent) Unqueue(ids);
    return sent;
}

bool NetMatchMaker::JoinRoom(const std::string& name, Done completion, Failed failure, platform::engine::Object* owner,
                             const std::string& password) {
    // Braced initialisers are evaluated left to right, so the cache clean-up is queued ahead of
    // the caller's failure, which then sees a list without the dead room. It has no owner and runs
    // even if the caller's owner is gone.
    std::vector<std::uint64_t> ids{
        Queue(onJoinFailed_, [this, name](std::int16_t code, const std::string&) { RemoveInvalidRoom(code, name); },
              nullptr),
        Queue(onJoined_, std::move(completion), owner), Queue(onJoinFailed_, std::move(failure), owner)};
    bool sent = client_.JoinRoom(name, password);
    if (!sent) Unqueue(ids);
    return sent;
}

bool NetMatchMaker::LeaveRoom() { return client_.LeaveRoom(); }

bool NetMatchMaker::InRoom() const { return client_.inRoom(); }
bool NetMatchMaker::IsJoining() const { return client_.isJoining(); }

void NetMatchMaker::RemoveInvalidRoom(std::int16_t code, const std::string& roomName) {
    if (code != static_cast<std::int16_t>(platform::rooms::ErrorCode::RoomDoesNotExist)) return;
    auto it = RoomCache.find(roomName);
    if (it == RoomCache.end()) return;
    // A copy is needed: OnRoomListUpdate erases the cached element that `it` points to.
    auto entry = it->second;
    entry.removedFromList = true;
    OnRoomListUpdate({entry});
}

void NetMatchMaker::OnCreatedRoom() {
    if (auto* room = client_.currentRoom()) OnCreateRoom(*room);
}

void NetMatchMaker::OnJoinedRoom() {
    // Take the lists first: a callback that starts a new request queues for that request.
    auto joined = std::move(onJoined_);
    onJoined_.clear();
    onJoinFailed_.clear();
    onCreateFailed_.clear();
    // Listeners of the event hear of the room before the request's own completion runs.
    if (auto* room = client_.currentRoom()) OnJoinRoom(*room);
    for (auto& e : joined)
        if (Alive(e.owner, e.owned)) e.fn();
}

void NetMatchMaker::OnCreateRoomFailed(std::int16_t code, const std::string& message) {
    auto failed = std::move(onCreateFailed_);
    onJoined_.clear();
    onJoinFailed_.clear();
    onCreateFailed_.clear();
    for (auto& e : failed)
        if (Alive(e.owner, e.owned)) e.fn(code, message);
}

void NetMatchMaker::OnJoinRoomFailed(std::int16_t code, const std::string& message) {
    auto failed = std::move(onJoinFailed_);
    onJoined_.clear();
    onJoinFailed_.clear();
    onCreateFailed_.clear();
    for (auto& e : failed)
        if (Alive(e.owner, e.owned)) e.fn(code, message);
}

void NetMatchMaker::OnLeftRoom() {
    RoomCache.clear();
    OnLeaveRoom();
}

void NetMatchMaker::OnLeftLobby() { platform::engine::Log::Info("I Left the lobby"); }

void NetMatchMaker::OnRoomListUpdate(const std::vector<platform::rooms::RoomInfo>& rooms) {
    for (auto& info : rooms) {
        if (info.removedFromList)
            RoomCache.erase(info.name);
        else
            RoomCache[info.name] = info;
    }
    // The whole update is forwarded, including removals of rooms that were never cached.
    OnUpdateRoomList(rooms);
}

}  // namespace Varnel::BaseNetworking
