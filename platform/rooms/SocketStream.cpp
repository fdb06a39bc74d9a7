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

void SocketStream::AsyncHandshake(Done done) {
    if (!engine_) return done({});
    engine_->Handshake();
    Progress(std::move(done));
}

// Sends what the session has to say (its hello, an alert), then ends, or reads the peer's next part.
void SocketStream::Progress(Done done) {
    if (engine_->HasOutput())
        return Flush([this, done = std::move(done)](std::error_code ec) mutable {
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
    if (!readAhead_.empty()) {
        std::size_t n = std::min(buffer.size(), readAhead_.size());
        std::memcpy(buffer.data(), readAhead_.data(), n);
        readAhead_.erase(readAhead_.begin(), readAhead_.begin() + static_cast<std::ptrdiff_t>(n));
        return asio::post(socket_.get_executor(), [handler = std::move(handler), n] { handler({}, n); });
    }
    socket_.async_read_some(asio::buffer(*cipherIn_), [this, buffer, handler = std::move(handler)](
                                                          std::error_code ec, std::size_t n) mutable {
        if (ec) return handler(ec, 0);
        bool ok = engine_->Feed(std::span(cipherIn_->data(), n), readAhead_);
        auto go = [this, buffer, ok, handler = std::move(handler)](std::error_code e) mutable {
            if (e) return handler(e, 0);
            if (!ok) return handler(TlsFailure(), 0);
            // A record not yet whole, or one that carried no data: read on.
            ReadSecure(buffer, std::move(handler));
        };
        // What the peer's records asked for (a key update's answer, an alert) leaves first.
        if (engine_->HasOutput()) return Flush(std::move(go));
        go({});
    });
}

void SocketStream::WriteSecure(Moved handler) {
    std::size_t total = plain_.size();
    if (!engine_->Encrypt(plain_))
        return asio::post(socket_.get_executor(),
                          [handler = std::move(handler)] { handler(TlsFailure(), 0); });
    plain_.clear();
    Flush([handler = std::move(handler), total](std::error_code ec) { handler(ec, ec ? 0 : total); });
}

void SocketStream::Flush(Done done) {
    out_.push_back(Out{engine_->TakeOutput(), std::move(done)});
    Pump();
}

void SocketStream::Pump() {
    if (sending_ || out_.empty()) return;
    sending_ = true;
    // The handler goes with the write, so whatever it keeps alive (its connection, this stream)
    // lives until the write has ended.
    auto done = std::move(out_.front().done);
    asio::async_write(socket_, asio::buffer(out_.front().cipher),
                      [this, done = std::move(done)](std::error_code ec, std::size_t) {
                          sending_ = false;
                          if (!out_.empty()) out_.pop_front();
                          if (ec) {
                              auto rest = std::move(out_);
                              out_.clear();
                              done(ec);
                              for (auto& o : rest) o.done(ec);
                              return;
                          }
                          Pump();
                          done(ec);
                      });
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
