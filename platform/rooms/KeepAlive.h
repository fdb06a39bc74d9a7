#pragma once

namespace platform::rooms {

// Keep-alive of one connection: a ping every `interval` seconds, and the connection is given up
// after `timeout` seconds without hearing anything from the peer. Times are seconds on any clock.
class KeepAlive {
  public:
    enum class Action { None, Ping, TimedOut };

    KeepAlive(double interval, double timeout, double now)
        : interval_(interval), timeout_(timeout), lastHeard_(now), lastPing_(now) {}

    void Heard(double now) { lastHeard_ = now; }
    double lastHeard() const { return lastHeard_; }
    Action Poll(double now) {
        if (now - lastHeard_ >= timeout_) return Action::TimedOut;
        if (now - lastPing_ >= interval_) {
            lastPing_ = now;
            return Action::Ping;
        }
        return Action::None;
    }

  private:
    double interval_, timeout_, lastHeard_, lastPing_;
};

}  // namespace platform::rooms
