/*
 * Turns the notifications PgStore sends into lists of changed paths for one callback. An empty
 * list means that anything may have changed, and it is also sent after a reconnect.
 */
#include "platform/backend/PgChangeFeed.h"

#include <unistd.h>

#include <random>

namespace platform::backend {

const std::string& PgChangeFeed::Origin() {
    // Process ids repeat across machines and restarts, so random numbers are added; the value is
    // made once per process.
    static const std::string origin = [] {
        std::random_device random;
        return std::to_string(::getpid()) + "-" + std::to_string(random()) + std::to_string(random());
    }();
    return origin;
}

PgChangeFeed::PgChangeFeed(std::string url, Changed changed)
    : changed_(std::move(changed)),
      listener_(std::move(url), kChannel, "backend store: the change feed",
                {[this](pqxx::connection&, bool again) {
                     if (again) changed_({});
                 },
                 [this](const std::string& payload) { Notified(payload); }}) {}

void PgChangeFeed::Notified(const std::string& payload) {
    size_t line = payload.find('\n');
    if (payload.compare(0, line, Origin()) == 0) return;
    std::vector<DbPath> paths;
    bool all = line == std::string::npos;
    for (size_t at = line; !all && at != std::string::npos;) {
        size_t next = payload.find('\n', at + 1);
        std::string text =
            payload.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        auto path = DbPath::Parse(text);
        // Whatever cannot be narrowed to a path below the root widens the report to everything, so
        // no change is missed.
        if (text == "*" || !path || path->IsRoot())
            all = true;
        else
            paths.push_back(*path);
        at = next;
    }
    if (all) paths.clear();
    changed_(std::move(paths));
}

}  // namespace platform::backend
