#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/DbPath.h"
#include "platform/backend/PgListener.h"

namespace platform::backend {

// What other processes write to a PostgreSQL store, as they commit: each update of a PgStore sends
// the paths it wrote on one notification channel, in its transaction, so that it is delivered at
// commit only and never for an update rolled back. This listens on its own connection and thread,
// and passes on the paths written by other processes (this process's own are reported by its
// store's core already). After its connection was lost it reconnects, and reports that anything may
// have changed, since notifications sent meanwhile are gone.
class PgChangeFeed {
  public:
    // Called on the feed's thread; empty paths: anything may have changed.
    using Changed = std::function<void(std::vector<DbPath> paths)>;
    PgChangeFeed(std::string url, Changed changed);
    PgChangeFeed(const PgChangeFeed&) = delete;
    PgChangeFeed& operator=(const PgChangeFeed&) = delete;

    static constexpr const char* kChannel = "truco_records";
    // Which process sent a notification: its own are not passed on.
    static const std::string& Origin();

  private:
    void Notified(const std::string& payload);
    Changed changed_;
    PgListener listener_;  // last: its thread ends before the rest goes away
};

}  // namespace platform::backend
