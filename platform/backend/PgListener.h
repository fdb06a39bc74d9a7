#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <pqxx/connection>

namespace platform::backend {

// One notification channel of a PostgreSQL server, heard on a connection and thread of its own:
// it connects, listens, runs `connected` (where a feed catches up on what it missed), then passes
// on each notification. A lost connection is logged once and opened again a second later, for as
// long as the listener lives. Both handlers run on its thread.
class PgListener {
  public:
    struct Handlers {
        // Once listening on a new connection; `again`: after a lost one, whose notifications are gone.
        std::function<void(pqxx::connection& c, bool again)> connected;
        std::function<void(const std::string& payload)> notified;
    };
    // `name` says in the log whose connection it is ("backend store: the change feed").
    PgListener(std::string url, std::string channel, std::string name, Handlers handlers);
    ~PgListener();
    PgListener(const PgListener&) = delete;
    PgListener& operator=(const PgListener&) = delete;

  private:
    void Loop();
    std::string url_;
    std::string channel_;
    std::string name_;
    Handlers handlers_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace platform::backend
