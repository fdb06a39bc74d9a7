#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform::lobby::testing {

// A port that was free on 127.0.0.1 a moment ago (0 when none could be had): for a server that must
// know its address before it starts. Another program may take it first, so callers try again.
std::uint16_t FreeLoopbackPort();

// A redis-server of the test's own: a free port on 127.0.0.1, its own folder, nothing saved to
// disk. Stopped (and its folder removed) when this goes, also when the test fails.
class RedisProcess {
  public:
    RedisProcess();
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // False (with the reason in `error()`) when redis-server is missing or did not answer. Again
    // after Kill it comes back on the same port, empty.
    bool Start();
    // Kills it (SIGKILL), as a host going down would.
    void Kill();
    bool running() const { return pid_ > 0; }
    std::uint16_t port() const { return port_; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    const std::string& error() const { return error_; }

  private:
    std::filesystem::path dir_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
    std::string error_;
};

}  // namespace platform::lobby::testing
