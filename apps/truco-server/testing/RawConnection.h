#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/rooms/Frame.h"
#include "platform/rooms/Protocol.h"

namespace truco_server_testing {

// A bare TCP connection to the room server that writes whatever bytes it is given: the attacker's
// and the careful prober's side of the attack test. Connects from a chosen loopback address
// (127.0.0.0/8), so the server's per-address limits can be aimed at. Every wait is bounded, and
// pings from the server are answered while it waits.
class RawConnection {
  public:
    using Frame = platform::rooms::Frame;
    using Op = platform::rooms::proto::Op;

    // `receiveBuffer` (bytes, 0: the system's) set small makes a reader that the server cannot fill.
    RawConnection(int port, const std::string& from, int receiveBuffer = 0);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the connection failed or the server closed it.
    bool Send(std::span<const std::uint8_t> bytes);
    bool SendFrame(Op op, std::span<const std::uint8_t> body);
    template <class M>
    bool SendMessage(Op op, const M& m) {
        auto body = platform::rooms::proto::EncodeBody(m);
        return SendFrame(op, body);
    }
    // Hello with this user id; true once welcomed.
    bool Hello(const std::string& appId, const std::string& userId, double timeout = 20);

    // The first frame that `match` accepts (others are dropped), within `timeout` seconds.
    std::optional<Frame> WaitFor(const std::function<bool(const Frame&)>& match, double timeout);
    std::optional<Frame> WaitFor(Op op, double timeout);
    // Reads (and drops) until the server closes the connection; false if still open at the end.
    bool ClosedWithin(double timeout);
    // Reads what has arrived, without waiting.
    void Poll();
    bool closed() const { return closed_; }
    // Off: pings are kept like any frame, so nothing is written but what the test sends.
    void AnswerPings(bool answer) { answerPings_ = answer; }
    void Close();

    // Every wait of connections used on the calling thread ends by `seconds` from now, whatever its
    // own bound, so one stuck step cannot hold a whole run; the record of time-outs starts afresh.
    static void LimitWaitsTo(double seconds);
    // The first wait on this thread that ran out of time since then (what and from where), or "".
    static std::string FirstTimeOut();

  private:
    bool ReadSome(int timeoutMs);
    std::optional<Frame> WaitFor(const std::function<bool(const Frame&)>& match, double timeout,
                                 const std::string& what);

    int fd_ = -1;
    bool closed_ = false;
    bool answerPings_ = true;
    std::string from_;
    platform::rooms::FrameDecoder decoder_{16 * 1024 * 1024};
    std::vector<Frame> ready_;
};

}  // namespace truco_server_testing
