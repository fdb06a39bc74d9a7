// The match's payloads from other devices: the card, the move, truco and point infos, the seat table,
// the player profile, the synced lists (the dealt cards, the turn's played-card log, the score, the
// last answer) and the seat request's arguments. What decodes encodes back to what decodes the same;
// a card, the one binary form, encodes back to its very bytes.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/Quiet.h"
#include "match/engine/CustomSerialization.h"
#include "match/engine/MoveAnswerRoomProp.h"
#include "match/net/PlayerExternalData.h"
#include "match/net/RoomPropJson.h"
#include "match/net/RpcArgs.h"
#include "match/net/UserData.h"
#include "platform/rooms/Codec.h"

using namespace Varnel::Games;
using Bytes = std::span<const std::uint8_t>;

namespace {
std::string Text(Bytes b) {
    return std::string(b.begin(), b.end());
}

void Card(Bytes b) {
    auto card = CustomSerialization::DeserializeCard(b);
    if (!card) return;
    auto again = CustomSerialization::SerializeCard(*card);
    FUZZ_CHECK(std::equal(again.begin(), again.end(), b.begin(), b.end()));
}

template <class T>
void WirePayload(Bytes b) {
    auto value = CustomSerialization::JsonDeserialize<T>(b);
    if (!value) return;
    auto again = CustomSerialization::JsonDeserialize<T>(CustomSerialization::JsonSerialize<T>(*value));
    FUZZ_CHECK(again && *again == *value);
}

template <class T>
void RoomProp(Bytes b) {
    auto value = RoomPropJson<T>::Read(Text(b));
    if (!value) return;
    auto again = RoomPropJson<T>::Read(RoomPropJson<T>::Write(*value));
    FUZZ_CHECK(again && *again == *value);
}

void Seats(Bytes b) {
    auto table = SeatTableJson::FromJson(Text(b));
    if (!table) return;
    auto again = SeatTableJson::FromJson(SeatTableJson::ToJson(*table));
    FUZZ_CHECK(again && *again == *table);
}

void Profile(Bytes b) {
    auto user = UserData::FromJson(Text(b));
    if (!user) return;
    auto again = UserData::FromJson(user->ToJson());
    FUZZ_CHECK(again && *again == *user);
}

// A seat request names a team and a seat index; the team arrives as a codec value.
void SeatRequestTeam(Bytes b) {
    platform::rooms::Value v;
    try {
        v = platform::rooms::DecodeValue(b);
    } catch (const platform::rooms::CodecError&) {
        return;
    }
    using Arg = Varnel::BaseNetworking::RpcArg<GameTeam>;
    auto team = Arg::From(v);
    if (!team) return;
    FUZZ_CHECK(platform::engine::EnumFromInt<GameTeam>(platform::engine::EnumToInt(*team)));
    FUZZ_CHECK(Arg::To(*team) == v);
}

using Check = void (*)(Bytes);
constexpr Check kChecks[] = {
    Card,
    WirePayload<MoveInfo>,
    WirePayload<TrucoInfo>,
    WirePayload<MoveAnswer>,
    WirePayload<MatchPointInfo>,
    Seats,
    Profile,
    RoomProp<std::vector<CardData>>,
    RoomProp<std::vector<std::int32_t>>,
    RoomProp<std::map<GameTeam, std::int32_t>>,
    RoomProp<MoveAnswer>,
    SeatRequestTeam,
};
}  // namespace

FUZZ_QUIET_LOG()

// The first byte picks the payload; the rest is its bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    kChecks[data[0] % std::size(kChecks)](Bytes(data + 1, size - 1));
    return 0;
}
