#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/BackendProtocol.h"
#include "platform/rooms/Frame.h"

namespace truco_server_testing {

// A bare client of the backend's protocol over loopback TCP: JSON requests with ids, their answers
// and the pushed events, with the server's pings answered. For tests and the benchmark, which
// need no app around it; every wait is bounded.
class BackendWireClient {
  public:
    using Json = platform::backend::Json;

    // Connects to 127.0.0.1:port from the loopback address `from` (127.0.0.0/8), so that many
    // connections fit under the server's per-address limit.
    explicit BackendWireClient(int port, const std::string& from = "127.0.0.1", double timeout = 30);
    ~BackendWireClient();
    BackendWireClient(const BackendWireClient&) = delete;
    BackendWireClient& operator=(const BackendWireClient&) = delete;

    bool connected() const { return fd_ >= 0 && !closed_; }
    int fd() const { return fd_; }

    // Hello, then true once welcomed.
    bool Hello(double timeout = 30);
    // Sends a request under a new id; 0 when the connection is gone.
    std::uint64_t Send(Json request);
    // The answer to request `id`, with "ok" added (true for Ok, false for Fail); null when none came.
    Json Await(std::uint64_t id, double timeout = 30);
    Json Ask(Json request, double timeout = 30) { return Await(Send(std::move(request)), timeout); }

    // Signs in anonymously; the answer's user.uid and idToken. Empty strings when refused.
    struct Account {
        std::string uid, idToken, session;
    };
    Account SignInAnonymously(double timeout = 30);

    // Reads what has arrived without waiting; false once the server closed the connection.
    bool Poll();
    // Answers received since the last call, by request id (Await takes its own from the same place).
    std::vector<std::uint64_t> TakeAnswered();
    std::optional<Json> TakeAnswer(std::uint64_t id);
    std::vector<Json> TakeEvents();

  private:
    bool SendFrame(std::uint8_t opcode, const Json& body);
    bool SendBytes(const std::vector<std::uint8_t>& bytes);
    bool Read(int timeoutMs);

    int fd_ = -1;
    bool closed_ = false;
    std::uint64_t nextId_ = 1;
    bool welcomed_ = false;
    platform::rooms::FrameDecoder decoder_{platform::backend::wire::kMaxFrame};
    std::unordered_map<std::uint64_t, Json> answers_;
    std::vector<std::uint64_t> answered_;
    std::vector<Json> events_;
};

}  // namespace truco_server_testing
