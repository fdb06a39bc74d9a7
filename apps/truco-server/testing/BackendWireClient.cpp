/*
 * Speaks the backend's framed JSON protocol over one non-blocking socket, on the caller's thread.
 * Outgoing calls end in SendBytes; incoming bytes pass through Read, which feeds the decoder and
 * sorts frames into answers by request id, events and connection state. Nothing is read in the
 * background, so pings are answered and answers stored only while some call is reading. The order
 * of use is construct, Hello, then requests. Once closed_ is set no more is sent or received, but
 * what was stored can still be taken.
 */
#include "testing/BackendWireClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

namespace truco_server_testing {
namespace {
namespace wire = platform::backend::wire;
using Clock = std::chrono::steady_clock;

Clock::time_point End(double timeout) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
}
int MillisecondsTo(Clock::time_point end) {
    // Capped at one second, so callers must loop until their end time: with 30 s left, poll gets
    // 1000. A time already past gives 0, never a negative number, which poll would take as waiting
    // for ever.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1000));
}
}  // namespace

BackendWireClient::BackendWireClient(int port, const std::string& from, double timeout) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Each early return leaves fd_ at -1, so a failed constructor shows only as connected() being
    // false.
    if (fd < 0) return;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        return;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Non-blocking throughout: connecting and reading wait through poll with a bound.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    if (!ok && errno == EINPROGRESS) {
        auto end = End(timeout);
        pollfd p{fd, POLLOUT, 0};
        int r;
        // A result of 0 may only mean that the one-second slice is used up, so poll is repeated
        // until the real end.
        do r = poll(&p, 1, MillisecondsTo(end));
        while ((r < 0 && errno == EINTR) || (r == 0 && Clock::now() < end));
        int error = 0;
        socklen_t length = sizeof error;
        // The socket also turns writable when connecting failed; SO_ERROR tells the two apart.
        ok = r > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (!ok) {
        close(fd);
        return;
    }
    fd_ = fd;
}

BackendWireClient::~BackendWireClient() {
    if (fd_ >= 0) close(fd_);
}

bool BackendWireClient::SendBytes(const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    auto end = End(30);
    while (connected() && sent < bytes.size()) {
        auto n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Clock::now() < end) {
            // The server is slow to read: take in what it sent meanwhile, so neither side stalls.
            Read(0);
            pollfd p{fd_, POLLOUT, 0};
            poll(&p, 1, MillisecondsTo(end));
            continue;
        }
        // Any other error, or 30 seconds gone with the socket still full, ends the connection for
        // good.
        closed_ = true;
    }
    return connected();
}

bool BackendWireClient::SendFrame(std::uint8_t opcode, const Json& body) {
    auto frame = wire::MakeFrame(static_cast<wire::Opcode>(opcode), body);
    return SendBytes(*frame);
}

bool BackendWireClient::Hello(double timeout) {
    if (!SendFrame(wire::kHello,
                   {{"protocol", wire::kProtocolVersion}, {"appId", "truco"}, {"appVersion", "1"}}))
        return false;
    // A refusal sets closed_, so the wait ends at once instead of running to the timeout.
    auto end = End(timeout);
    while (!welcomed_ && connected() && Clock::now() < end) Read(MillisecondsTo(end));
    return welcomed_;
}

std::uint64_t BackendWireClient::Send(Json request) {
    // Ids start at 1, which leaves 0 free to mean failure; Await turns that 0 into a null answer
    // without waiting.
    std::uint64_t id = nextId_++;
    request["id"] = id;
    return SendFrame(wire::kRequest, request) ? id : 0;
}

BackendWireClient::Json BackendWireClient::Await(std::uint64_t id, double timeout) {
    if (id == 0) return Json();
    auto end = End(timeout);
    for (;;) {
        // Looked up before the connection and the clock are checked, so an answer that came just
        // before a close is still returned. Answers to other ids stay stored for their own
        // callers.
        if (auto answer = TakeAnswer(id)) return *answer;
        if (!connected() || Clock::now() >= end) return Json();
        Read(MillisecondsTo(end));
    }
}

BackendWireClient::Account BackendWireClient::SignInAnonymously(double timeout) {
    auto answer = Ask({{"op", "SignInAnonymously"}}, timeout);
    if (!answer.is_object() || !answer.value("ok", false)) return {};
    const Json& value = answer["value"];
    if (!value.is_object()) return {};
    Account account;
    if (value.contains("user") && value["user"].is_object()) account.uid = value["user"].value("uid", "");
    account.idToken = value.value("idToken", "");
    account.session = value.value("session", "");
    return account;
}

bool BackendWireClient::Read(int timeoutMs) {
    if (!connected()) return false;
    pollfd p{fd_, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    // True means only that the connection still stands; a timeout gives it too.
    if (r <= 0) return true;
    std::array<std::uint8_t, 65536> buffer;
    for (;;) {
        auto n = recv(fd_, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0 || !decoder_.Feed(std::span(buffer.data(), static_cast<std::size_t>(n)))) {
            closed_ = true;
            break;
        }
        if (static_cast<std::size_t>(n) < buffer.size()) break;
    }
    // Runs after the server's close as well, so complete frames received ahead of it are still
    // handled.
    while (auto f = decoder_.Next()) {
        auto body = wire::ParseBody(f->body);
        switch (f->opcode) {
            case wire::kPing:
                SendFrame(wire::kPong, Json::object());
                break;
            case wire::kWelcome:
                welcomed_ = true;
                break;
            case wire::kRefuse:
                closed_ = true;
                break;
            case wire::kOk:
            case wire::kFail:
                if (body && body->contains("id") && (*body)["id"].is_number_unsigned()) {
                    auto id = (*body)["id"].get<std::uint64_t>();
                    (*body)["ok"] = f->opcode == wire::kOk;
                    // The id was read out before this move empties the body. A second answer to
                    // the same id would replace the first.
                    answers_[id] = std::move(*body);
                    answered_.push_back(id);
                }
                break;
            case wire::kEvent:
                if (body) events_.push_back(std::move(*body));
                break;
            default:
                break;
        }
    }
    return connected();
}

bool BackendWireClient::Poll() {
    return Read(0);
}

std::vector<std::uint64_t> BackendWireClient::TakeAnswered() {
    // Ids whose answers Await has already taken are still listed, so TakeAnswer can give nullopt
    // for one of them.
    return std::exchange(answered_, {});
}

std::optional<BackendWireClient::Json> BackendWireClient::TakeAnswer(std::uint64_t id) {
    auto it = answers_.find(id);
    if (it == answers_.end()) return std::nullopt;
    Json answer = std::move(it->second);
    answers_.erase(it);
    return answer;
}

std::vector<BackendWireClient::Json> BackendWireClient::TakeEvents() {
    return std::exchange(events_, {});
}

}  // namespace truco_server_testing
