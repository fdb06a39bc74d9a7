#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/engine/testing/WaitUntil.h"
#include "platform/http/HttpClient.h"

namespace platform::http::testing {

// An HTTP server on 127.0.0.1 at a free port for client tests. It listens once constructed and may be
// destroyed at any moment. A few fixed pages:
//   /date      200, a Date header and the body "hello"
//   /form      POST: echoes the decoded fields as "name=value;" lines
//   /status/N  answers with status N
//   /redirect  302 to /date
//   /big       a body of 4096 bytes
//   /stall     holds the request until Release() (or the server stops)
class LoopbackServer {
  public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>());
    ~LoopbackServer();

    int port() const { return port_; }
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;
    void Release();
    // Requests that reached /stall so far.
    int stalled() const;

  private:
    void Shutdown();

    std::unique_ptr<httplib::Server> server_;
    std::atomic<bool> ended_ = false;  // the listening thread has returned
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    int stalled_ = 0;
};

// Blocks (without advancing the world's clock) until the client's workers have all posted their
// answers, so the next frame delivers them. False when it took longer than the limit.
bool WaitForWorkers(const HttpClient& client,
                    std::chrono::milliseconds limit = engine::testing::kGenerousWait);

// A port on 127.0.0.1 where nothing listens, the same one for the whole test program.
int ClosedPort();

}  // namespace platform::http::testing
