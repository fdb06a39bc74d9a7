#pragma once
#include <array>
#include <asio.hpp>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/rooms/Frame.h"
#include "platform/rooms/Tls.h"

namespace platform::rooms {

// A connection's byte stream: plain TCP, or TLS over it when made with a context. Both servers and
// the client link read and write through it, so their framing and limits are one code path for
// both. Plain, every call goes straight to the socket. Not thread-safe: used on its socket's loop.
class SocketStream {
  public:
    using Socket = asio::ip::tcp::socket;
    using Done = std::function<void(std::error_code)>;
    using Moved = std::function<void(std::error_code, std::size_t)>;

    // context null: plain TCP. A client's `host` is what the server's certificate must name.
    SocketStream(Socket socket, const std::shared_ptr<const TlsContext>& context,
                 const std::string& host = {});
    // A connection handed over from another loop: its TLS session (if any) goes on where it was.
    SocketStream(Socket socket, std::unique_ptr<TlsEngine> engine, Bytes readAhead);

    Socket& socket() { return socket_; }
    bool secure() const { return engine_ != nullptr; }
    // Why the last TLS step failed, and whether it was the peer's certificate.
    std::string error() const { return engine_ ? engine_->error() : std::string(); }
    bool verifyFailed() const { return engine_ && engine_->verifyFailed(); }

    // Runs the TLS handshake (at once when plain). Errors: the socket's, or protocol_error.
    void AsyncHandshake(Done done);

    template <class Handler>
    void AsyncReadSome(asio::mutable_buffer buffer, Handler&& handler) {
        if (!engine_) return socket_.async_read_some(buffer, std::forward<Handler>(handler));
        ReadSecure(buffer, Moved(std::forward<Handler>(handler)));
    }

    // Writes every buffer; the handler gets the bytes of `buffers` written (not the ciphertext's).
    template <class Buffers, class Handler>
    void AsyncWrite(const Buffers& buffers, Handler&& handler) {
        if (!engine_) return asio::async_write(socket_, buffers, std::forward<Handler>(handler));
        auto begin = asio::buffer_sequence_begin(buffers), end = asio::buffer_sequence_end(buffers);
        if (begin != end && std::next(begin) == end) {
            // One buffer (most writes: one frame) is sealed where it is.
            asio::const_buffer b = *begin;
            return WriteSecure(std::span(static_cast<const std::uint8_t*>(b.data()), b.size()),
                               Moved(std::forward<Handler>(handler)));
        }
        plain_.clear();
        for (auto it = begin; it != end; ++it) {
            asio::const_buffer b = *it;
            auto* data = static_cast<const std::uint8_t*>(b.data());
            plain_.insert(plain_.end(), data, data + b.size());
        }
        WriteSecure(plain_, Moved(std::forward<Handler>(handler)));
    }

    // At most this many frames go in one gathered write.
    static constexpr std::size_t kMaxGather = 64;

    // Writes the frames at the head of `queued` as one write: up to kMaxGather of them and, past the
    // first, no more than `maxBytes` in all. They leave `queued` and are held until the write ends.
    // The handler gets (error, bytes written, frames written). One gathered write at a time.
    template <class Handler>
    void AsyncWriteQueued(std::deque<SharedFrame>& queued, std::size_t maxBytes, Handler&& handler) {
        Gather(queued, maxBytes);
        // A view of the stream's own list, which outlives the write: no copy of it per write.
        std::span<const asio::const_buffer> view(gatheredBuffers_);
        AsyncWrite(view, [this, handler = std::forward<Handler>(handler)](std::error_code ec,
                                                                          std::size_t n) mutable {
            auto frames = gathered_.size();
            gathered_.clear();
            handler(ec, n, frames);
        });
    }
    template <class Handler>
    void AsyncWriteQueued(std::deque<SharedFrame>& queued, Handler&& handler) {
        AsyncWriteQueued(queued, std::numeric_limits<std::size_t>::max(), std::forward<Handler>(handler));
    }

    // Shuts the socket down and closes it; writes not begun are dropped.
    void Close();
    // Gives the TLS session's buffers and the spare ciphertext buffers back (see TlsEngine) when
    // the stream has neither read nor written since the last call: an idle connection holds none,
    // a busy one keeps them.
    void ReleaseIdleBuffers();

    // For handing the connection to another loop, between reads and with no write under way.
    std::unique_ptr<TlsEngine> TakeEngine() { return std::move(engine_); }
    Bytes TakeReadAhead() { return std::move(readAhead_); }

  private:
    void Gather(std::deque<SharedFrame>& queued, std::size_t maxBytes);
    void Progress(Done done);
    void ReadSecure(asio::mutable_buffer buffer, Moved handler);
    void WriteSecure(std::span<const std::uint8_t> plain, Moved handler);
    // Sends what the session has to say, then calls done with `reported` as the bytes written.
    void Flush(Moved done, std::size_t reported = 0);
    void Pump();

    struct Out {
        Bytes cipher;
        Moved done;
        std::size_t reported = 0;
    };
    static constexpr std::size_t kSpareCipher = 64 * 1024;
    Socket socket_;
    std::unique_ptr<TlsEngine> engine_;
    std::unique_ptr<std::array<std::uint8_t, 16384>> cipherIn_;
    Bytes readAhead_;  // plaintext decrypted and not yet read
    Bytes plain_;      // a write's buffers, gathered so they leave in few records
    std::deque<Out> out_;
    std::vector<Bytes> spare_;           // ciphertext buffers of finished writes, for the next ones
    std::vector<SharedFrame> gathered_;  // the frames of the gathered write under way
    std::vector<asio::const_buffer> gatheredBuffers_;  // and their buffers, kept from write to write
    bool sending_ = false;
    bool used_ = false;  // read or written since the last ReleaseIdleBuffers
};

}  // namespace platform::rooms
