#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/backend/Database.h"
#include "platform/backend/Task.h"
#include "platform/rooms/ClientTransport.h"

namespace platform::backend {

struct BackendConnectionSettings {
    std::string address;  // "host:port"
    std::string appId = "truco";
    std::string appVersion = "1";
    std::function<std::unique_ptr<rooms::ClientTransport>()> makeTransport;
    std::function<double()> clock;  // seconds on the game's clock
    double firstRetryDelay = 0.5;   // doubled after each failed attempt, up to the maximum
    double maxRetryDelay = 30;
    // Requests leave at most at this pace, below the server's default limit, so that a busy
    // client is slowed here instead of being refused there. The server counts in real time
    // whatever the game's clock does, so the pace does too.
    std::function<double()> pacingClock;  // seconds; empty: the steady clock
    double requestsPerSecond = 40;
    double requestBurst = 80;
};

// The app's link to a backend server: opens with Hello, answers the server's keep-alive, matches
// each reply to its request, and reconnects with back-off after a loss. Runs on the main thread;
// every callback comes from the transport's events or from Poll.
class BackendConnection {
  public:
    using Settings = BackendConnectionSettings;
    // Exactly once per request: the answer, the server's refusal, or the link dropped first.
    enum class Outcome { Ok, Refused, Lost };
    using Reply = std::function<void(Outcome outcome, const Json& value, const TaskFailure& failure)>;
    enum class State { Idle, Connecting, Open, Waiting };

    explicit BackendConnection(Settings settings);
    ~BackendConnection();
    BackendConnection(const BackendConnection&) = delete;
    BackendConnection& operator=(const BackendConnection&) = delete;

    // Starts the first attempt; later ones follow losses by themselves.
    void Start();
    // Once a frame: starts an attempt when its back-off has passed.
    void Poll();
    State state() const { return state_; }
    // Seconds on the clock of the settings.
    double now() const { return Now(); }
    bool open() const { return state_ == State::Open; }
    // The last attempt could not make the link secure (the server's certificate was refused).
    bool secureLinkFailed() const { return secureLinkFailed_; }
    // Cuts the link as a network failure would (replies pending fail; an attempt follows).
    void Drop();
    // Closes the link and makes no attempt until Start.
    void Stop();

    // Sends one request on the open link (at once, or at the pace of the settings); false (and no
    // reply) when it is not open.
    bool Send(const std::string& op, Json fields, Reply reply);

    std::function<void()> opened;  // the link is up and Hello has been sent
    std::function<void()> lost;    // after the pending replies have failed
    std::function<void(ListenerHandle, const Json& body)> event;
    std::function<void(const std::string& message)> refused;

    // "network request failed", with the authentication code of a network failure.
    static TaskFailure NetworkFailure();

  private:
    void Connect();
    void SendPaced();
    void OnFrame(std::uint8_t opcode, const rooms::Bytes& body);
    void OnClosed();
    double Now() const;
    double PacingNow() const;

    Settings settings_;
    State state_ = State::Idle;
    std::unique_ptr<rooms::ClientTransport> transport_;
    std::uint64_t generation_ = 0;  // events of an older transport are ignored
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Reply> pending_;
    std::deque<rooms::SharedFrame> paced_;  // requests waiting for their turn
    double tokens_ = 0;
    double refilledAt_ = 0;
    int failures_ = 0;
    bool secureLinkFailed_ = false;
    double retryAt_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::backend
