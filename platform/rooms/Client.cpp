/*
 * Runs the client's state machine: a request checks state_, moves it on where needed and sends a
 * frame, or returns false when the state does not allow it. What the transport reports is only
 * queued in an inbox, tagged with the connection's generation, and waits for the Service call that
 * the frame hook makes. Offline mode uses the same states and callbacks but changes the room
 * directly and calls the targets at once. Property and ownership changes are applied locally
 * without waiting for the server.
 */
#include "platform/rooms/Client.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/TcpTransport.h"

namespace platform::rooms {

using engine::Log;
using proto::Op;

// ---- Client ----

Client::Client(engine::World& world)
    : world_(world), inbox_(std::make_shared<Inbox>()), local_(new Player(*this, true)) {
    hook_ = world_.AddFrameHook(engine::FramePhase::Dispatch, [this] { Service(); });
}

// The hook captures this, so it goes first. Views are not owned and may outlive the client;
// clearing registered_ marks them as no longer in views_.
Client::~Client() {
    world_.RemoveFrameHook(hook_);
    for (auto& [id, view] : views_) view->registered_ = false;
    transport_.reset();
}

// A target removed during a dispatch can be added again at once: its old entry is marked and
// skipped here, and the new one is first called by an Emit that starts later.
void Client::AddCallbacks(ClientCallbacks* target) {
    if (!target) return;
    for (auto& t : targets_)
        if (t.callbacks == target && !t.removed) return;
    targets_.push_back({target, false});
}

// Entries are only marked while an Emit runs, since erasing would shift the indexes it walks; the
// outermost Emit clears them out.
void Client::RemoveCallbacks(ClientCallbacks* target) {
    for (auto& t : targets_)
        if (t.callbacks == target) t.removed = true;
    if (emitting_ == 0) std::erase_if(targets_, [](const Target& t) { return t.removed; });
}

// Stays true while Disconnecting, until the close has been handled. Offline mode sets state_ to
// ConnectedToMaster or InRoom, so offline_ has to be tested first.
bool Client::isConnected() const {
    if (offline_) return false;
    return state_ != ClientState::Disconnected && state_ != ClientState::Connecting;
}

bool Client::isConnectedAndReady() const {
    if (offline_) return false;
    return state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby ||
           state_ == ClientState::InRoom;
}

bool Client::isMasterClient() const {
    return room_ && room_->masterClientActor() == local_->actor_;
}

std::string Client::AddressOf(const std::string& region) const {
    auto it = settings_.regionAddresses.find(region);
    return it == settings_.regionAddresses.end() ? settings_.defaultAddress : it->second;
}

// ---- connection ----

bool Client::Connect(const AppSettings& app) {
    if (offline_) {
        LeaveOfflineRoom(true);
        offline_ = false;
        state_ = ClientState::Disconnected;
    }
    if (state_ != ClientState::Disconnected) return false;
    app_ = app;
    reconnectAttempts_ = 0;
    reconnectAt_.reset();
    StartConnect();
    return true;
}

bool Client::Reconnect() {
    if (!app_) return false;
    return Connect(*app_);
}

void Client::StartConnect() {
    reconnectAt_.reset();
    DropTransport();
    transport_ =
        factory_ ? factory_(world_) : std::make_unique<TcpClientTransport>(world_.queue(), settings_.tcp);
    auto generation = ++generation_;
    opened_ = false;
    refusedCause_.reset();
    state_ = ClientState::Connecting;
    // The events hold no pointer to the client: once it is gone, lock() fails and the event is
    // dropped. The inbox has no mutex, so a transport must raise its events on the thread that
    // runs Service.
    std::weak_ptr<Inbox> weak = inbox_;
    TransportEvents events;
    events.opened = [weak, generation] {
        if (auto in = weak.lock())
            in->items.push_back({generation, Incoming::Kind::Opened, 0, {}, DisconnectCause::None});
    };
    events.frame = [weak, generation](std::uint8_t op, Bytes body) {
        if (auto in = weak.lock())
            in->items.push_back(
                {generation, Incoming::Kind::Frame, op, std::move(body), DisconnectCause::None});
    };
    events.closed = [weak, generation](DisconnectCause cause) {
        if (auto in = weak.lock()) in->items.push_back({generation, Incoming::Kind::Closed, 0, {}, cause});
    };
    transport_->Open(CurrentAddress(), std::move(events));
}

std::string Client::HelloToken() const {
    if (!settings_.idToken) return {};
    // A token would let whoever reads it pose as the player: it goes over TLS or to this machine
    // only. Both hold for every link: a TCP link to a server off this machine is always TLS (see
    // UsesTls), and an in-process transport never leaves it.
    return settings_.idToken();
}

void Client::DropTransport() {
    ++generation_;  // whatever the old transport still delivers is ignored
    transport_.reset();
}

void Client::Disconnect() {
    // Done before the state is looked at, so a call between two attempts, when the state is
    // already Disconnected, still stops the retries.
    reconnectAt_.reset();
    if (offline_) {
        LeaveOfflineRoom(false);
        offline_ = false;
        state_ = ClientState::Disconnected;
        Emit([](ClientCallbacks& c) { c.OnDisconnected(DisconnectCause::ClientRequest); });
        return;
    }
    if (state_ == ClientState::Disconnected || state_ == ClientState::Disconnecting) return;
    state_ = ClientState::Disconnecting;
    // Only starts the close; HandleClosed later sets Disconnected and raises OnDisconnected.
    if (transport_) transport_->Close();
}

bool Client::setOffline(bool offline) {
    if (offline == offline_) return true;
    if (offline) {
        if (state_ != ClientState::Disconnected) {
            Log::Warning("Offline mode can only be switched on while disconnected (state {})",
                         engine::EnumName(state_));
            return false;
        }
        // A retry left over from a lost connection must not start a connection in offline mode.
        reconnectAt_.reset();
        offline_ = true;
        state_ = ClientState::ConnectedToMaster;
        return true;
    }
    LeaveOfflineRoom(true);
    offline_ = false;
    state_ = ClientState::Disconnected;
    return true;
}

// Picks the cause to report in this order: a close the client asked for, a refusal noted earlier,
// then a link that never opened, which becomes ExceptionOnConnect unless the secure link failed.
// Other causes pass through unchanged.
void Client::HandleClosed(DisconnectCause cause) {
    bool requested = state_ == ClientState::Disconnecting;
    if (requested)
        cause = DisconnectCause::ClientRequest;
    else if (refusedCause_)
        cause = *refusedCause_;
    else if (!opened_ && cause != DisconnectCause::SecureLinkFailed)
        cause = DisconnectCause::ExceptionOnConnect;
    DropTransport();
    ResetRoom();
    ForgetRedirect();
    state_ = ClientState::Disconnected;
    bool retry = settings_.autoReconnect && app_ && !requested && cause != DisconnectCause::InvalidAppId &&
                 cause != DisconnectCause::VersionMismatch;
    if (retry) {
        // With the default settings the waits are 1, 2, 4, 8 and 16 s; the sixth would be 32 and
        // is cut to 30. The exponent stops at 30 so that the power stays bounded however many
        // attempts fail.
        double delay =
            std::min(settings_.reconnectMaxDelay,
                     settings_.reconnectFirstDelay * std::pow(2.0, std::min(reconnectAttempts_, 30)));
        ++reconnectAttempts_;
        reconnectAt_ = world_.clock().realtimeSinceStartupAsDouble() + delay;
    }
    // Comes last because a handler may call Connect, which needs the Disconnected state, or
    // Disconnect, which must find the retry already set in order to cancel it.
    Emit([cause](ClientCallbacks& c) { c.OnDisconnected(cause); });
}

// Raises no callback. The local player object and its properties survive, to be sent with the next
// create or join; its room pointer is cleared because the room is gone.
void Client::ResetRoom() {
    room_.reset();
    local_->actor_ = 0;
    local_->room_ = nullptr;
    createdPending_ = false;
}

// ---- lobby and rooms ----

bool Client::JoinLobby() {
    if (offline_ || state_ != ClientState::ConnectedToMaster) return false;
    state_ = ClientState::JoiningLobby;
    SendFrame(proto::MakeEmptyMessage(Op::JoinLobby));
    return true;
}

bool Client::LeaveLobby() {
    if (offline_ || state_ != ClientState::InLobby) return false;
    SendFrame(proto::MakeEmptyMessage(Op::LeaveLobby));
    return true;
}

bool Client::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (offline_) {
        if (room_) return false;
        room_.reset(new Room(*this));
        auto& r = *room_;
        r.offline_ = true;
        r.name_ = name;
        r.maxPlayers_ = options.maxPlayers;
        r.isOpen_ = options.isOpen;
        r.isVisible_ = options.isVisible;
        r.isPrivate_ = !options.password.empty();
        r.deleteNull_ = options.deleteNullProperties;
        r.lobbyKeys_ = options.lobbyKeys;
        r.Apply(options.customRoomProperties);
        // The only player is actor 1 and also the master, so calls aimed at the master run here.
        local_->actor_ = 1;
        local_->room_ = room_.get();
        r.players_[1] = local_;
        r.master_ = 1;
        // Set before the callbacks so that handlers find inRoom() true and can set properties or
        // make calls.
        state_ = ClientState::InRoom;
        Emit([](ClientCallbacks& c) { c.OnCreatedRoom(); });
        Emit([](ClientCallbacks& c) { c.OnJoinedRoom(); });
        return true;
    }
    if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return false;
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    // Kept in full, since a redirect to another server means sending the same request again there.
    request_ = Request{true, name, options, {}};
    SendMessage(Op::CreateRoom, proto::CreateRoom{name, options, local_->props_});
    return true;
}

bool Client::JoinRoom(const std::string& name, const std::string& password) {
    if (offline_) {
        Log::Warning("JoinRoom '{}' is not possible in offline mode", name);
        return false;
    }
    if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return false;
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    request_ = Request{false, name, {}, password};
    SendMessage(Op::JoinRoom, proto::JoinRoom{name, password, local_->props_});
    return true;
}

bool Client::LeaveRoom(bool becomeInactive) {
    if (offline_) {
        if (!room_) return false;
        LeaveOfflineRoom(true);
        state_ = ClientState::ConnectedToMaster;
        Emit([](ClientCallbacks& c) { c.OnConnectedToMaster(); });
        return true;
    }
    if (state_ != ClientState::InRoom) return false;
    state_ = ClientState::Leaving;  // from now on the old room's messages are dropped
    SendMessage(Op::LeaveRoom, proto::LeaveRoom{becomeInactive});
    return true;
}

// Leaves state_ to the caller, because leaving the room and leaving offline mode end in different
// states.
void Client::LeaveOfflineRoom(bool announce) {
    if (!room_) return;
    ResetRoom();
    if (announce) Emit([](ClientCallbacks& c) { c.OnLeftRoom(); });
}

// ---- sending ----

void Client::SendFrame(SharedFrame frame) {
    if (transport_) transport_->Send(std::move(frame));
}

bool Client::Flush() {
    // With no transport there is nothing queued, which counts as flushed.
    return transport_ ? transport_->Flush(settings_.flushLimit) : true;
}

bool Client::SendRoomProps(const Table& changes, std::optional<bool> isOpen, std::optional<bool> isVisible) {
    if (!inRoom()) {
        Log::Warning("Room properties set outside a room");
        return false;
    }
    // Applied at once, without waiting for the server. The message goes out before the callbacks
    // so that anything a handler sends comes after it. A change of isOpen or isVisible alone
    // raises no callback.
    room_->Apply(changes);
    if (isOpen) room_->isOpen_ = *isOpen;
    if (isVisible) room_->isVisible_ = *isVisible;
    if (!room_->offline_) SendMessage(Op::SetRoomProps, proto::SetRoomProps{changes, isOpen, isVisible});
    if (!changes.empty()) Emit([&changes](ClientCallbacks& c) { c.OnRoomPropertiesUpdate(changes); });
    return true;
}

bool Client::SendPlayerProps(const Table& changes) {
    ApplyProps(local_->props_, changes, true);
    if (!inRoom()) return true;  // travels with the next create or join
    if (!room_->offline_) SendMessage(Op::SetPlayerProps, proto::SetPlayerProps{changes});
    Emit([this, &changes](ClientCallbacks& c) { c.OnPlayerPropertiesUpdate(*local_, changes); });
    return true;
}

void Client::RunLocal(NetworkView& view, const std::string& method, const Array& args) {
    // The handler sees the local player as the sender. A call that finds no matching handler is
    // only logged; SendRpc still returns true.
    MessageInfo info{local_.get(), local_->actor_, view.viewId()};
    auto result = view.Invoke(method, args, info);
    if (result == NetworkView::InvokeResult::UnknownMethod)
        Log::Warning("No handler {} on view {}", method, view.viewId());
    else if (result == NetworkView::InvokeResult::BadArguments)
        Log::Warning("Call {} on view {} dropped: arguments do not match the handler", method, view.viewId());
}

bool Client::SendRpc(NetworkView& view, const std::string& method, RpcTarget target, std::int32_t actor,
                     Array args) {
    if (!inRoom()) {
        Log::Warning("Call {} on view {} outside a room reaches nobody", method, view.viewId());
        return false;
    }
    bool online = !room_->offline_;
    bool runHere = false, send = false;
    switch (target) {
        case RpcTarget::All:
            runHere = true;
            send = online;
            break;
        case RpcTarget::Others:
            send = online;
            break;
        case RpcTarget::MasterClient:
            // Either run here or sent, not both.
            runHere = isMasterClient();
            send = !runHere && online;
            break;
        case RpcTarget::Actor:
            if (actor == local_->actor_) {
                runHere = true;
            } else if (room_->player(actor)) {
                send = online;
            } else {
                return false;  // a player no longer known gets nothing
            }
            break;
    }
    // Sent before the local run, so anything the handler sends follows this call everywhere.
    if (send) {
        ByteWriter w;
        proto::BeginFrame(w, Op::Rpc);
        proto::WriteRpc(w, view.viewId(), method, target, actor, args);
        SendFrame(proto::EndFrame(w));
    }
    if (runHere) RunLocal(view, method, args);
    return true;
}

bool Client::SendTransfer(NetworkView& view, std::int32_t actor) {
    if (!inRoom()) return false;
    // Read before owners_ changes, since the callback reports who owned the view until now.
    auto previous = room_->ViewOwner(view.viewId());
    // An actor who is not in the room is not stored: the view's entry is erased instead.
    std::int32_t owner = room_->player(actor) ? actor : 0;
    if (owner == 0)
        room_->owners_.erase(view.viewId());
    else
        room_->owners_[view.viewId()] = owner;
    if (!room_->offline_) SendMessage(Op::TransferOwnership, proto::TransferOwnership{view.viewId(), actor});
    auto* prev = room_->player(previous);
    Emit([&view, prev](ClientCallbacks& c) { c.OnOwnershipTransferred(view, prev); });
    return true;
}

bool Client::SendOwnershipRequest(NetworkView& view) {
    if (!inRoom() || room_->offline_) return false;
    SendMessage(Op::RequestOwnership, proto::RequestOwnership{view.viewId()});
    return true;
}

// ---- views ----

bool Client::RegisterView(NetworkView* view) {
    // emplace keeps an existing entry, so the first view with an id holds it. Registering the same
    // view twice is accepted.
    auto [it, added] = views_.emplace(view->viewId(), view);
    if (!added && it->second != view) {
        Log::Error("Network view id {} is already used by another object", view->viewId());
        return false;
    }
    return true;
}

void Client::UnregisterView(NetworkView* view) {
    auto it = views_.find(view->viewId());
    // A view refused for a duplicate id must not remove the one that holds the id, hence the
    // pointer comparison.
    if (it != views_.end() && it->second == view) views_.erase(it);
}

// The map holds plain pointers, so a view has to be unregistered before it is destroyed; otherwise
// this would return a dangling pointer.
NetworkView* Client::FindView(std::int32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second;
}

}  // namespace platform::rooms
