#include "platform/rooms/Client.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/TcpTransport.h"

namespace platform::rooms {

using engine::Log;
using proto::Op;

namespace {

// Messages of the room the client is in: held while dispatch is paused, dropped once it left.
bool IsRoomEvent(Op op) {
    switch (op) {
        case Op::PlayerJoined:
        case Op::PlayerLeft:
        case Op::RoomProps:
        case Op::PlayerProps:
        case Op::RpcEvent:
        case Op::Ownership:
        case Op::OwnershipRequested:
        case Op::Error:
            return true;
        default:
            return false;
    }
}

void ApplyProps(Table& props, const Table& changes, bool deleteNull) {
    for (auto& [k, v] : changes) {
        if (deleteNull && v.isNull())
            props.erase(k);
        else
            props.insert_or_assign(k, v);
    }
}

}  // namespace

// ---- Player and Room ----

bool Player::isMasterClient() const {
    return room_ && room_->masterClientActor() == actor_ && actor_ != 0;
}

bool Player::SetCustomProperties(const Table& changes) {
    if (!local_) {
        Log::Warning("Only the local player's properties can be set (actor {})", actor_);
        return false;
    }
    return client_->SendPlayerProps(changes);
}

Player* Room::player(std::int32_t actor) const {
    auto it = players_.find(actor);
    return it == players_.end() ? nullptr : it->second.get();
}

std::int32_t Room::ViewOwner(std::int32_t viewId) const {
    auto it = owners_.find(viewId);
    return it == owners_.end() ? 0 : it->second;
}

void Room::Apply(const Table& changes) {
    ApplyProps(props_, changes, deleteNull_);
}

bool Room::SetCustomProperties(const Table& changes) {
    return client_->SendRoomProps(changes, {}, {});
}
void Room::setOpen(bool open) {
    client_->SendRoomProps({}, open, {});
}
void Room::setVisible(bool visible) {
    client_->SendRoomProps({}, {}, visible);
}

// ---- Client ----

Client::Client(engine::World& world)
    : world_(world), inbox_(std::make_shared<Inbox>()), local_(new Player(*this, true)) {
    hook_ = world_.AddFrameHook(engine::FramePhase::Dispatch, [this] { Service(); });
}

Client::~Client() {
    world_.RemoveFrameHook(hook_);
    for (auto& [id, view] : views_) view->registered_ = false;
    transport_.reset();
}

void Client::AddCallbacks(ClientCallbacks* target) {
    if (!target) return;
    for (auto& t : targets_)
        if (t.callbacks == target && !t.removed) return;
    targets_.push_back({target, false});
}

void Client::RemoveCallbacks(ClientCallbacks* target) {
    for (auto& t : targets_)
        if (t.callbacks == target) t.removed = true;
    if (emitting_ == 0) std::erase_if(targets_, [](const Target& t) { return t.removed; });
}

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
    // The rooms' TCP is plain: a token would let whoever reads it pose as the player, so it only
    // goes to this machine (an in-process transport never leaves it).
    auto address = CurrentAddress();
    if (!factory_ && !IsLoopbackAddress(address)) {
        Log::Warning("The ID token is not sent to the room server {}: plain TCP is only for this machine",
                     address);
        return {};
    }
    return settings_.idToken();
}

void Client::DropTransport() {
    ++generation_;  // whatever the old transport still delivers is ignored
    transport_.reset();
}

void Client::Disconnect() {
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

void Client::HandleClosed(DisconnectCause cause) {
    bool requested = state_ == ClientState::Disconnecting;
    if (requested)
        cause = DisconnectCause::ClientRequest;
    else if (refusedCause_)
        cause = *refusedCause_;
    else if (!opened_)
        cause = DisconnectCause::ExceptionOnConnect;
    DropTransport();
    ResetRoom();
    ForgetRedirect();
    state_ = ClientState::Disconnected;
    bool retry = settings_.autoReconnect && app_ && !requested && cause != DisconnectCause::InvalidAppId &&
                 cause != DisconnectCause::VersionMismatch;
    if (retry) {
        double delay =
            std::min(settings_.reconnectMaxDelay,
                     settings_.reconnectFirstDelay * std::pow(2.0, std::min(reconnectAttempts_, 30)));
        ++reconnectAttempts_;
        reconnectAt_ = world_.clock().realtimeSinceStartupAsDouble() + delay;
    }
    Emit([cause](ClientCallbacks& c) { c.OnDisconnected(cause); });
}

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
        local_->actor_ = 1;
        local_->room_ = room_.get();
        r.players_[1] = local_;
        r.master_ = 1;
        state_ = ClientState::InRoom;
        Emit([](ClientCallbacks& c) { c.OnCreatedRoom(); });
        Emit([](ClientCallbacks& c) { c.OnJoinedRoom(); });
        return true;
    }
    if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return false;
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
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
    return transport_ ? transport_->Flush(settings_.flushLimit) : true;
}

bool Client::SendRoomProps(const Table& changes, std::optional<bool> isOpen, std::optional<bool> isVisible) {
    if (!inRoom()) {
        Log::Warning("Room properties set outside a room");
        return false;
    }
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
    auto previous = room_->ViewOwner(view.viewId());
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
    auto [it, added] = views_.emplace(view->viewId(), view);
    if (!added && it->second != view) {
        Log::Error("Network view id {} is already used by another object", view->viewId());
        return false;
    }
    return true;
}

void Client::UnregisterView(NetworkView* view) {
    auto it = views_.find(view->viewId());
    if (it != views_.end() && it->second == view) views_.erase(it);
}

NetworkView* Client::FindView(std::int32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second;
}

// ---- dispatch ----

void Client::Service() {
    if (reconnectAt_ && state_ == ClientState::Disconnected && !offline_ &&
        world_.clock().realtimeSinceStartupAsDouble() >= *reconnectAt_) {
        Log::Info("Room client reconnecting (attempt {})", reconnectAttempts_);
        StartConnect();
    }
    auto& items = inbox_->items;
    while (!items.empty()) {
        auto& front = items.front();
        if (front.generation != generation_) {
            items.pop_front();
            continue;
        }
        if (front.kind == Incoming::Kind::Frame) {
            auto op = static_cast<Op>(front.opcode);
            if (IsRoomEvent(op) && state_ != ClientState::InRoom) {
                items.pop_front();  // traffic of a room this client has left
                continue;
            }
            if (IsRoomEvent(op) && !queueRunning_) {
                // Held. A lost connection behind the held messages still ends the session now.
                auto closed = std::find_if(items.begin(), items.end(), [this](const Incoming& i) {
                    return i.generation == generation_ && i.kind == Incoming::Kind::Closed;
                });
                if (closed == items.end()) break;
                auto in = std::move(*closed);
                items.clear();
                Dispatch(in);
                break;
            }
        }
        auto in = std::move(front);
        items.pop_front();
        Dispatch(in);
    }
}

void Client::Dispatch(Incoming& in) {
    switch (in.kind) {
        case Incoming::Kind::Opened:
            opened_ = true;
            SendMessage(Op::Hello,
                        proto::HelloWithToken{{proto::kProtocolVersion, app_->appId, app_->appVersion,
                                               app_->fixedRegion, settings_.userId},
                                              HelloToken()});
            if (!following_) Emit([](ClientCallbacks& c) { c.OnConnected(); });
            return;
        case Incoming::Kind::Closed:
            return HandleClosed(in.cause);
        case Incoming::Kind::Frame: {
            auto op = engine::EnumFromInt<Op>(in.opcode);
            if (!op) {
                Log::Warning("Room client dropped a message with unknown opcode {}", in.opcode);
                return;
            }
            try {
                HandleFrame(*op, in.body);
            } catch (const CodecError& e) {
                Log::Warning("Room client dropped a malformed {} message: {}", engine::EnumName(*op),
                             e.what());
            }
            return;
        }
    }
}

void Client::HandleFrame(Op op, std::span<const std::uint8_t> body) {
    switch (op) {
        case Op::Welcome: {
            auto m = proto::DecodeBody<proto::Welcome>(body);
            if (ResumeRedirected(m)) return;
            if (state_ != ClientState::Connecting) return;
            playersOnline_ = m.playersOnline;
            reconnectAttempts_ = 0;
            state_ = ClientState::ConnectedToMaster;
            Emit([](ClientCallbacks& c) { c.OnConnectedToMaster(); });
            return;
        }
        case Op::Refuse: {
            auto m = proto::DecodeBody<proto::Refuse>(body);
            auto cause = engine::EnumFromInt<DisconnectCause>(m.cause);
            refusedCause_ = cause.value_or(DisconnectCause::DisconnectByServer);
            Log::Warning("Room server refused the connection: {}", m.message);
            return;
        }
        case Op::Ping:
            return SendMessage(Op::Pong, proto::DecodeBody<proto::Ping>(body));
        case Op::Pong:
            return;
        case Op::LobbyJoined:
            if (state_ != ClientState::JoiningLobby) return;
            state_ = ClientState::InLobby;
            Emit([](ClientCallbacks& c) { c.OnJoinedLobby(); });
            return;
        case Op::LobbyLeft:
            if (state_ == ClientState::InLobby) state_ = ClientState::ConnectedToMaster;
            Emit([](ClientCallbacks& c) { c.OnLeftLobby(); });
            return;
        case Op::RoomList: {
            auto m = proto::DecodeBody<proto::RoomList>(body);
            playersOnline_ = m.playersOnline;
            if (state_ != ClientState::InLobby && state_ != ClientState::Joining) return;
            Emit([&m](ClientCallbacks& c) { c.OnRoomListUpdate(m.entries); });
            return;
        }
        case Op::Redirect:
            return OnRedirect(proto::DecodeBody<proto::Redirect>(body));
        case Op::RoomCreated:
            createdPending_ = true;
            return;
        case Op::RoomJoined:
            return OnRoomJoined(proto::DecodeBody<proto::RoomJoined>(body));
        case Op::CreateFailed:
        case Op::JoinFailed: {
            auto m = proto::DecodeBody<proto::Failed>(body);
            if (state_ != ClientState::Joining) return;
            if (FollowRedirect(m)) return;
            state_ = stateBeforeJoin_;
            createdPending_ = false;
            if (op == Op::CreateFailed)
                Emit([&m](ClientCallbacks& c) { c.OnCreateRoomFailed(m.code, m.message); });
            else
                Emit([&m](ClientCallbacks& c) { c.OnJoinRoomFailed(m.code, m.message); });
            return;
        }
        case Op::RoomLeft:
            if (!body.empty()) throw CodecError("unexpected body");
            if (state_ != ClientState::Leaving) return;
            ResetRoom();
            state_ = ClientState::ConnectedToMaster;
            Emit([](ClientCallbacks& c) { c.OnLeftRoom(); });
            Emit([](ClientCallbacks& c) { c.OnConnectedToMaster(); });
            return;
        case Op::PlayerJoined: {
            auto m = proto::DecodeBody<proto::PlayerRecord>(body);
            if (m.actor == local_->actor_ || room_->player(m.actor)) return;
            std::shared_ptr<Player> p(new Player(*this, false));
            p->actor_ = m.actor;
            p->userId_ = std::move(m.userId);
            p->props_ = std::move(m.props);
            p->room_ = room_.get();
            room_->players_[p->actor_] = p;
            Emit([&p](ClientCallbacks& c) { c.OnPlayerEnteredRoom(*p); });
            return;
        }
        case Op::PlayerLeft:
            return OnPlayerLeft(proto::DecodeBody<proto::PlayerLeft>(body));
        case Op::RoomProps: {
            auto m = proto::DecodeBody<proto::RoomPropsEvent>(body);
            room_->Apply(m.props);
            if (m.isOpen) room_->isOpen_ = *m.isOpen;
            if (m.isVisible) room_->isVisible_ = *m.isVisible;
            Emit([&m](ClientCallbacks& c) { c.OnRoomPropertiesUpdate(m.props); });
            return;
        }
        case Op::PlayerProps: {
            auto m = proto::DecodeBody<proto::PlayerPropsEvent>(body);
            auto it = room_->players_.find(m.actor);
            if (it == room_->players_.end()) return;
            auto p = it->second;
            ApplyProps(p->props_, m.props, true);
            Emit([&p, &m](ClientCallbacks& c) { c.OnPlayerPropertiesUpdate(*p, m.props); });
            return;
        }
        case Op::RpcEvent: {
            auto m = proto::DecodeBody<proto::RpcEvent>(body);
            return OnRpcEvent(m);
        }
        case Op::Ownership:
            return OnOwnership(proto::DecodeBody<proto::OwnershipEvent>(body));
        case Op::OwnershipRequested: {
            auto m = proto::DecodeBody<proto::OwnershipRequested>(body);
            auto* view = FindView(m.viewId);
            auto* requester = room_->player(m.requester);
            if (view && requester)
                Emit([view, requester](ClientCallbacks& c) { c.OnOwnershipRequest(*view, *requester); });
            return;
        }
        case Op::Error:
            return OnError(proto::DecodeBody<proto::Error>(body));
        default:
            Log::Warning("Room client ignored a {} message", engine::EnumName(op));
            return;
    }
}

void Client::OnRoomJoined(const proto::RoomJoined& m) {
    if (state_ != ClientState::Joining) return;
    room_.reset(new Room(*this));
    auto& r = *room_;
    r.name_ = m.name;
    r.maxPlayers_ = m.maxPlayers;
    r.isOpen_ = m.isOpen;
    r.isVisible_ = m.isVisible;
    r.isPrivate_ = m.isPrivate;
    r.deleteNull_ = m.deleteNullProperties;
    r.lobbyKeys_ = m.lobbyKeys;
    r.props_ = m.props;
    r.master_ = m.masterActor;
    for (auto& [view, owner] : m.viewOwners) r.owners_[view] = owner;
    local_->actor_ = m.localActor;
    local_->room_ = room_.get();
    for (auto& rec : m.players) {
        std::shared_ptr<Player> p =
            rec.actor == m.localActor ? local_ : std::shared_ptr<Player>(new Player(*this, false));
        p->actor_ = rec.actor;
        p->userId_ = rec.userId;
        p->props_ = rec.props;
        p->room_ = room_.get();
        r.players_[rec.actor] = p;
    }
    r.players_[m.localActor] = local_;
    state_ = ClientState::InRoom;
    bool created = std::exchange(createdPending_, false);
    if (created) Emit([](ClientCallbacks& c) { c.OnCreatedRoom(); });
    Emit([](ClientCallbacks& c) { c.OnJoinedRoom(); });
}

void Client::OnPlayerLeft(const proto::PlayerLeft& m) {
    auto it = room_->players_.find(m.actor);
    std::shared_ptr<Player> gone;
    if (it != room_->players_.end() && it->second != local_) {
        gone = it->second;
        room_->players_.erase(it);
        gone->room_ = nullptr;
    }
    if (m.newMaster != 0) room_->master_ = m.newMaster;
    if (gone) Emit([&gone](ClientCallbacks& c) { c.OnPlayerLeftRoom(*gone); });
    if (m.newMaster != 0 && room_) {
        if (auto* master = room_->player(m.newMaster))
            Emit([master](ClientCallbacks& c) { c.OnMasterClientSwitched(*master); });
    }
}

void Client::OnRpcEvent(proto::RpcEvent& m) {
    auto* view = FindView(m.viewId);
    if (!view) {
        Log::Warning("Call {} for unknown view {} dropped", m.method, m.viewId);
        return;
    }
    MessageInfo info{room_->player(m.sender), m.sender, m.viewId};
    auto result = view->Invoke(m.method, m.args, info);
    if (result == NetworkView::InvokeResult::UnknownMethod)
        Log::Warning("No handler {} on view {}", m.method, m.viewId);
    else if (result == NetworkView::InvokeResult::BadArguments)
        Log::Warning("Call {} on view {} from actor {} dropped: arguments do not match the handler", m.method,
                     m.viewId, m.sender);
}

void Client::OnOwnership(const proto::OwnershipEvent& m) {
    if (m.newOwner == 0)
        room_->owners_.erase(m.viewId);
    else
        room_->owners_[m.viewId] = m.newOwner;
    auto* view = FindView(m.viewId);
    if (!view) return;
    auto* prev = room_->player(m.previousOwner);
    Emit([view, prev](ClientCallbacks& c) { c.OnOwnershipTransferred(*view, prev); });
}

void Client::OnError(const proto::Error& m) {
    Log::Warning("Room server refused {}: {} ({})", engine::EnumName(m.op), m.message, m.code);
    switch (m.op) {
        case Op::SetRoomProps:
            room_->Apply(m.restore);
            if (m.isOpen) room_->isOpen_ = *m.isOpen;
            if (m.isVisible) room_->isVisible_ = *m.isVisible;
            if (!m.restore.empty()) Emit([&m](ClientCallbacks& c) { c.OnRoomPropertiesUpdate(m.restore); });
            return;
        case Op::SetPlayerProps:
            ApplyProps(local_->props_, m.restore, true);
            if (!m.restore.empty())
                Emit([this, &m](ClientCallbacks& c) { c.OnPlayerPropertiesUpdate(*local_, m.restore); });
            return;
        case Op::TransferOwnership: {
            auto current = room_->ViewOwner(m.viewId);
            if (current == m.owner) return;
            if (m.owner == 0)
                room_->owners_.erase(m.viewId);
            else
                room_->owners_[m.viewId] = m.owner;
            if (auto* view = FindView(m.viewId)) {
                auto* prev = room_->player(current);
                Emit([view, prev](ClientCallbacks& c) { c.OnOwnershipTransferred(*view, prev); });
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace platform::rooms
