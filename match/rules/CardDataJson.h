#pragma once
#include <nlohmann/json.hpp>

#include "match/rules/CardData.h"
#include "match/rules/DecodeResult.h"

namespace Varnel::Games {

// A card as a JSON object {"NumberId": n, "SuitId": s}, the numbers of its two enums.
class CardDataJson {
  public:
    using Json = nlohmann::ordered_json;
    CardDataJson() = delete;

    static Json ToJson(const CardData& card);
    // Both members must be present and be values of their enums (NONE included).
    static DecodeResult<CardData> FromJson(const Json& json);
};

}  // namespace Varnel::Games
