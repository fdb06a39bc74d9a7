#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace platform::backend {

// GET /time: 200 with a Date header (and the unix seconds as the body), so the app's connectivity
// probe can point at this server. Every other path is 404. Serves on its own threads.
class TimePage {
  public:
    TimePage();
    ~TimePage();
    TimePage(const TimePage&) = delete;
    TimePage& operator=(const TimePage&) = delete;

    // Binds (port 0: any free port) and starts serving; throws std::runtime_error when it cannot.
    void Start(const std::string& bindAddress, std::uint16_t port);
    std::uint16_t port() const { return port_; }
    void Stop();

    // An HTTP date ("Sat, 26 Dec 2026 15:20:00 GMT").
    static std::string HttpDate(std::int64_t unixSeconds);

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::uint16_t port_ = 0;
};

}  // namespace platform::backend
