#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/rooms/Value.h"

struct evp_cipher_ctx_st;

namespace platform::rooms {

// OpenSSL's queued reasons, oldest first, emptying its queue for the next caller.
std::string QueuedTlsErrors();

// TLS 1.3 records (RFC 8446) sealed and opened with the traffic secrets an OpenSSL handshake made.
// OpenSSL 3.0's record layer costs about four times what the cipher does for the small records a
// relay sends, so an established session moves its records here. It takes application data,
// alerts, session tickets (dropped: sessions are not resumed) and key updates; anything else
// fails the session with the alert the standard asks for.
class TlsRecordLayer {
  public:
    // A write key is used for at most this many records, then replaced by a key update: the
    // standard's bound for AES-GCM is 2^24.5.
    static constexpr std::uint64_t kRecordsPerKey = std::uint64_t{1} << 24;

    // `suite`: the TLS 1.3 suite's number (0x1301 AES-128-GCM, 0x1302 AES-256-GCM, 0x1303
    // ChaCha20-Poly1305). Null for another suite, a secret of the wrong size, or keys OpenSSL
    // could not make.
    static std::unique_ptr<TlsRecordLayer> Make(std::uint16_t suite, std::span<const std::uint8_t> readSecret,
                                                std::span<const std::uint8_t> writeSecret,
                                                std::uint64_t recordsPerKey = kRecordsPerKey);
    ~TlsRecordLayer();
    TlsRecordLayer(const TlsRecordLayer&) = delete;
    TlsRecordLayer& operator=(const TlsRecordLayer&) = delete;

    // Seals `plain` into records (2^14 bytes of it at most each) appended to `out`.
    bool Seal(std::span<const std::uint8_t> plain, Bytes& out);
    // Seals one record of content type `type` (22 handshake, 21 alert, 23 data) holding `content`
    // as it is: the key updates and alerts this layer sends.
    bool SealRecord(std::uint8_t type, std::span<const std::uint8_t> content, Bytes& out);

    struct Opened {
        enum Kind {
            Wait,    // no whole record at the front of the input yet
            Record,  // one record taken: `data` is its application data (may be empty)
            Closed,  // the peer's close
            Failed,  // see error(); an alert for the peer may have gone to `out`
        } kind = Wait;
        std::size_t taken = 0;           // input bytes the record took
        std::span<std::uint8_t> data{};  // inside the input, decrypted where it was
    };
    // Opens the record at the front of `input`, decrypting it in place. What the peer must hear
    // back (a key update's answer, an alert) is sealed onto `out`.
    Opened Open(std::span<std::uint8_t> input, Bytes& out);

    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    struct Direction;

  private:
    TlsRecordLayer();
    bool Handshake(std::span<const std::uint8_t> messages, Bytes& out);
    // Says so in a key update under the current write key, then takes the next one.
    bool ChangeWriteKey(Bytes& out);
    // Fails the layer, telling the peer why (a TLS alert number) when `alert` is not 0.
    Opened Fail(std::string why, std::uint8_t alert, Bytes& out);

    std::unique_ptr<Direction> read_, write_;
    std::uint64_t recordsPerKey_ = kRecordsPerKey;
    bool failed_ = false;
    std::string error_;
};

}  // namespace platform::rooms
