/*
 * Answers GET /time with the system clock's Unix seconds. The constructor registers the route,
 * Start binds on the caller's thread so that a failure can be thrown there, and a thread then
 * serves until Stop ends and joins it.
 */
#include "platform/backend/TimePage.h"

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace platform::backend {

TimePage::TimePage() : server_(std::make_unique<httplib::Server>()) {
    server_->Get("/time", [](const httplib::Request&, httplib::Response& response) {
        auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
        response.set_header("Date", HttpDate(now));
        response.set_header("Cache-Control", "no-store");
        response.set_content(std::to_string(now), "text/plain");
    });
}

TimePage::~TimePage() {
    Stop();
}

std::string TimePage::HttpDate(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // The re-entrant form fills a local struct, so requests answered at the same time do not share
    // a buffer.
    gmtime_r(&t, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

void TimePage::Start(const std::string& bindAddress, std::uint16_t port) {
    // Both calls are brought to one result, the bound port or a value that is not positive on
    // failure.
    int bound = port == 0 ? server_->bind_to_any_port(bindAddress)
                          : (server_->bind_to_port(bindAddress, port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("the time page cannot listen on " + bindAddress + ":" +
                                 std::to_string(port));
    port_ = static_cast<std::uint16_t>(bound);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

void TimePage::Stop() {
    // Makes Stop harmless before Start and when the destructor repeats it.
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

}  // namespace platform::backend
