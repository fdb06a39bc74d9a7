// The backend's frame reader and the decoders of its messages (queries, snapshots, accounts,
// failures): a body that reads encodes back to one that reads the same, and a frame made of a body
// reads back as that body.
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "fuzz/Quiet.h"
#include "platform/backend/BackendProtocol.h"
#include "platform/rooms/Frame.h"

using namespace platform::backend;

namespace {
void Query(const Json& json) {
    auto spec = wire::DecodeQuery(json);
    if (!spec.pathError.empty()) return;
    auto encoded = wire::EncodeQuery(spec);
    auto again = wire::DecodeQuery(encoded);
    FUZZ_CHECK(again.pathError.empty());
    FUZZ_CHECK(wire::EncodeQuery(again) == encoded);
}

void Answers(const Json& json) {
    if (auto snapshot = wire::DecodeSnapshot(json)) {
        auto encoded = wire::EncodeSnapshot(*snapshot);
        auto again = wire::DecodeSnapshot(encoded);
        FUZZ_CHECK(again && wire::EncodeSnapshot(*again) == encoded);
    }
    if (auto user = wire::DecodeUserInfo(json)) {
        auto encoded = wire::EncodeUserInfo(*user);
        auto again = wire::DecodeUserInfo(encoded);
        FUZZ_CHECK(again && wire::EncodeUserInfo(*again) == encoded);
    }
    auto encoded = wire::EncodeFailure(wire::DecodeFailure(json));
    FUZZ_CHECK(wire::EncodeFailure(wire::DecodeFailure(encoded)) == encoded);
}

void Body(std::uint8_t opcode, std::span<const std::uint8_t> bytes) {
    auto body = wire::ParseBody(bytes);
    if (!body) return;
    FUZZ_CHECK(body->is_object());
    // What the server sends of a body reads back as it.
    auto frame = wire::MakeFrame(static_cast<wire::Opcode>(opcode), *body);
    platform::rooms::FrameDecoder decoder(wire::kMaxFrame);
    FUZZ_CHECK(decoder.Feed(*frame));
    auto f = decoder.Next();
    FUZZ_CHECK(f && f->opcode == opcode);
    auto back = wire::ParseBody(f->body);
    FUZZ_CHECK(back && *back == *body);

    Query(*body);
    Answers(*body);
    for (const char* member : {"query", "value", "user", "fail"})
        if (auto it = body->find(member); it != body->end()) {
            Query(*it);
            Answers(*it);
        }
}
}  // namespace

FUZZ_QUIET_LOG()

// A stream of frames as a peer sends them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::rooms::FrameDecoder decoder(wire::kMaxFrame);
    decoder.Feed(std::span(data, size));
    while (auto f = decoder.NextView()) Body(f->opcode, f->body);
    return 0;
}
