/*
 * Builds length-prefixed frames and cuts a received byte stream back into them. Feed appends to
 * one buffer while Next and NextView move start_ past each finished frame, so consumed bytes are
 * dropped only on a later Feed or TakeBuffered. A bad length sets failed_, which nothing here
 * clears; from then on Feed returns false and no more frames are cut.
 */
#include "platform/rooms/Frame.h"

namespace platform::rooms {

Bytes EncodeFrame(std::uint8_t opcode, std::span<const std::uint8_t> body) {
    Bytes out;
    out.reserve(kFrameHeaderSize + body.size());
    // The length counts the opcode but not its own four bytes: a 300-byte body gives 301, sent as
    // 0, 0, 1, 45, and an empty body still gives 1.
    auto len = static_cast<std::uint32_t>(body.size() + 1);
    out.push_back(static_cast<std::uint8_t>(len >> 24));
    out.push_back(static_cast<std::uint8_t>(len >> 16));
    out.push_back(static_cast<std::uint8_t>(len >> 8));
    out.push_back(static_cast<std::uint8_t>(len));
    out.push_back(opcode);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

SharedFrame MakeSharedFrame(std::uint8_t opcode, std::span<const std::uint8_t> body) {
    return std::make_shared<const Bytes>(EncodeFrame(opcode, body));
}

bool FrameDecoder::Feed(std::span<const std::uint8_t> data) {
    if (failed_) return false;
    // Drop consumed bytes before growing, so the buffer stays at most one frame plus one read.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > 4096 && start_ * 2 > buffer_.size()) {
        // Erasing shifts the unread tail down, so it waits until over half the buffer is consumed:
        // with 5000 of 9000 bytes read, 4000 move.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), data.begin(), data.end());
    return CheckHeader();
}

bool FrameDecoder::CheckHeader() {
    if (buffered() < 4) return true;
    const auto* p = buffer_.data() + start_;
    std::uint32_t len =
        (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    if (len == 0 || len > maxFrame_) failed_ = true;
    return !failed_;
}

std::optional<Frame> FrameDecoder::Next() {
    auto v = NextView();
    if (!v) return std::nullopt;
    return Frame{v->opcode, Bytes(v->body.begin(), v->body.end())};
}

std::optional<FrameView> FrameDecoder::NextView() {
    if (failed_ || buffered() < kFrameHeaderSize) return std::nullopt;
    if (!CheckHeader()) return std::nullopt;
    const auto* p = buffer_.data() + start_;
    std::uint32_t len =
        (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    if (buffered() < 4 + static_cast<std::size_t>(len)) return std::nullopt;
    // The span points into buffer_; moving start_ leaves those bytes in place, but the next Feed
    // may erase or reallocate them.
    FrameView f{p[4], std::span(p + 5, len - 1)};
    start_ += 4 + len;
    CheckHeader();  // an oversized next header fails the stream now, before its bytes pile up
    return f;
}

// Being const, it cannot set failed_, so it tests the length itself and reports a bad one as no
// frame.
std::optional<std::uint8_t> FrameDecoder::NextOpcode() const {
    if (failed_ || buffered() < kFrameHeaderSize) return std::nullopt;
    const auto* p = buffer_.data() + start_;
    std::uint32_t len =
        (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    if (len == 0 || len > maxFrame_ || buffered() < 4 + static_cast<std::size_t>(len)) return std::nullopt;
    return p[4];
}

Bytes FrameDecoder::TakeBuffered() {
    Bytes rest(buffer_.begin() + static_cast<std::ptrdiff_t>(start_), buffer_.end());
    buffer_.clear();
    start_ = 0;
    return rest;
}

}  // namespace platform::rooms
