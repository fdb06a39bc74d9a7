#include "testing/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

namespace truco_server_testing {

using Clock = std::chrono::steady_clock;
using platform::rooms::proto::Op;

RawConnection::RawConnection(int port, const std::string& from, int receiveBuffer) {
    // Close-on-exec: a server started later must not hold this connection open.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    // A full send buffer (the server stopped reading) must not hold the test for ever.
    timeval limit{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        close(fd);
        return;
    }
    fd_ = fd;
}

RawConnection::~RawConnection() {
    Close();
}

void RawConnection::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    closed_ = true;
}

bool RawConnection::Send(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || closed_) return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        auto n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool RawConnection::SendFrame(Op op, std::span<const std::uint8_t> body) {
    auto frame = platform::rooms::EncodeFrame(static_cast<std::uint8_t>(op), body);
    return Send(frame);
}

bool RawConnection::Hello(const std::string& appId, const std::string& userId, double timeout) {
    platform::rooms::proto::Hello h{platform::rooms::proto::kProtocolVersion, appId, "4.0", "sa", userId};
    return SendMessage(Op::Hello, h) && WaitFor(Op::Welcome, timeout).has_value();
}

bool RawConnection::ReadSome(int timeoutMs) {
    if (fd_ < 0 || closed_) return false;
    pollfd p{fd_, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    if (r <= 0) return true;
    std::array<std::uint8_t, 65536> buffer;
    auto n = recv(fd_, buffer.data(), buffer.size(), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0 || !decoder_.Feed(std::span(buffer.data(), static_cast<std::size_t>(n)))) {
        closed_ = true;
        return false;
    }
    while (auto f = decoder_.Next()) {
        if (answerPings_ && f->opcode == static_cast<std::uint8_t>(Op::Ping))
            SendFrame(Op::Pong, f->body);
        else
            ready_.push_back(std::move(*f));
    }
    return true;
}

void RawConnection::Poll() {
    while (!closed_ && fd_ >= 0) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
        if (!ReadSome(0)) break;
    }
}

std::optional<RawConnection::Frame> RawConnection::WaitFor(const std::function<bool(const Frame&)>& match,
                                                           double timeout) {
    auto end = Clock::now() + std::chrono::duration<double>(timeout);
    while (true) {
        for (std::size_t i = 0; i < ready_.size(); ++i) {
            if (!match(ready_[i])) continue;
            auto f = std::move(ready_[i]);
            ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return f;
        }
        ready_.clear();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || closed_) return std::nullopt;
        if (!ReadSome(static_cast<int>(std::min<long long>(left, 100)))) return std::nullopt;
    }
}

std::optional<RawConnection::Frame> RawConnection::WaitFor(Op op, double timeout) {
    return WaitFor([op](const Frame& f) { return f.opcode == static_cast<std::uint8_t>(op); }, timeout);
}

bool RawConnection::ClosedWithin(double timeout) {
    auto end = Clock::now() + std::chrono::duration<double>(timeout);
    while (!closed_ && Clock::now() < end) {
        ReadSome(50);
        ready_.clear();
    }
    return closed_;
}

}  // namespace truco_server_testing
