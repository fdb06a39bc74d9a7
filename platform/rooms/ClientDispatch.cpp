/*
 * Takes what the transport queued for a room client and turns it into state changes and callbacks.
 * Service starts a due reconnection, then passes messages in arrival order to Dispatch, which
 * gives frames to HandleFrame, where the body is decoded and the room, players and client state
 * are updated. Much depends on state_: a reply that no longer fits the current state is ignored,
 * and room events count only while the client is in a room. Callbacks about a change run after the
 * model holds it, so a target can read the new values from the client.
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
namespace {

// Messages of the room the client is in: held while dispatch is paused, dropped once it left.
bool IsRoomEvent(Op op) {
    // RoomJoined and RoomLeft are not in this list because they arrive while the client is Joining
    // or Leaving. Listed here, Service would drop them, since it lets room events pass only in the
    // InRoom state.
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

}  // namespace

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
        // A message stamped with another generation belongs to an earlier connection and must not
        // touch the present one.
        if (front.generation != generation_) {
            items.pop_front();
            continue;
        }
        if (front.kind == Incoming::Kind::Frame) {
            auto op = static_cast<Op>(front.opcode);
            // Tested for each message just before its dispatch, so when an earlier one in this
            // loop ends the room, the events behind it are dropped. The handlers for room events
            // rely on this and use room_ without a null check.
            if (IsRoomEvent(op) && state_ != ClientState::InRoom) {
                items.pop_front();  // traffic of a room this client has left
                continue;
            }
            if (IsRoomEvent(op) && !queueRunning_) {
                // Held. A lost connection behind the held messages still ends the session now.
                auto closed = std::find_if(items.begin(), items.end(), [this](const Incoming& i) {
                    return i.generation == generation_ && i.kind == Incoming::Kind::Closed;
                });
                // Stops the whole loop instead of skipping one message, so everything behind the
                // held event waits too and the arrival order survives the pause.
                if (closed == items.end()) break;
                // Moved out first, because clear() destroys the element that the iterator points
                // to. The held messages go with it, as their session is over.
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
            // Sent on every opening, with the token fetched at that moment, so a reconnection does
            // not repeat the token of the connection before it.
            SendMessage(Op::Hello,
                        proto::HelloWithToken{{proto::kProtocolVersion, app_->appId, app_->appVersion,
                                               app_->fixedRegion, settings_.userId},
                                              HelloToken()});
            // While a redirect is followed the callbacks are not told of the second connection; to
            // them the join is still under way.
            if (!following_) Emit([](ClientCallbacks& c) { c.OnConnected(); });
            return;
        case Incoming::Kind::Closed:
            return HandleClosed(in.cause);
        case Incoming::Kind::Frame: {
            // Service only casts the opcode, and an unknown one counts there as no room event, so
            // this is where it is caught.
            auto op = engine::EnumFromInt<Op>(in.opcode);
            if (!op) {
                Log::Warning("Room client dropped a message with unknown opcode {}", in.opcode);
                return;
            }
            // Handlers decode the body before they change anything, so a malformed message costs
            // only itself: the model stays as it was and the connection goes on.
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
            // Must come before the state check. A client that follows a redirect is in the Joining
            // state, so the check would discard this Welcome and the request would not be sent
            // again.
            if (ResumeRedirected(m)) return;
            if (state_ != ClientState::Connecting) return;
            playersOnline_ = m.playersOnline;
            // Reset on Welcome and not when the link opens, so a server that accepts the link and
            // then refuses the client does not restart the count.
            reconnectAttempts_ = 0;
            state_ = ClientState::ConnectedToMaster;
            Emit([](ClientCallbacks& c) { c.OnConnectedToMaster(); });
            return;
        }
        case Op::Refuse: {
            auto m = proto::DecodeBody<proto::Refuse>(body);
            // Only recorded here; the state does not change until the link closes. A number that
            // matches no known cause becomes DisconnectByServer.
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
            // Stored before the state check, so the count stays current even when the list itself
            // is not passed on.
            playersOnline_ = m.playersOnline;
            if (state_ != ClientState::InLobby && state_ != ClientState::Joining) return;
            Emit([&m](ClientCallbacks& c) { c.OnRoomListUpdate(m.entries); });
            return;
        }
        case Op::Redirect:
            return OnRedirect(proto::DecodeBody<proto::Redirect>(body));
        case Op::RoomCreated:
            // Only remembered, since no room exists yet. OnRoomJoined uses it to report the
            // creation just before the join.
            createdPending_ = true;
            return;
        case Op::RoomJoined:
            return OnRoomJoined(proto::DecodeBody<proto::RoomJoined>(body));
        case Op::CreateFailed:
        case Op::JoinFailed: {
            auto m = proto::DecodeBody<proto::Failed>(body);
            if (state_ != ClientState::Joining) return;
            // If the failure only points to another server, the attempt goes on there and no
            // failure is reported.
            if (FollowRedirect(m)) return;
            // Back to where the join began, for example the lobby.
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
            // Ignores the local player and anyone already known, so a repeated message neither
            // replaces a Player object nor reports a second entry.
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
            // An absent flag means no change, which differs from a flag sent as false.
            if (m.isOpen) room_->isOpen_ = *m.isOpen;
            if (m.isVisible) room_->isVisible_ = *m.isVisible;
            Emit([&m](ClientCallbacks& c) { c.OnRoomPropertiesUpdate(m.props); });
            return;
        }
        case Op::PlayerProps: {
            auto m = proto::DecodeBody<proto::PlayerPropsEvent>(body);
            auto it = room_->players_.find(m.actor);
            if (it == room_->players_.end()) return;
            // A copy of the shared pointer keeps the player alive if a callback leaves the room
            // and the map goes away.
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
    // A late answer must not put a client into a room it no longer waits for.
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
        // The local player keeps its one object through every room, so references to it held
        // outside stay good; the others get new objects.
        std::shared_ptr<Player> p =
            rec.actor == m.localActor ? local_ : std::shared_ptr<Player>(new Player(*this, false));
        p->actor_ = rec.actor;
        p->userId_ = rec.userId;
        p->props_ = rec.props;
        p->room_ = room_.get();
        r.players_[rec.actor] = p;
    }
    // Covers a snapshot without a record for the local player. If there was one, this stores the
    // same object again.
    r.players_[m.localActor] = local_;
    state_ = ClientState::InRoom;
    // Reads and clears the flag in one step, so the next plain join does not report a creation.
    bool created = std::exchange(createdPending_, false);
    if (created) Emit([](ClientCallbacks& c) { c.OnCreatedRoom(); });
    Emit([](ClientCallbacks& c) { c.OnJoinedRoom(); });
}

void Client::OnPlayerLeft(const proto::PlayerLeft& m) {
    auto it = room_->players_.find(m.actor);
    // Keeps the player alive for the callback after the map entry is erased.
    std::shared_ptr<Player> gone;
    if (it != room_->players_.end() && it->second != local_) {
        gone = it->second;
        room_->players_.erase(it);
        gone->room_ = nullptr;
    }
    // Zero means the master stays. The new one is stored before OnPlayerLeftRoom runs, so that
    // callback already sees it: if actor 1 leaves and 2 takes over, the order is "player left 1",
    // then "master is 2", with 2 in place for both.
    if (m.newMaster != 0) room_->master_ = m.newMaster;
    if (gone) Emit([&gone](ClientCallbacks& c) { c.OnPlayerLeftRoom(*gone); });
    // Tests room_ again because a callback for the leaving player may itself have ended the room.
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
    // The sender pointer is null when that actor is not in the room; the plain actor number is
    // still there for the handler.
    MessageInfo info{room_->player(m.sender), m.sender, m.viewId};
    auto result = view->Invoke(m.method, m.args, info);
    if (result == NetworkView::InvokeResult::UnknownMethod)
        Log::Warning("No handler {} on view {}", m.method, m.viewId);
    else if (result == NetworkView::InvokeResult::BadArguments)
        Log::Warning("Call {} on view {} from actor {} dropped: arguments do not match the handler", m.method,
                     m.viewId, m.sender);
}

void Client::OnOwnership(const proto::OwnershipEvent& m) {
    // Owner 0 means nobody and is kept as a missing entry. The map changes even if no view with
    // this id exists here.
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
            // The client applied its change before the server answered, so a refusal carries the
            // values to put back. If "state" went from 1 to 7 locally, restore brings back the 1.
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
            // Read before the map changes, because it becomes the previous owner in the callback.
            // With view 10 given locally to actor 2 and the server answering owner 0, the entry is
            // erased and actor 2 is reported as previous.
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
