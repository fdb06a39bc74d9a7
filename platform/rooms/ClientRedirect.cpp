/*
 * Moves a pending create or join to another room server when the first one says the room is there.
 * OnRedirect stores the address, the failure that follows makes FollowRedirect reconnect, and
 * ResumeRedirected repeats the request after the new Welcome. The followed flag lets a request
 * move only once.
 */
#include "platform/engine/Log.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/Errors.h"
#include "platform/rooms/ServerAddress.h"

namespace platform::rooms {

using engine::Log;
using proto::Op;

std::string Client::CurrentAddress() const {
    return followedTo_ ? *followedTo_ : AddressOf(app_->fixedRegion);
}

void Client::OnRedirect(const proto::Redirect& m) {
    if (state_ != ClientState::Joining || !request_) return;
    if (!ParseServerAddress(m.address)) {
        Log::Warning("Room client ignored a redirect to a malformed address");
        return;
    }
    redirectTo_ = m.address;
}

bool Client::FollowRedirect(const proto::Failed& m) {
    // Taken out whatever the code is, so an old address cannot serve a later failure.
    auto to = std::exchange(redirectTo_, std::nullopt);
    if (m.code != static_cast<std::int16_t>(ErrorCode::RoomElsewhere) || !to || !request_ ||
        request_->followed)
        return false;
    request_->followed = true;
    Log::Info("Room client goes to the room server {} for room '{}'", *to, request_->name);
    ResetRoom();
    followedTo_ = *to;
    following_ = true;
    StartConnect();
    // ResumeRedirected repeats the request only in this state, so it is set after StartConnect.
    state_ = ClientState::Joining;
    return true;
}

bool Client::ResumeRedirected(const proto::Welcome& m) {
    if (!following_) return false;
    following_ = false;
    // Still true: this Welcome belongs to the redirect and must not be reported as a normal
    // connection.
    if (state_ != ClientState::Joining || !request_) return true;
    playersOnline_ = m.playersOnline;
    reconnectAttempts_ = 0;
    // Not in this server's lobby: a failure here leaves the client connected, out of any lobby.
    stateBeforeJoin_ = ClientState::ConnectedToMaster;
    auto& r = *request_;
    if (r.create)
        SendMessage(Op::CreateRoom, proto::CreateRoom{r.name, r.options, local_->props_});
    else
        SendMessage(Op::JoinRoom, proto::JoinRoom{r.name, r.password, local_->props_});
    return true;
}

void Client::ForgetRedirect() {
    // A new connection starts at the configured server again.
    redirectTo_.reset();
    followedTo_.reset();
    following_ = false;
}

}  // namespace platform::rooms
