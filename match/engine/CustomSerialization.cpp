/*
 * Converts match data to and from the form it is sent in: a card as four bytes, and the move,
 * truco and match point messages as JSON objects with enums written as numbers. Decoding reports
 * failure through DecodeResult: ParseJson checks the text, then FromJson reads the members through
 * a Reader, which keeps the first error. The member names in each ToJson and FromJson pair must
 * stay identical, and changing an enumerator's number changes the format.
 */
#include "match/engine/CustomSerialization.h"

#include "match/rules/CardDataJson.h"
#include "match/rules/JsonFields.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Log.h"

namespace Varnel::Games {

namespace {
using Json = CustomSerialization::Json;

// Writes the high byte first: 258 becomes 1, 2 and -1 becomes 255, 255. Values outside the 16-bit
// signed range lose their upper bits without an error.
void PutInt16(CustomSerialization::Bytes& out, std::int32_t value) {
    auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
    out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
}

// Reads what PutInt16 wrote; the last cast restores the sign, so 255, 255 gives -1 and not 65535.
// There is no bounds check: the caller must make sure that at + 1 lies inside the span.
std::int16_t GetInt16(std::span<const std::uint8_t> bytes, std::size_t at) {
    auto bits = static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
    return static_cast<std::int16_t>(bits);
}

template <class E>
std::int32_t Number(E value) {
    return static_cast<std::int32_t>(value);
}

// Reads members one after the other and keeps the first error.
class Reader {
  public:
    // A value that is not an object sets the error right away, so failures of the member reads
    // that follow cannot replace this message.
    Reader(const Json& json, const char* type) : json_(json), type_(type) {
        if (!json.is_object()) error_ = std::string(type) + ": expected a JSON object";
    }
    template <class V>
    V Take(DecodeResult<V> result) {
        // On failure a default value is returned so that the caller can go on reading without a
        // test after each member; Finish later withholds the half-filled result. If Mode and
        // Points are both bad, only the one read first is reported.
        if (result) return *result;
        if (error_.empty()) error_ = type_ + ": " + result.error();
        return V{};
    }
    // Card errors carry the member name as well, giving messages of the form "MoveInfo: TurnCard:
    // ...", and pass through Take so that the first error still wins.
    CardData Card(const char* name) {
        auto* member = JsonFields::Find(json_, name);
        if (!member) return Take(DecodeResult<CardData>::Fail(std::string("missing member ") + name));
        auto card = CardDataJson::FromJson(*member);
        if (!card) return Take(DecodeResult<CardData>::Fail(std::string(name) + ": " + card.error()));
        return *card;
    }
    // For checks on values already read; it follows the same first-error rule as Take.
    void Fail(std::string message) {
        if (error_.empty()) error_ = type_ + ": " + message;
    }
    template <class T>
    DecodeResult<T> Finish(T value) const {
        // The value leaves the Reader only if no read and no check failed.
        return error_.empty() ? DecodeResult<T>::Ok(std::move(value)) : DecodeResult<T>::Fail(error_);
    }

  private:
    // Held by reference, so the JSON value must outlive the Reader.
    const Json& json_;
    std::string type_;
    std::string error_;
};
}  // namespace

// Appends to the buffer without clearing it, number before suit, and returns the bytes added, not
// the buffer's total size.
std::int16_t CustomSerialization::SerializeCard(Bytes& out, const CardData& card) {
    PutInt16(out, Number(card.NumberId));
    PutInt16(out, Number(card.SuitId));
    return CardSize;
}

CustomSerialization::Bytes CustomSerialization::SerializeCard(const CardData& card) {
    Bytes out;
    out.reserve(CardSize);
    SerializeCard(out, card);
    return out;
}

DecodeResult<CardData> CustomSerialization::DeserializeCard(std::span<const std::uint8_t> bytes) {
    using Result = DecodeResult<CardData>;
    // The length must match exactly, so longer input is refused too. This test has to stay ahead
    // of the GetInt16 calls, which index the span unchecked.
    if (bytes.size() != static_cast<std::size_t>(CardSize))
        return Result::Fail("CardData: expected 4 bytes, got " + std::to_string(bytes.size()));
    // The bytes 0, 1, 0, 2 are read as number 1 and suit 2; each must belong to its enum before a
    // CardData is built, so an unknown number ends in an error and not in an odd card.
    auto number = platform::engine::EnumFromInt<CardNumber>(GetInt16(bytes, 0));
    if (!number)
        return Result::Fail("CardData: " + std::to_string(GetInt16(bytes, 0)) + " is not a CardNumber");
    auto suit = platform::engine::EnumFromInt<CardSuit>(GetInt16(bytes, 2));
    if (!suit) return Result::Fail("CardData: " + std::to_string(GetInt16(bytes, 2)) + " is not a CardSuit");
    return Result::Ok(CardData{*number, *suit});
}

void CustomSerialization::LogDecodeFailure(std::uint8_t code, const std::string& error) {
    platform::engine::Log::Warning("Custom type {0} dropped: {1}", code, error);
}

DecodeResult<Json> CustomSerialization::ParseJson(std::span<const std::uint8_t> bytes) {
    // With exceptions turned off, the parser returns a discarded value for malformed text, which
    // is why that state is tested before anything else.
    auto json = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return DecodeResult<Json>::Fail("not valid UTF-8 JSON text");
    // Valid JSON such as a bare number or an array is refused here, since the messages are all
    // objects.
    if (!json.is_object()) return DecodeResult<Json>::Fail("expected a JSON object");
    return DecodeResult<Json>::Ok(std::move(json));
}

template <>
Json CustomSerialization::ToJson<MoveInfo>(const MoveInfo& value) {
    Json json = Json::object();
    json["Timer"] = value.Timer;
    json["Mode"] = Number(value.Mode);
    json["TurnCard"] = CardDataJson::ToJson(value.TurnCard);
    json["Points"] = Number(value.Points);
    json["CanCover"] = value.CanCover;
    json["CanTruco"] = value.CanTruco;
    return json;
}

template <>
Json CustomSerialization::ToJson<TrucoInfo>(const TrucoInfo& value) {
    Json json = Json::object();
    json["Mode"] = Number(value.Mode);
    json["TurnCard"] = CardDataJson::ToJson(value.TurnCard);
    json["Points"] = Number(value.Points);
    json["CanRaise"] = value.CanRaise;
    json["Timer"] = value.Timer;
    json["TruqueiroID"] = value.TruqueiroID;
    return json;
}

template <>
Json CustomSerialization::ToJson<MoveAnswer>(const MoveAnswer& value) {
    Json json = Json::object();
    json["Id"] = Number(value.Id);
    // Written as it stands, without a range check; the reading side refuses an index outside the
    // hand.
    json["CardIndex"] = value.CardIndex;
    json["Cover"] = value.Cover;
    return json;
}

template <>
Json CustomSerialization::ToJson<MatchPointInfo>(const MatchPointInfo& value) {
    Json json = Json::object();
    json["Timer"] = value.Timer;
    json["Mode"] = Number(value.Mode);
    json["TurnCard"] = CardDataJson::ToJson(value.TurnCard);
    json["Points"] = Number(value.Points);
    return json;
}

template <>
DecodeResult<MoveInfo> CustomSerialization::FromJson<MoveInfo>(const Json& json) {
    // The order of the reads decides which error is reported: with both Timer and Mode missing,
    // the message names Timer. Members with other names are not looked at, so extra ones do no
    // harm.
    Reader r(json, "MoveInfo");
    MoveInfo value;
    value.Timer = r.Take(JsonFields::ReadFloat(json, "Timer"));
    value.Mode = r.Take(JsonFields::ReadEnum<TrucoMode>(json, "Mode"));
    value.TurnCard = r.Card("TurnCard");
    value.Points = r.Take(JsonFields::ReadEnum<TurnPoints>(json, "Points"));
    value.CanCover = r.Take(JsonFields::ReadBool(json, "CanCover"));
    value.CanTruco = r.Take(JsonFields::ReadBool(json, "CanTruco"));
    return r.Finish(value);
}

template <>
DecodeResult<TrucoInfo> CustomSerialization::FromJson<TrucoInfo>(const Json& json) {
    Reader r(json, "TrucoInfo");
    TrucoInfo value;
    // Mode is read first here, so unlike in MoveInfo a message lacking both Mode and Timer is
    // reported for Mode.
    value.Mode = r.Take(JsonFields::ReadEnum<TrucoMode>(json, "Mode"));
    value.TurnCard = r.Card("TurnCard");
    value.Points = r.Take(JsonFields::ReadEnum<TurnPoints>(json, "Points"));
    value.CanRaise = r.Take(JsonFields::ReadBool(json, "CanRaise"));
    value.Timer = r.Take(JsonFields::ReadFloat(json, "Timer"));
    value.TruqueiroID = r.Take(JsonFields::ReadInt32(json, "TruqueiroID"));
    return r.Finish(value);
}

template <>
DecodeResult<MoveAnswer> CustomSerialization::FromJson<MoveAnswer>(const Json& json) {
    Reader r(json, "MoveAnswer");
    // Filled member by member from a default object, which bypasses the constructor's index check
    // and makes the explicit one below necessary.
    MoveAnswer value;
    value.Id = r.Take(JsonFields::ReadEnum<MoveAnswerId>(json, "Id"));
    value.CardIndex = r.Take(JsonFields::ReadInt32(json, "CardIndex"));
    value.Cover = r.Take(JsonFields::ReadBool(json, "Cover"));
    // The same check as the constructor: no answer names a card outside the hand of three.
    if (!MoveAnswer::IsValidCardIndex(value.CardIndex))
        r.Fail("Cannot play invalid card! (" + std::to_string(value.CardIndex) + ")");
    return r.Finish(value);
}

template <>
DecodeResult<MatchPointInfo> CustomSerialization::FromJson<MatchPointInfo>(const Json& json) {
    // These are the members of MoveInfo without the two permission flags, so a MoveInfo object
    // would also decode here; the type has to be known from outside the JSON.
    Reader r(json, "MatchPointInfo");
    MatchPointInfo value;
    value.Timer = r.Take(JsonFields::ReadFloat(json, "Timer"));
    value.Mode = r.Take(JsonFields::ReadEnum<TrucoMode>(json, "Mode"));
    value.TurnCard = r.Card("TurnCard");
    value.Points = r.Take(JsonFields::ReadEnum<TurnPoints>(json, "Points"));
    return r.Finish(value);
}

}  // namespace Varnel::Games
