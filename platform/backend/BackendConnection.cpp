/*
 * Keeps a link to a backend server, pairs replies with requests by id and reconnects with a
 * growing delay. Connect makes a new transport for each attempt, and its events lead to Open,
 * OnFrame or OnClosed; Poll starts the next attempt when it is due and releases requests held back
 * by the pace. Each attempt has its own generation number, so events from an earlier transport are
 * dropped, and alive_ tells callbacks whether the connection still exists.
 */
#include "platform/backend/BackendConnection.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/backend/AuthError.h"
#include "platform/backend/BackendProtocol.h"
#include "platform/engine/Log.h"
#include "platform/rooms/PeerText.h"

namespace platform::backend {

using engine::Log;

BackendConnection::BackendConnection(Settings settings) : settings_(std::move(settings)) {}

BackendConnection::~BackendConnection() {
    // Expires first, so an event raised while the transport is being destroyed finds the
    // connection gone and returns.
    alive_.reset();
    transport_.reset();
}

TaskFailure BackendConnection::NetworkFailure() {
    auto code = static_cast<std::int32_t>(AuthError::NetworkRequestFailed);
    return TaskFailure{"network request failed", {TaskError{code, AuthErrorText(code)}}};
}

// Retries depend on the configured clock: without one the time stays at 0 and a positive back-off
// never passes.
double BackendConnection::Now() const {
    return settings_.clock ? settings_.clock() : 0;
}

double BackendConnection::PacingNow() const {
    if (settings_.pacingClock) return settings_.pacingClock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BackendConnection::Start() {
    if (state_ == State::Idle) Connect();
}

void BackendConnection::Poll() {
    if (state_ == State::Waiting && Now() >= retryAt_) Connect();
    if (state_ == State::Open) SendPaced();
}

// A token bucket: each request costs one token, and time refills them up to the burst. At 40 per
// second, an empty bucket gains 4 tokens in 0.1 s, so of five waiting requests four leave and the
// fifth waits for a later call. Fractions carry over.
void BackendConnection::SendPaced() {
    double now = PacingNow();
    tokens_ = std::min(settings_.requestBurst, tokens_ + (now - refilledAt_) * settings_.requestsPerSecond);
    refilledAt_ = now;
    while (!paced_.empty() && tokens_ >= 1) {
        tokens_ -= 1;
        transport_->Send(std::move(paced_.front()));
        paced_.pop_front();
    }
}

void BackendConnection::Connect() {
    // With no way to make a transport, it only looks again after the longest delay.
    if (!settings_.makeTransport) {
        state_ = State::Waiting;
        retryAt_ = Now() + settings_.maxRetryDelay;
        return;
    }
    state_ = State::Connecting;
    // Raised before the old transport is replaced, so whatever that one still reports no longer
    // matches.
    auto generation = ++generation_;
    transport_ = settings_.makeTransport();
    std::weak_ptr<int> alive = alive_;
    rooms::TransportEvents events;
    events.opened = [this, alive, generation] {
        // The weak pointer is tested first because generation_ and state_ belong to the
        // connection, which may be gone.
        if (alive.expired() || generation != generation_ || state_ != State::Connecting) return;
        state_ = State::Open;
        secureLinkFailed_ = false;
        // Each link starts with a full bucket, and the refill time is reset so that the time spent
        // offline is not counted as well. Hello is sent directly and costs no token.
        tokens_ = settings_.requestBurst;
        refilledAt_ = PacingNow();
        paced_.clear();
        // The Welcome is not waited for: requests sent behind the Hello are answered in order, and
        // a refusal closes the link.
        transport_->Send(wire::MakeFrame(wire::kHello, {{"protocol", wire::kProtocolVersion},
                                                        {"appId", settings_.appId},
                                                        {"appVersion", settings_.appVersion}}));
        failures_ = 0;
        if (opened) opened();
    };
    events.frame = [this, alive, generation](std::uint8_t opcode, rooms::Bytes body) {
        if (alive.expired() || generation != generation_) return;
        OnFrame(opcode, body);
    };
    events.closed = [this, alive, generation](rooms::DisconnectCause cause) {
        if (alive.expired() || generation != generation_) return;
        secureLinkFailed_ = cause == rooms::DisconnectCause::SecureLinkFailed;
        OnClosed();
    };
    transport_->Open(settings_.address, std::move(events));
}

void BackendConnection::Drop() {
    if (state_ != State::Open && state_ != State::Connecting) return;
    OnClosed();
}

void BackendConnection::Stop() {
    if (state_ == State::Idle) return;
    bool linked = state_ == State::Open || state_ == State::Connecting;
    if (linked) OnClosed();
    // OnClosed leaves the state at Waiting, so Idle must be set after it; this is what keeps Poll
    // from making another attempt.
    state_ = State::Idle;
}

void BackendConnection::OnClosed() {
    // Done before Close, so a closed event raised by that call is ignored and the loss is handled
    // once.
    ++generation_;
    // The transport may be the caller of this event; it goes away at the next attempt.
    if (transport_) transport_->Close();
    // With the default settings the delays run 0.5, 1, 2, 4, 8, 16 and then 30 s, as 32 exceeds
    // the maximum. The exponent stops at 30 to keep the power bounded however long the server is
    // away.
    double delay =
        std::min(settings_.maxRetryDelay, settings_.firstRetryDelay * std::pow(2.0, std::min(failures_, 30)));
    ++failures_;
    state_ = State::Waiting;
    retryAt_ = Now() + delay;
    // The replies are moved out, with the state already Waiting, because a callback may call back
    // into this object; a Send from there returns false and cannot disturb the loop.
    auto pending = std::move(pending_);
    pending_.clear();
    paced_.clear();
    std::weak_ptr<int> alive = alive_;
    for (auto& [id, reply] : pending) {
        reply(Outcome::Lost, Json(), NetworkFailure());
        // A reply may destroy the connection, after which no member may be touched.
        if (alive.expired()) return;
    }
    if (lost) lost();
}

void BackendConnection::OnFrame(std::uint8_t opcode, const rooms::Bytes& body) {
    if (opcode == wire::kPing) {
        // Goes straight to the transport, so a queue of paced requests cannot delay the keep-alive
        // answer.
        transport_->Send(wire::MakeFrame(wire::kPong, Json::object()));
        return;
    }
    if (opcode == wire::kPong || opcode == wire::kWelcome) return;
    auto message = wire::ParseBody(body);
    if (!message) {
        Log::Warning("backend client: unreadable message from the server; reconnecting");
        return OnClosed();
    }
    if (opcode == wire::kRefuse) {
        // The type is checked first because reading a non-string message as a string would throw.
        // Such a message becomes empty text.
        std::string text =
            message->value("message", Json("")).is_string() ? message->value("message", "") : "";
        Log::Warning("backend client: the server refused the connection: {}", rooms::PeerText(text));
        if (refused) refused(text);
        return;
    }
    if (opcode == wire::kEvent) {
        auto handle = message->find("handle");
        if (handle != message->end() && handle->is_number_unsigned() && event)
            event(handle->get<ListenerHandle>(), *message);
        return;
    }
    if (opcode != wire::kOk && opcode != wire::kFail) return;
    auto id = message->find("id");
    if (id == message->end() || !id->is_number_unsigned()) return;
    auto it = pending_.find(id->get<std::uint64_t>());
    if (it == pending_.end()) return;
    // Taken out of the map before the call, so the callback may send new requests and a second
    // answer with the same id finds nothing.
    Reply reply = std::move(it->second);
    pending_.erase(it);
    if (opcode == wire::kOk) {
        static const Json kNull;
        auto value = message->find("value");
        reply(Outcome::Ok, value != message->end() ? *value : kNull, TaskFailure{});
    } else {
        reply(Outcome::Refused, Json(), wire::DecodeFailure(*message));
    }
}

// The id and op set here replace fields of the same name from the caller, and fields that are not
// an object are replaced by an empty one. Ids keep counting across reconnects.
bool BackendConnection::Send(const std::string& op, Json fields, Reply reply) {
    if (state_ != State::Open || !transport_) return false;
    std::uint64_t id = nextId_++;
    if (!fields.is_object()) fields = Json::object();
    fields["id"] = id;
    fields["op"] = op;
    // Registered before anything is sent, so an answer delivered during the send already finds its
    // callback.
    pending_[id] = std::move(reply);
    paced_.push_back(wire::MakeFrame(wire::kRequest, fields));
    SendPaced();
    return true;
}

}  // namespace platform::backend
