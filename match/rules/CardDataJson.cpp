/*
 * Writes a card as its enum numbers and reads it back, returning a failure that explains the first
 * problem found.
 */
#include "match/rules/CardDataJson.h"

#include "match/rules/JsonFields.h"

namespace Varnel::Games {

CardDataJson::Json CardDataJson::ToJson(const CardData& card) {
    Json json = Json::object();
    // NONE is written as -1, not left out.
    json["NumberId"] = static_cast<std::int32_t>(card.NumberId);
    json["SuitId"] = static_cast<std::int32_t>(card.SuitId);
    return json;
}

DecodeResult<CardData> CardDataJson::FromJson(const Json& json) {
    using Result = DecodeResult<CardData>;
    if (!json.is_object()) return Result::Fail("a card must be a JSON object");
    // Read before the suit, so if both are bad the error concerns NumberId.
    auto number = JsonFields::ReadEnum<CardNumber>(json, "NumberId");
    if (!number) return Result::Fail(number.error());
    auto suit = JsonFields::ReadEnum<CardSuit>(json, "SuitId");
    if (!suit) return Result::Fail(suit.error());
    return Result::Ok(CardData{*number, *suit});
}

}  // namespace Varnel::Games
