// The record layer of established TLS sessions, which opens what any peer that finished a
// handshake sends. The first byte picks what the rest is:
// - even: raw bytes on the wire, opened record by record: without the keys nothing opens;
// - odd: records a peer with the keys seals, each [type][length, 2 bytes][content]: application
//   data opens as exactly what was sealed, a failed or closed session opens nothing more, and what
//   the layer answers (key updates, alerts) opens at the peer.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "platform/rooms/TlsRecords.h"

using platform::rooms::Bytes;
using platform::rooms::TlsRecordLayer;

namespace {

Bytes Secret(std::uint8_t seed) {
    Bytes b(32);
    std::iota(b.begin(), b.end(), seed);
    return b;
}

// Opens every record of `cipher` on `layer`: each must open, and none may be left half.
void OpenAll(TlsRecordLayer& layer, Bytes& cipher, Bytes& reply) {
    std::span<std::uint8_t> rest(cipher);
    for (;;) {
        auto opened = layer.Open(rest, reply);
        if (opened.kind != TlsRecordLayer::Opened::Record) {
            FUZZ_CHECK(opened.kind == TlsRecordLayer::Opened::Wait && rest.empty());
            return;
        }
        FUZZ_CHECK(opened.taken > 0 && opened.taken <= rest.size());
        rest = rest.subspan(opened.taken);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Bytes one = Secret(1), two = Secret(100);
    auto peer = TlsRecordLayer::Make(0x1301, one, two);  // what the other side holds
    auto ours = TlsRecordLayer::Make(0x1301, two, one);
    FUZZ_CHECK(peer && ours);
    std::span<const std::uint8_t> input(data + 1, size - 1);
    Bytes reply;

    if (data[0] % 2 == 0) {
        // Any record whose header reads fails its integrity check: only a wait leaves it unfailed.
        Bytes wire(input.begin(), input.end());
        auto opened = ours->Open(wire, reply);
        FUZZ_CHECK(opened.kind != TlsRecordLayer::Opened::Record);
        FUZZ_CHECK(ours->failed() == (opened.kind != TlsRecordLayer::Opened::Wait));
        return 0;
    }

    while (input.size() >= 3) {
        const std::uint8_t type = input[0];
        std::size_t length = std::min<std::size_t>(std::size_t{input[1]} << 8 | input[2], input.size() - 3);
        auto content = input.subspan(3, length);
        input = input.subspan(3 + length);
        Bytes cipher;
        FUZZ_CHECK(peer->SealRecord(type, content, cipher));
        bool wasFailed = ours->failed();
        auto opened = ours->Open(cipher, reply);
        if (wasFailed) {
            FUZZ_CHECK(opened.kind == TlsRecordLayer::Opened::Failed);
            continue;
        }
        if (opened.kind != TlsRecordLayer::Opened::Record) {
            FUZZ_CHECK(opened.kind != TlsRecordLayer::Opened::Wait);
            FUZZ_CHECK(ours->failed() && !ours->error().empty());
            FUZZ_CHECK(type != 23 || content.size() > (1 << 14));
            continue;
        }
        FUZZ_CHECK(opened.taken == cipher.size());
        if (type == 23) {
            FUZZ_CHECK(std::equal(opened.data.begin(), opened.data.end(), content.begin(), content.end()));
            continue;
        }
        FUZZ_CHECK(opened.data.empty() || type == 0);  // zeros after the content are padding
        // A key update taken from the peer's side changes our key, not the peer's (it cannot be
        // told here): once a probe no longer opens, the rest would only fail.
        const std::uint8_t probe[] = {0x42};
        Bytes sealed;
        FUZZ_CHECK(peer->Seal(probe, sealed));
        if (ours->Open(sealed, reply).kind != TlsRecordLayer::Opened::Record) return 0;
    }
    // What we answered (the answers to key updates) opens at the peer.
    if (!ours->failed()) {
        Bytes none;
        OpenAll(*peer, reply, none);
    }
    return 0;
}
