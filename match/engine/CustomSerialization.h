#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "match/engine/MatchPointInfo.h"
#include "match/engine/MoveAnswer.h"
#include "match/engine/MoveInfo.h"
#include "match/engine/TrucoInfo.h"
#include "match/rules/CardData.h"
#include "match/rules/DecodeResult.h"

namespace Varnel::Games {

// The one-byte codes of the match's custom wire types. They are the contract between devices.
template <class T>
struct WireType;
template <>
struct WireType<CardData> {
    static constexpr std::uint8_t Code = 222;
};
template <>
struct WireType<MoveInfo> {
    static constexpr std::uint8_t Code = 223;
};
template <>
struct WireType<TrucoInfo> {
    static constexpr std::uint8_t Code = 224;
};
template <>
struct WireType<MoveAnswer> {
    static constexpr std::uint8_t Code = 225;
};
template <>
struct WireType<MatchPointInfo> {
    static constexpr std::uint8_t Code = 226;
};

// Encoders and decoders of the custom wire types; the room service's value codec registers them
// under the codes above. A card is 4 bytes: number then suit, each a signed 16-bit big-endian
// integer. The payloads are the UTF-8 bytes of a compact JSON object whose members are the
// fields by name (enums as numbers, the card as {"NumberId", "SuitId"}). The bytes come from
// other devices, so every decoder checks them fully and reports an error instead of throwing.
// Nothing is shared between calls, so they are safe from any thread.
class CustomSerialization {
  public:
    using Bytes = std::vector<std::uint8_t>;
    using Json = nlohmann::ordered_json;
    CustomSerialization() = delete;

    static constexpr std::int16_t CardSize = 4;

    // Appends the 4 bytes of the card; returns their count.
    static std::int16_t SerializeCard(Bytes& out, const CardData& card);
    static Bytes SerializeCard(const CardData& card);
    // Exactly 4 bytes holding values of CardNumber and CardSuit (NONE included).
    static DecodeResult<CardData> DeserializeCard(std::span<const std::uint8_t> bytes);

    // The JSON object of a payload, members in field order.
    template <class T>
    static Json ToJson(const T& value);
    // Every member present, of its type and in range; other members are ignored, order is free.
    template <class T>
    static DecodeResult<T> FromJson(const Json& json);

    template <class T>
    static Bytes JsonSerialize(const T& value) {
        auto text = ToJson<T>(value).dump();
        return Bytes(text.begin(), text.end());
    }
    template <class T>
    static DecodeResult<T> JsonDeserialize(std::span<const std::uint8_t> bytes) {
        auto json = ParseJson(bytes);
        if (!json) return DecodeResult<T>::Fail(json.error());
        return FromJson<T>(*json);
    }

    // Well-formed UTF-8 JSON text holding an object.
    static DecodeResult<Json> ParseJson(std::span<const std::uint8_t> bytes);

    // The encoder and decoder of a wire type in the shape a value codec registers, one call per
    // code: Register(WireType<T>::Code, &Encode<T>, &TryDecode<T>). A failed decode logs why.
    template <class T>
    static Bytes Encode(const T& value) {
        if constexpr (std::is_same_v<T, CardData>)
            return SerializeCard(value);
        else
            return JsonSerialize<T>(value);
    }
    template <class T>
    static std::optional<T> TryDecode(std::span<const std::uint8_t> bytes) {
        DecodeResult<T> result = [&] {
            if constexpr (std::is_same_v<T, CardData>)
                return DeserializeCard(bytes);
            else
                return JsonDeserialize<T>(bytes);
        }();
        if (!result) LogDecodeFailure(WireType<T>::Code, result.error());
        return result.ToOptional();
    }

  private:
    static void LogDecodeFailure(std::uint8_t code, const std::string& error);
};

template <>
CustomSerialization::Json CustomSerialization::ToJson<MoveInfo>(const MoveInfo& value);
template <>
CustomSerialization::Json CustomSerialization::ToJson<TrucoInfo>(const TrucoInfo& value);
template <>
CustomSerialization::Json CustomSerialization::ToJson<MoveAnswer>(const MoveAnswer& value);
template <>
CustomSerialization::Json CustomSerialization::ToJson<MatchPointInfo>(const MatchPointInfo& value);

template <>
DecodeResult<MoveInfo> CustomSerialization::FromJson<MoveInfo>(const Json& json);
template <>
DecodeResult<TrucoInfo> CustomSerialization::FromJson<TrucoInfo>(const Json& json);
template <>
DecodeResult<MoveAnswer> CustomSerialization::FromJson<MoveAnswer>(const Json& json);
template <>
DecodeResult<MatchPointInfo> CustomSerialization::FromJson<MatchPointInfo>(const Json& json);

}  // namespace Varnel::Games
