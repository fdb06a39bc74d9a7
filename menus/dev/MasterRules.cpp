/*
 * Turns typed text, catalogue entries and room data into checked values, without touching any
 * scene object. ParseNumber does the text check that ParseCharacter narrows to the enum's values.
 * Bad input comes back as nullopt or an empty list, so callers test the result instead of catching
 * exceptions.
 */
#include "menus/dev/MasterRules.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/Enum.h"
#include "playerdata/catalogue/Catalogue.h"

namespace MasterRules {

namespace {

// Returns a view into the caller's text, not a copy; text of blanks alone becomes empty.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// An index outside the list, negative ones included, gives an empty string. LastItemPicture passes
// that on as a value, which differs from its nullopt.
std::string Entry(const std::vector<std::string>& list, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : std::string();
}

}  // namespace

std::optional<std::int32_t> ParseNumber(std::string_view text) {
    text = Trim(text);
    // std::from_chars accepts a minus sign but no plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "12a" stops at the letter and is refused. 2147483648 is
    // refused as out of range.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<RadivuririEnum> ParseCharacter(std::string_view text) {
    auto number = ParseNumber(text);
    if (!number || !platform::engine::EnumIsDefined<RadivuririEnum>(*number)) return std::nullopt;
    return static_cast<RadivuririEnum>(*number);
}

// For players the id picks the character and its first sprite; for the currency kinds it is the
// index into the sprite list; boxes and events ignore it.
std::optional<std::string> LastItemPicture(const Catalogue& catalogue, Itens kind, std::int32_t id) {
    switch (kind) {
        case Itens::players:
            return Entry(catalogue.players.GetValue(static_cast<RadivuririEnum>(id)).Sprite, 0);
        case Itens::coins:
            return Entry(catalogue.currencies.GetValue(CurrenciesEnum::Coins).Sprite, id);
        case Itens::doubleSeasonPoints:
            return Entry(catalogue.currencies.GetValue(CurrenciesEnum::TokensDouble).Sprite, id);
        case Itens::smartPointsDrink:
            return Entry(catalogue.currencies.GetValue(CurrenciesEnum::none).Sprite, id);
        case Itens::boxNormal:
        case Itens::boxGreat:
        case Itens::boxMega:
        case Itens::events:
            return catalogue.itens.GetValue(kind).Sprite;
        default:
            return std::nullopt;
    }
}

std::int32_t PointsChange(std::int32_t points, std::int32_t target) {
    // Worked out in 64 bits because the difference may not fit: from -1 to 2147483647 is
    // 2147483648, which is then capped to 2147483647.
    const auto change = static_cast<std::int64_t>(target) - points;
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(change < lo ? lo : change > hi ? hi : change);
}

std::vector<std::string> ParsePlayerIds(std::string_view json) {
    // The false turns exceptions off: bad JSON gives a discarded value, which is no array and so
    // ends as an empty list.
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_array()) return {};
    std::vector<std::string> ids;
    for (const auto& entry : parsed) {
        // One wrong entry drops the whole list: ["a", 1] gives nothing, not just "a".
        if (!entry.is_string()) return {};
        ids.push_back(entry.get<std::string>());
    }
    return ids;
}

std::string PlayerIdsJson(const std::vector<std::string>& ids) {
    // A user id that is no UTF-8 must not throw out of a room callback.
    return nlohmann::json(ids).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace MasterRules
