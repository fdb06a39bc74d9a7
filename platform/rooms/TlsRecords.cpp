/*
 * Seals and opens TLS 1.3 records through OpenSSL's AEAD ciphers, from traffic secrets the caller
 * already holds. Make builds a Direction for each way, with its own secret, nonce base and record
 * count. Seal cuts plaintext into records; Open decrypts one record in place and sorts it by its
 * inner type, and a key update found there moves the read key on and, if asked, the write key.
 * Neither record count nor key generation travels on the wire, so records must reach the peer, and
 * be opened, in the order they were sealed. A failure or the peer's close sets failed_, which
 * stops both ways for good.
 */
#include "platform/rooms/TlsRecords.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cstring>
#include <string_view>

namespace platform::rooms {

namespace {

constexpr std::size_t kHeader = 5;
constexpr std::size_t kTag = 16;
constexpr std::size_t kNonce = 12;
constexpr std::size_t kMaxPlain = 1 << 14;
// A header's length covers content, type byte, padding and tag, so 16384 + 256 = 16640 is the most
// it may announce; 16641 is refused.
constexpr std::size_t kMaxCipher = kMaxPlain + 256;

enum : std::uint8_t {
    kAlertType = 21,
    kHandshakeType = 22,
    kDataType = 23,
};
enum : std::uint8_t {
    kCloseNotify = 0,
    kUnexpectedMessage = 10,
    kBadRecordMac = 20,
    kRecordOverflow = 22,
    kDecodeError = 50,
    kInternalError = 80,
    kUserCanceled = 90,
};
enum : std::uint8_t {
    kNewSessionTicket = 4,
    kKeyUpdate = 24,
};

// hashLength is also the size of the suite's traffic secrets, which is what Make checks them
// against.
struct Suite {
    std::uint16_t id;
    const char* cipher;
    std::size_t keyLength;
    std::size_t hashLength;
};
// Cipher() is indexed by position in this table. A new row must also fit Digest's choice of two
// hashes and Direction's 32-byte key and 48-byte secret buffers.
constexpr Suite kSuites[] = {
    {0x1301, "AES-128-GCM", 16, 32},
    {0x1302, "AES-256-GCM", 32, 48},
    {0x1303, "ChaCha20-Poly1305", 32, 32},
};

const EVP_MD* Digest(const Suite& suite) {
    return suite.hashLength == 48 ? EVP_sha384() : EVP_sha256();
}

// Fetched once: a fetch walks the providers' tables.
const EVP_CIPHER* Cipher(std::size_t index) {
    // Initialised once even if several threads arrive together, and kept for the life of the
    // process, so a Direction borrows its cipher and does not free it. An entry may be null; Key
    // checks for that.
    static const std::array<EVP_CIPHER*, std::size(kSuites)> ciphers = [] {
        std::array<EVP_CIPHER*, std::size(kSuites)> all{};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = EVP_CIPHER_fetch(nullptr, kSuites[i].cipher, nullptr);
        ERR_clear_error();  // a provider without one of them leaves its suite to OpenSSL's records
        return all;
    }();
    return ciphers[index];
}

// HKDF-Expand-Label with an empty context (RFC 8446 §7.1); every length asked for here fits in
// one block of the hash, so the expansion is one HMAC.
bool ExpandLabel(const EVP_MD* md, std::span<const std::uint8_t> secret, std::string_view label,
                 std::span<std::uint8_t> out) {
    // The longest label used here, "traffic upd", fills 22 of these bytes: 2 for the output
    // length, 1 for the label length, 6 of prefix, 11 of label and 2 closing ones.
    std::array<std::uint8_t, 64> info{};
    std::size_t at = 0;
    // For a 16-byte "key" the buffer reads 0, 16, 9, "tls13 key", 0, 1, where 9 counts the prefix
    // and the label together.
    info[at++] = static_cast<std::uint8_t>(out.size() >> 8);
    info[at++] = static_cast<std::uint8_t>(out.size());
    constexpr std::string_view kPrefix = "tls13 ";
    info[at++] = static_cast<std::uint8_t>(kPrefix.size() + label.size());
    std::memcpy(info.data() + at, kPrefix.data(), kPrefix.size());
    at += kPrefix.size();
    std::memcpy(info.data() + at, label.data(), label.size());
    at += label.size();
    info[at++] = 0;     // context: empty
    info[at++] = 0x01;  // the first block's counter
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> block{};
    unsigned int size = 0;
    // The size check keeps the copy below within the bytes the hash really made.
    bool ok =
        HMAC(md, secret.data(), static_cast<int>(secret.size()), info.data(), at, block.data(), &size) &&
        size >= out.size();
    if (ok) std::memcpy(out.data(), block.data(), out.size());
    OPENSSL_cleanse(block.data(), block.size());
    return ok;
}

}  // namespace

// OpenSSL keeps this queue per thread, so call it on the thread where the operation failed, before
// other OpenSSL calls there add to the queue or clear it.
std::string QueuedTlsErrors() {
    std::string text;
    while (unsigned long e = ERR_get_error()) {
        std::array<char, 256> line{};
        ERR_error_string_n(e, line.data(), line.size());
        if (!text.empty()) text += "; ";
        text += line.data();
    }
    return text.empty() ? std::string("unknown TLS error") : text;
}

// One way's key: its cipher state, the static part of its nonces, the record count, and the
// traffic secret the next key derives from.
struct TlsRecordLayer::Direction {
    // The context may come back null; the constructor lets that pass and Key reports it. The suite
    // is held by reference, which is fine for a row of the static table.
    explicit Direction(const Suite& s, std::size_t index, bool sealing)
        : suite(s), cipher(Cipher(index)), ctx(EVP_CIPHER_CTX_new()), seals(sealing) {}
    ~Direction() {
        EVP_CIPHER_CTX_free(ctx);
        OPENSSL_cleanse(secret.data(), secret.size());
        OPENSSL_cleanse(iv.data(), iv.size());
    }

    // Takes `traffic` as the secret and makes its key and nonce base.
    bool Key(std::span<const std::uint8_t> traffic) {
        // The secret must be exactly hashLength bytes, because Secret() reads that many. Make
        // checks this and Update derives that size.
        std::memmove(secret.data(), traffic.data(), traffic.size());
        std::array<std::uint8_t, 32> key{};
        auto k = std::span(key).first(suite.keyLength);
        // The key is set here without a nonce. The context keeps the key schedule, so each record
        // later supplies just its nonce.
        bool ok = cipher && ctx && ExpandLabel(Digest(suite), Secret(), "key", k) &&
                  ExpandLabel(Digest(suite), Secret(), "iv", iv) &&
                  EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), nullptr, seals ? 1 : 0) == 1;
        OPENSSL_cleanse(key.data(), key.size());
        // Record numbers start again with each key. The peer does the same, and a count carried
        // over would give nonces it does not expect.
        seq = 0;
        return ok;
    }
    // The next generation of keys (a key update).
    bool Update() {
        // The next secret comes from the current one, so it is made in full before Key overwrites
        // the old.
        std::array<std::uint8_t, 48> next{};
        auto n = std::span(next).first(suite.hashLength);
        bool ok = ExpandLabel(Digest(suite), Secret(), "traffic upd", n) && Key(n);
        OPENSSL_cleanse(next.data(), next.size());
        return ok;
    }
    std::span<const std::uint8_t> Secret() const { return std::span(secret).first(suite.hashLength); }
    // The record's nonce: the base with the record number in its last eight bytes.
    std::array<std::uint8_t, kNonce> Nonce() const {
        // With seq 258 (0x0102), byte 11 is XORed with 2 and byte 10 with 1; the first four bytes
        // stay as in the base.
        auto nonce = iv;
        for (std::size_t i = 0; i < 8; ++i)
            nonce[kNonce - 1 - i] ^= static_cast<std::uint8_t>(seq >> (8 * i));
        return nonce;
    }

    const Suite& suite;
    const EVP_CIPHER* cipher;
    EVP_CIPHER_CTX* ctx;
    bool seals;
    std::array<std::uint8_t, 48> secret{};
    std::array<std::uint8_t, kNonce> iv{};
    // Records handled under the current key. A value must not be used twice for sealing under one
    // key, since a repeated nonce breaks the cipher's secrecy and integrity.
    std::uint64_t seq = 0;
};

// Defined here, where Direction is a complete type, because the unique_ptr members need that to
// destroy it.
TlsRecordLayer::TlsRecordLayer() = default;
TlsRecordLayer::~TlsRecordLayer() = default;

std::unique_ptr<TlsRecordLayer> TlsRecordLayer::Make(std::uint16_t suite,
                                                     std::span<const std::uint8_t> readSecret,
                                                     std::span<const std::uint8_t> writeSecret,
                                                     std::uint64_t recordsPerKey) {
    for (std::size_t i = 0; i < std::size(kSuites); ++i) {
        const Suite& s = kSuites[i];
        if (s.id != suite) continue;
        // A key needs room for one data record and the key update that retires it, hence at least
        // 2.
        if (readSecret.size() != s.hashLength || writeSecret.size() != s.hashLength || recordsPerKey < 2)
            return nullptr;
        std::unique_ptr<TlsRecordLayer> layer(new TlsRecordLayer());
        layer->read_ = std::make_unique<Direction>(s, i, false);
        layer->write_ = std::make_unique<Direction>(s, i, true);
        layer->recordsPerKey_ = recordsPerKey;
        if (!layer->read_->Key(readSecret) || !layer->write_->Key(writeSecret)) {
            ERR_clear_error();
            return nullptr;
        }
        return layer;
    }
    return nullptr;
}

// Empty input makes no record and succeeds; 40000 bytes become records of 16384, 16384 and 7232.
// With recordsPerKey 3, a key seals two data records, then at seq 2 the key update goes out as its
// third. If a later record fails, those sealed before it stay in `out`.
bool TlsRecordLayer::Seal(std::span<const std::uint8_t> plain, Bytes& out) {
    if (failed_) return false;
    while (!plain.empty()) {
        // The key has sealed nearly all it may: the last record under it says so.
        if (write_->seq + 1 >= recordsPerKey_ && !ChangeWriteKey(out)) return false;
        auto part = plain.first(std::min(plain.size(), kMaxPlain));
        if (!SealRecord(kDataType, part, out)) return false;
        plain = plain.subspan(part.size());
    }
    return true;
}

bool TlsRecordLayer::SealRecord(std::uint8_t type, std::span<const std::uint8_t> plain, Bytes& out) {
    if (failed_) return false;
    // A full record of 16384 bytes gives an inner size of 16385 and a length of 16401, sent as
    // 0x40 0x11.
    const std::size_t inner = plain.size() + 1;  // the content type follows the content
    const std::size_t length = inner + kTag;
    const std::size_t at = out.size();
    // Growing `out` may move its memory, so the record pointer is taken afterwards and `plain`
    // must not lie inside `out`.
    out.resize(at + kHeader + length);
    std::uint8_t* record = out.data() + at;
    record[0] = kDataType;  // every protected record's outer type
    // TLS 1.3 keeps the version number of TLS 1.2 here; the real version was settled in the
    // handshake.
    record[1] = 3;
    record[2] = 3;
    record[3] = static_cast<std::uint8_t>(length >> 8);
    record[4] = static_cast<std::uint8_t>(length);
    std::uint8_t* body = record + kHeader;
    const auto nonce = write_->Nonce();
    EVP_CIPHER_CTX* ctx = write_->ctx;
    int n = 0;
    // The header goes in first, with no output buffer, as authenticated but unencrypted data, so
    // it must be complete by now. Content and type byte are two updates of one encryption, which
    // spares a copy to join them, and the tag exists only after the final step.
    bool ok = EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, nonce.data(), 1) == 1 &&
              EVP_CipherUpdate(ctx, nullptr, &n, record, kHeader) == 1 &&
              (plain.empty() ||
               (EVP_CipherUpdate(ctx, body, &n, plain.data(), static_cast<int>(plain.size())) == 1 &&
                n == static_cast<int>(plain.size()))) &&
              EVP_CipherUpdate(ctx, body + plain.size(), &n, &type, 1) == 1 && n == 1 &&
              EVP_CipherFinal_ex(ctx, body + inner, &n) == 1 && n == 0 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, kTag, body + inner) == 1;
    if (!ok) {
        // Cuts off the half-made record so that `out` holds whole records again.
        out.resize(at);
        failed_ = true;
        error_ = "cannot seal a TLS record: " + QueuedTlsErrors();
        return false;
    }
    ++write_->seq;
    return true;
}

TlsRecordLayer::Opened TlsRecordLayer::Open(std::span<std::uint8_t> input, Bytes& out) {
    if (failed_) return {Opened::Failed};
    if (input.size() < kHeader) return {Opened::Wait};
    // The header is judged before the body has arrived, so a bad one fails at once instead of
    // waiting for bytes that may not come.
    const std::size_t length = std::size_t{input[3]} << 8 | input[4];
    if (input[0] != kDataType)
        return Fail("unexpected TLS record type " + std::to_string(input[0]), kUnexpectedMessage, out);
    if (length > kMaxCipher) return Fail("a TLS record longer than allowed", kRecordOverflow, out);
    // Even an empty record carries one type byte besides its tag, so 17 is the least.
    if (length < kTag + 1) return Fail("a TLS record too short to be sealed", kDecodeError, out);
    if (input.size() < kHeader + length) return {Opened::Wait};

    auto body = input.subspan(kHeader, length - kTag);
    std::uint8_t* tag = input.data() + kHeader + body.size();
    const auto nonce = read_->Nonce();
    EVP_CIPHER_CTX* ctx = read_->ctx;
    int n = 0;
    // Decryption overwrites the input before the final step has compared the tag, so nothing in
    // `body` may be used until `ok` is known to be true.
    bool ok = EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, nonce.data(), 0) == 1 &&
              EVP_CipherUpdate(ctx, nullptr, &n, input.data(), kHeader) == 1 &&
              EVP_CipherUpdate(ctx, body.data(), &n, body.data(), static_cast<int>(body.size())) == 1 &&
              n == static_cast<int>(body.size()) &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, kTag, tag) == 1 &&
              EVP_CipherFinal_ex(ctx, body.data() + body.size(), &n) == 1;
    if (!ok) {
        ERR_clear_error();
        return Fail("a TLS record failed its integrity check", kBadRecordMac, out);
    }
    // Must come before the content is handled: a key update in this record resets the count to 0,
    // and counting afterwards would leave the new key one ahead.
    ++read_->seq;

    // Zeros pad the content; the last byte before them is its type.
    std::size_t end = body.size();
    while (end > 0 && body[end - 1] == 0) --end;
    if (end == 0) return Fail("a TLS record without a content type", kUnexpectedMessage, out);
    // For the bytes 'h', 'i', 23, 0, 0 the loop stops at end 3, the type is 23 and the content is
    // the first two.
    const std::uint8_t type = body[end - 1];
    auto content = body.first(end - 1);
    // Checked again without the padding, because the header limit alone would let through 16640 -
    // 16 - 1 = 16623 bytes of content.
    if (content.size() > kMaxPlain) return Fail("a TLS record longer than allowed", kRecordOverflow, out);

    Opened opened{Opened::Record, kHeader + length};
    switch (type) {
        case kDataType:
            // The data points into the caller's input, so it has to be consumed before that buffer
            // is changed or freed.
            opened.data = content;
            return opened;
        case kHandshakeType:
            if (!Handshake(content, out)) return {Opened::Failed};
            return opened;
        case kAlertType:
            if (content.size() != 2) return Fail("a malformed TLS alert", kDecodeError, out);
            if (content[1] == kUserCanceled) return opened;  // a close follows
            // Set directly rather than through Fail, as no alert is sent in answer to the peer's
            // own. A close also stops our sealing, not just our reading.
            failed_ = true;
            if (content[1] == kCloseNotify) {
                error_ = "the peer closed the secure link";
                return {Opened::Closed, opened.taken};
            }
            error_ = "the peer sent TLS alert " + std::to_string(content[1]);
            return {Opened::Failed, opened.taken};
        default:
            return Fail("unexpected TLS content type " + std::to_string(type), kUnexpectedMessage, out);
    }
}

// Walks the messages packed in one record: in 4, 0, 0, 1, 9, 24, 0, 0, 1, 0 a ticket takes the
// first five bytes and a key update the rest. Nothing is kept between calls, so a message must end
// in the record it began in.
bool TlsRecordLayer::Handshake(std::span<const std::uint8_t> messages, Bytes& out) {
    while (!messages.empty()) {
        if (messages.size() < 4) {
            Fail("a TLS handshake message split across records", kUnexpectedMessage, out);
            return false;
        }
        const std::uint8_t type = messages[0];
        const std::size_t length =
            std::size_t{messages[1]} << 16 | std::size_t{messages[2]} << 8 | messages[3];
        if (messages.size() - 4 < length) {
            Fail("a TLS handshake message split across records", kUnexpectedMessage, out);
            return false;
        }
        auto body = messages.subspan(4, length);
        messages = messages.subspan(4 + length);
        switch (type) {
            case kNewSessionTicket:
                break;  // sessions are not resumed
            case kKeyUpdate: {
                // The length is tested first, so body[0] is not read from an empty body.
                if (length != 1 || body[0] > 1) {
                    Fail("a malformed TLS key update", kDecodeError, out);
                    return false;
                }
                // The peer's next record is under the new key, so nothing may follow in this one.
                if (!messages.empty()) {
                    Fail("a TLS key update not at the end of its record", kUnexpectedMessage, out);
                    return false;
                }
                if (!read_->Update()) {
                    Fail("cannot make the peer's next TLS key: " + QueuedTlsErrors(), kInternalError, out);
                    return false;
                }
                // update_requested: our answer goes under the old key, then ours changes too.
                if (body[0] == 1 && !ChangeWriteKey(out)) return false;
                break;
            }
            default:
                Fail("unexpected TLS handshake message " + std::to_string(type), kUnexpectedMessage, out);
                return false;
        }
    }
    return true;
}

bool TlsRecordLayer::ChangeWriteKey(Bytes& out) {
    // Type, a three-byte length of 1, then 0. Asking for no update in return keeps two peers from
    // answering each other endlessly.
    const std::uint8_t update[] = {kKeyUpdate, 0, 0, 1, 0};  // update_not_requested
    // Sealed before the key changes, because the peer still opens with the old key and switches on
    // reading this.
    if (!SealRecord(kHandshakeType, update, out)) return false;
    if (write_->Update()) return true;
    // No alert is sent: the peer has just been told to expect the next key, and that key could not
    // be made.
    Fail("cannot make the next TLS key: " + QueuedTlsErrors(), 0, out);
    return false;
}

TlsRecordLayer::Opened TlsRecordLayer::Fail(std::string why, std::uint8_t alert, Bytes& out) {
    // The alert is sealed before failed_ is set, since SealRecord refuses once it is. If sealing
    // fails too, `why` still replaces the error that left behind.
    if (alert != 0 && !failed_) {
        const std::uint8_t fatal[] = {2, alert};
        SealRecord(kAlertType, fatal, out);
    }
    failed_ = true;
    error_ = std::move(why);
    return {Opened::Failed};
}

}  // namespace platform::rooms
