#include "platform/rooms/SocketStream.h"

#include <algorithm>
#include <cstring>

namespace platform::rooms {

namespace {

std::error_code TlsFailure() {
    return std::make_error_code(std::errc::protocol_error);
}

}  // namespace

SocketStream::SocketStream(Socket socket, const std::shared_ptr<const TlsContext>& context,
                           const std::string& host)
    : socket_(std::move(socket)) {
    if (!context) return;
    engine_ = std::make_unique<TlsEngine>(*context, host);
    cipherIn_ = std::make_unique<std::array<std::uint8_t, 16384>>();
}

SocketStream::SocketStream(Socket socket, std::unique_ptr<TlsEngine> engine, Bytes readAhead)
    : socket_(std::move(socket)), engine_(std::move(engine)), readAhead_(std::move(readAhead)) {
    if (engine_) cipherIn_ = std::make_unique<std::array<std::uint8_t, 16384>>();
}

void SocketStream::Gather(std::deque<SharedFrame>& queued, std::size_t maxBytes) {
    gatheredBuffers_.clear();
    std::size_t bytes = 0;
    while (!queued.empty() && gathered_.size() < kMaxGather &&
           (bytes == 0 || (bytes <= maxBytes && queued.front()->size() <= maxBytes - bytes))) {
        bytes += queued.front()->size();
        gathered_.push_back(std::move(queued.front()));
        queued.pop_front();
        gatheredBuffers_.emplace_back(asio::buffer(*gathered_.back()));
    }
}

void SocketStream::AsyncHandshake(Done done) {
    if (!engine_) return done({});
    engine_->Handshake();
    Progress(std::move(done));
}

// Sends what the session has to say (its hello, an alert), then ends, or reads the peer's next part.
void SocketStream::Progress(Done done) {
    if (engine_->HasOutput())
        return Flush([this, done = std::move(done)](std::error_code ec, std::size_t) mutable {
            if (ec) return done(ec);
            Progress(std::move(done));
        });
    if (!engine_->error().empty()) return done(TlsFailure());
    if (engine_->established()) return done({});
    socket_.async_read_some(asio::buffer(*cipherIn_),
                            [this, done = std::move(done)](std::error_code ec, std::size_t n) mutable {
                                if (ec) return done(ec);
                                engine_->Feed(std::span(cipherIn_->data(), n), readAhead_);
                                Progress(std::move(done));
                            });
}

void SocketStream::ReadSecure(asio::mutable_buffer buffer, Moved handler) {
    auto out = std::span(static_cast<std::uint8_t*>(buffer.data()), buffer.size());
    auto post = [this, &handler](std::error_code ec, std::size_t n) {
        asio::post(socket_.get_executor(), [handler = std::move(handler), ec, n] { handler(ec, n); });
    };
    if (!readAhead_.empty()) {
        std::size_t n = std::min(buffer.size(), readAhead_.size());
        std::memcpy(buffer.data(), readAhead_.data(), n);
        readAhead_.erase(readAhead_.begin(), readAhead_.begin() + static_cast<std::ptrdiff_t>(n));
        return post({}, n);
    }
    if (engine_->failed()) return post(TlsFailure(), 0);
    // What an earlier read left in the session (the reader's buffer was full) comes before the socket.
    if (engine_->HasInput()) {
        if (std::size_t n = engine_->Read(out)) return post({}, n);
        if (engine_->failed()) return post(TlsFailure(), 0);
    }
    socket_.async_read_some(asio::buffer(*cipherIn_), [this, out, handler = std::move(handler)](
                                                          std::error_code ec, std::size_t n) mutable {
        if (ec) return handler(ec, 0);
        used_ = true;
        // Decrypted straight into the reader's buffer; what does not fit waits in the session.
        std::size_t got = engine_->Absorb(std::span(cipherIn_->data(), n)) ? engine_->Read(out) : 0;
        auto go = [this, out, got, handler = std::move(handler)](std::error_code e) mutable {
            if (e) return handler(e, 0);
            // Plaintext received before a failure (the peer's close) is delivered first; the next
            // read reports the failure.
            if (got > 0) return handler({}, got);
            if (engine_->failed()) return handler(TlsFailure(), 0);
            // A record not yet whole, or one that carried no data: read on.
            ReadSecure(asio::buffer(out.data(), out.size()), std::move(handler));
        };
        // What the peer's records asked for (a key update's answer, an alert) leaves first.
        if (engine_->HasOutput())
            return Flush([go = std::move(go)](std::error_code e, std::size_t) mutable { go(e); });
        go({});
    });
}

void SocketStream::WriteSecure(std::span<const std::uint8_t> plain, Moved handler) {
    used_ = true;
    if (!engine_->Encrypt(plain))
        return asio::post(socket_.get_executor(),
                          [handler = std::move(handler)] { handler(TlsFailure(), 0); });
    Flush(std::move(handler), plain.size());
}

void SocketStream::Flush(Moved done, std::size_t reported) {
    Out out;
    // Ciphertext buffers go round: a write takes one whose memory a finished write gave back.
    if (!spare_.empty()) {
        out.cipher = std::move(spare_.back());
        spare_.pop_back();
    }
    engine_->TakeOutput(out.cipher);
    out.done = std::move(done);
    out.reported = reported;
    out_.push_back(std::move(out));
    Pump();
}

void SocketStream::Pump() {
    if (sending_ || out_.empty()) return;
    sending_ = true;
    // The handler goes with the write, so whatever it keeps alive (its connection, this stream)
    // lives until the write has ended.
    auto done = std::move(out_.front().done);
    auto reported = out_.front().reported;
    asio::async_write(socket_, asio::buffer(out_.front().cipher),
                      [this, done = std::move(done), reported](std::error_code ec, std::size_t) {
                          sending_ = false;
                          if (!out_.empty()) {
                              // A few kept, of the size small writes need: a large one's memory goes.
                              if (spare_.size() < 2 && out_.front().cipher.capacity() <= kSpareCipher)
                                  spare_.push_back(std::move(out_.front().cipher));
                              out_.pop_front();
                          }
                          if (ec) {
                              auto rest = std::move(out_);
                              out_.clear();
                              done(ec, 0);
                              for (auto& o : rest) o.done(ec, 0);
                              return;
                          }
                          Pump();
                          done(ec, reported);
                      });
}

void SocketStream::ReleaseIdleBuffers() {
    if (!engine_) return;
    if (!used_) {
        engine_->ReleaseBuffers();
        spare_.clear();
    }
    used_ = false;
}

void SocketStream::Close() {
    std::error_code ec;
    socket_.shutdown(Socket::shutdown_both, ec);
    socket_.close(ec);
    // What has not begun would never leave; the write under way ends with the close.
    if (sending_ && !out_.empty())
        out_.erase(out_.begin() + 1, out_.end());
    else
        out_.clear();
}

}  // namespace platform::rooms
