/*
 * Runs the thread behind a PgListener: connect, register a receiver, let the owner catch up, then
 * wait for notifications. Any exception, from a handler too, ends that connection and leads to a
 * new one after a pause.
 */
#include "platform/backend/PgListener.h"

#include <pqxx/pqxx>

#include <chrono>

#include "platform/backend/JsonStore.h"
#include "platform/backend/PgStore.h"
#include "platform/engine/Log.h"

namespace platform::backend {
namespace {
class Receiver final : public pqxx::notification_receiver {
  public:
    Receiver(pqxx::connection& c, const std::string& channel,
             const std::function<void(const std::string&)>& notified)
        : pqxx::notification_receiver(c, channel), notified_(notified) {}
    void operator()(const std::string& payload, int) override { notified_(payload); }

  private:
    // Refers to the listener's own handler, which outlives each Receiver.
    const std::function<void(const std::string&)>& notified_;
};
}  // namespace

PgListener::PgListener(std::string url, std::string channel, std::string name, Handlers handlers)
    : url_(std::move(url)),
      channel_(std::move(channel)),
      name_(std::move(name)),
      handlers_(std::move(handlers)),
      thread_([this] { Loop(); }) {}

PgListener::~PgListener() {
    // The loop looks at the flag between waits, so join also waits for a handler or connection
    // attempt in progress.
    stop_ = true;
    thread_.join();
}

void PgListener::Loop() {
    bool lost = false;
    while (!stop_) {
        try {
            pqxx::connection c(WithConnectTimeout(url_));
            // Listening before `connected` catches up, so nothing committed in between is missed.
            Receiver receiver(c, channel_, handlers_.notified);
            handlers_.connected(c, lost);
            if (lost) engine::Log::Info("{} is back", name_);
            // Cleared only once `connected` has succeeded; if it throws, the next attempt still
            // passes `again` as true.
            lost = false;
            // Woken by a notification, else every fifth of a second to see whether to stop.
            while (!stop_) c.await_notification(0, 200000);
        } catch (const std::exception& e) {
            if (!lost)
                engine::Log::Warning("{} was lost, reconnecting: {}", name_, MaskStorePassword(e.what()));
            lost = true;
            // Ten naps of 100 ms make the second's pause while letting a stop through early.
            for (int i = 0; i < 10 && !stop_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

}  // namespace platform::backend
