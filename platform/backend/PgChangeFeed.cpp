#include "platform/backend/PgChangeFeed.h"

#include <pqxx/pqxx>

#include <unistd.h>

#include <chrono>
#include <random>

#include "platform/backend/JsonStore.h"
#include "platform/backend/PgStore.h"
#include "platform/engine/Log.h"

namespace platform::backend {

const std::string& PgChangeFeed::Origin() {
    static const std::string origin = [] {
        std::random_device random;
        return std::to_string(::getpid()) + "-" + std::to_string(random()) + std::to_string(random());
    }();
    return origin;
}

PgChangeFeed::PgChangeFeed(std::string url, Changed changed)
    : url_(std::move(url)), changed_(std::move(changed)), thread_([this] { Loop(); }) {}

PgChangeFeed::~PgChangeFeed() {
    stop_ = true;
    thread_.join();
}

namespace {
class ChangeReceiver final : public pqxx::notification_receiver {
  public:
    ChangeReceiver(pqxx::connection& c, PgChangeFeed::Changed& changed)
        : pqxx::notification_receiver(c, PgChangeFeed::kChannel), changed_(changed) {}
    void operator()(const std::string& payload, int) override {
        size_t line = payload.find('\n');
        if (payload.compare(0, line, PgChangeFeed::Origin()) == 0) return;
        std::vector<DbPath> paths;
        bool all = line == std::string::npos;
        for (size_t at = line; !all && at != std::string::npos;) {
            size_t next = payload.find('\n', at + 1);
            std::string text =
                payload.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            auto path = DbPath::Parse(text);
            if (text == "*" || !path || path->IsRoot())
                all = true;
            else
                paths.push_back(*path);
            at = next;
        }
        if (all) paths.clear();
        changed_(std::move(paths));
    }

  private:
    PgChangeFeed::Changed& changed_;
};
}  // namespace

void PgChangeFeed::Loop() {
    bool lost = false;
    while (!stop_) {
        try {
            pqxx::connection c(WithConnectTimeout(url_));
            ChangeReceiver receiver(c, changed_);
            if (lost) {
                engine::Log::Info("backend store: the change feed is back");
                changed_({});
            }
            lost = false;
            // Woken by a notification, else every fifth of a second to see whether to stop.
            while (!stop_) c.await_notification(0, 200000);
        } catch (const std::exception& e) {
            if (!lost)
                engine::Log::Warning("backend store: the change feed was lost, reconnecting: {}",
                                     MaskStorePassword(e.what()));
            lost = true;
            for (int i = 0; i < 10 && !stop_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

}  // namespace platform::backend
