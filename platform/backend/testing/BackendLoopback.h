#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/backend/BackendServer.h"
#include "platform/rooms/ClientTransport.h"

namespace platform::engine {
class World;
}

namespace platform::backend::testing {

// A backend server core in the test's own process and the in-process links of the worlds that use
// it, for tests of the remote backend without sockets. The server runs on the test's thread: a
// client's frame reaches it inside Send, its answers reach the client's world through that world's
// queue, and password checks come back at a frame of any world linked to it.
class BackendLoopback {
  public:
    // Opens the server's stores in settings.dataDir; throws std::runtime_error when it cannot.
    explicit BackendLoopback(BackendServerSettings settings);
    ~BackendLoopback();
    BackendLoopback(const BackendLoopback&) = delete;
    BackendLoopback& operator=(const BackendLoopback&) = delete;

    BackendServer& server();
    // For BackendOptions::transport.
    std::function<std::unique_ptr<rooms::ClientTransport>(engine::World&)> Factory();
    // Cuts every link as a network failure would; while unreachable, attempts fail.
    void DropAll();
    void setReachable(bool reachable);
    std::size_t linkCount() const;
    // Runs the server's deferred work (done by every linked world's frame too).
    void Pump();

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform::backend::testing
