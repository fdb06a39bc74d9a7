/*
 * Drives one connection of the rooms protocol at the level of bytes and frames. ReadSome turns
 * received bytes into frames in ready_, and the WaitFor overloads take from that queue in order of
 * arrival. Limits on waiting are shared by the connections of a thread: End cuts a timeout to
 * waitsEnd, and the first recorded wait to run out leaves its description in firstTimeOut.
 * LimitWaitsTo must therefore be called before the waits it is meant to bound.
 */
#include "testing/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

namespace truco_server_testing {

using Clock = std::chrono::steady_clock;
using platform::rooms::proto::Op;

namespace {
// Per thread, so tests on different threads don't shorten one another's waits; the maximum means
// no limit.
thread_local Clock::time_point waitsEnd = Clock::time_point::max();
thread_local std::string firstTimeOut;

Clock::time_point End(double timeout) {
    return std::min(waitsEnd, Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(timeout)));
}
int MillisecondsTo(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    // The cap of 1000 seconds keeps the value inside an int. The constructor polls once for its
    // whole wait, so a cap below its 20 seconds would end that wait early.
    return static_cast<int>(std::clamp<long long>(left, 0, 1000 * 1000));
}
}  // namespace

void RawConnection::LimitWaitsTo(double seconds) {
    // Lifted first because End takes the earlier of two times: once an old limit has passed, a new
    // one of 60 seconds would otherwise stay in the past.
    waitsEnd = Clock::time_point::max();
    waitsEnd = End(seconds);
    firstTimeOut.clear();
}

std::string RawConnection::FirstTimeOut() {
    return firstTimeOut;
}

RawConnection::RawConnection(int port, const std::string& from, int receiveBuffer) {
    // Close-on-exec: a server started later must not hold this connection open.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Set before connecting, since TCP settles the window scale in the handshake; 0 leaves the
    // system's default.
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
    from_ = from;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        return;
    }
    // Non-blocking, so that a server that accepts nothing (a full backlog) is waited for a bounded time.
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    if (!ok && errno == EINPROGRESS) {
        auto end = End(20);
        pollfd p{fd, POLLOUT, 0};
        int r;
        do r = poll(&p, 1, MillisecondsTo(end));
        while (r < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        ok = r > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        if (r == 0 && firstTimeOut.empty()) firstTimeOut = "a connection from " + from + " to be accepted";
    }
    if (!ok) {
        close(fd);
        return;
    }
    // Blocking again, so Send waits inside send under the 20-second limit; ReadSome polls before
    // it receives.
    fcntl(fd, F_SETFL, flags);
    fd_ = fd;
}

RawConnection::~RawConnection() {
    Close();
}

void RawConnection::Close() {
    if (fd_ >= 0) close(fd_);
    // With fd_ at -1, the destructor's Close after an explicit one does not close the descriptor
    // twice.
    fd_ = -1;
    closed_ = true;
}

bool RawConnection::Send(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || closed_) return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Past the thread's limit nothing more blocks.
        int late = Clock::now() >= waitsEnd ? MSG_DONTWAIT : 0;
        auto n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | late);
        // EAGAIN means that the 20 seconds ran out, or that the buffer was full with the thread's
        // limit already past. The reason is noted here, then the n <= 0 branch gives up the
        // connection, as part of a frame may already be out.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && firstTimeOut.empty())
            firstTimeOut = "the server to read what " + from_ + " sent";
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
        // With answerPings_ off, a ping is queued like any other frame, so a test can wait for it
        // or leave it unanswered. A pong carries the ping's body back.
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
    return WaitFor(match, timeout, "the frame looked for");
}

std::optional<RawConnection::Frame> RawConnection::WaitFor(const std::function<bool(const Frame&)>& match,
                                                           double timeout, const std::string& what) {
    auto end = End(timeout);
    while (true) {
        for (std::size_t i = 0; i < ready_.size(); ++i) {
            if (!match(ready_[i])) continue;
            auto f = std::move(ready_[i]);
            // Drops the match and everything before it: with frames A, B, C and a match on B, only
            // C stays. Waits must therefore follow the order in which the frames arrive.
            ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return f;
        }
        ready_.clear();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        // Tested before the time, so a lost connection is not recorded as a timeout.
        if (closed_) return std::nullopt;
        if (left <= 0) {
            if (firstTimeOut.empty()) firstTimeOut = what + " on the connection from " + from_;
            return std::nullopt;
        }
        if (!ReadSome(static_cast<int>(std::min<long long>(left, 100)))) return std::nullopt;
    }
}

std::optional<RawConnection::Frame> RawConnection::WaitFor(Op op, double timeout) {
    return WaitFor([op](const Frame& f) { return f.opcode == static_cast<std::uint8_t>(op); }, timeout,
                   "opcode " + std::to_string(static_cast<int>(op)));
}

bool RawConnection::ClosedWithin(double timeout) {
    auto end = End(timeout);
    while (!closed_ && Clock::now() < end) {
        // A close by the server is noticed only by reading, so arriving frames are read and thrown
        // away. Running out of time here leaves no note in firstTimeOut.
        ReadSome(50);
        ready_.clear();
    }
    return closed_;
}

}  // namespace truco_server_testing
