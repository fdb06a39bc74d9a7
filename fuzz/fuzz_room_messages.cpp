// The room protocol's message bodies, both directions: a body that decodes as its message encodes
// back to the same bytes (tables in key order).
#include <cstdint>
#include <span>

#include "fuzz/CanonicalValues.h"
#include "fuzz/FuzzCheck.h"
#include "platform/rooms/Protocol.h"

using namespace platform::rooms;
namespace proto = platform::rooms::proto;

namespace {
using Body = std::span<const std::uint8_t>;

bool Same(const Bytes& encoded, Body body) {
    return encoded.size() == body.size() && std::equal(encoded.begin(), encoded.end(), body.begin());
}

template <class M>
void RoundTrip(Body body) {
    M m;
    try {
        m = proto::DecodeBody<M>(body);
    } catch (const CodecError&) {
        return;
    }
    auto encoded = proto::EncodeBody(m);
    if (fuzz::Canonical(body)) FUZZ_CHECK(Same(encoded, body));
    FUZZ_CHECK(proto::EncodeBody(proto::DecodeBody<M>(encoded)) == encoded);
}

void HelloRoundTrip(Body body) {
    proto::HelloWithToken m;
    try {
        m = proto::DecodeBody<proto::HelloWithToken>(body);
    } catch (const CodecError&) {
        return;
    }
    auto encoded = proto::EncodeBody(m);
    // An empty token is no token: the plain Hello is its one form.
    auto tokenBytes = m.idToken.empty() && encoded.size() != body.size() ? 5u : 0u;
    if (fuzz::Canonical(body)) FUZZ_CHECK(Same(encoded, body.first(body.size() - tokenBytes)));
}

void RpcRoundTrip(Body body) {
    proto::Rpc m;
    Array args;
    try {
        m = proto::DecodeBody<proto::Rpc>(body);
        args = std::move(*DecodeValue(m.args).get<Array>());
    } catch (const CodecError&) {
        return;  // a relayed call's tables are checked by whoever reads them
    }
    ByteWriter w;
    proto::WriteRpc(w, m.viewId, m.method, m.target, m.actor, args);
    if (fuzz::Canonical(body)) FUZZ_CHECK(Same(w.bytes(), body));
}

void RpcEventRoundTrip(Body body) {
    proto::RpcEvent m;
    try {
        m = proto::DecodeBody<proto::RpcEvent>(body);
    } catch (const CodecError&) {
        return;
    }
    ByteWriter w;
    proto::WriteRpcEvent(w, m.sender, m.viewId, m.method, EncodeValue(Value(m.args)));
    if (fuzz::Canonical(body)) FUZZ_CHECK(Same(w.bytes(), body));
}

using Check = void (*)(Body);
constexpr Check kChecks[] = {
    HelloRoundTrip,
    RoundTrip<proto::Welcome>,
    RoundTrip<proto::Refuse>,
    RoundTrip<proto::Ping>,
    RoundTrip<proto::CreateRoom>,
    RoundTrip<proto::JoinRoom>,
    RoundTrip<proto::LeaveRoom>,
    RoundTrip<proto::SetRoomProps>,
    RoundTrip<proto::SetPlayerProps>,
    RpcRoundTrip,
    RoundTrip<proto::TransferOwnership>,
    RoundTrip<proto::RequestOwnership>,
    RoundTrip<proto::RoomList>,
    RoundTrip<proto::RoomJoined>,
    RoundTrip<proto::Failed>,
    RoundTrip<proto::PlayerRecord>,
    RoundTrip<proto::PlayerLeft>,
    RoundTrip<proto::RoomPropsEvent>,
    RoundTrip<proto::PlayerPropsEvent>,
    RpcEventRoundTrip,
    RoundTrip<proto::OwnershipEvent>,
    RoundTrip<proto::OwnershipRequested>,
    RoundTrip<proto::Error>,
};
}  // namespace

// The first byte picks the message; the rest is its body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    kChecks[data[0] % std::size(kChecks)](Body(data + 1, size - 1));
    return 0;
}
