#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/rooms/Value.h"

namespace platform::rooms {

// A frame on the wire: u32 big-endian length of what follows (opcode and body), u8 opcode, body.
struct Frame {
    std::uint8_t opcode = 0;
    Bytes body;
};

// A frame inside a decoder's buffer, valid until the decoder is next used.
struct FrameView {
    std::uint8_t opcode = 0;
    std::span<const std::uint8_t> body;
};

// An encoded frame shared by every recipient of a broadcast.
using SharedFrame = std::shared_ptr<const Bytes>;

constexpr std::size_t kFrameHeaderSize = 5;
constexpr std::size_t kDefaultMaxFrame = 64 * 1024;

Bytes EncodeFrame(std::uint8_t opcode, std::span<const std::uint8_t> body);
SharedFrame MakeSharedFrame(std::uint8_t opcode, std::span<const std::uint8_t> body);

// Cuts a byte stream into frames. A zero length or a length above the cap makes the stream
// unusable (the peer is broken or hostile): Feed reports the error and the connection is closed.
class FrameDecoder {
  public:
    explicit FrameDecoder(std::size_t maxFrame = kDefaultMaxFrame) : maxFrame_(maxFrame) {}

    // Appends received bytes; false when the stream is malformed.
    bool Feed(std::span<const std::uint8_t> data);
    // The next complete frame, if any.
    std::optional<Frame> Next();
    // The same without copying the body out.
    std::optional<FrameView> NextView();
    // The opcode of the next complete frame, without taking it; nullopt while none is whole.
    std::optional<std::uint8_t> NextOpcode() const;
    bool failed() const { return failed_; }
    std::size_t buffered() const { return buffer_.size() - start_; }
    // The bytes received but not yet cut into frames, leaving the decoder empty (a connection that
    // moves to another thread carries them along).
    Bytes TakeBuffered();

  private:
    bool CheckHeader();
    std::size_t maxFrame_;
    Bytes buffer_;
    std::size_t start_ = 0;
    bool failed_ = false;
};

}  // namespace platform::rooms
