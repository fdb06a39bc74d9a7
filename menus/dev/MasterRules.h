#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playerdata/catalogue/CatalogueEnums.h"
#include "playerdata/records/RecordEnums.h"

struct Catalogue;

// The developer scene's pure rules: the hub's panel names, the number inputs' checks and the
// trophy panel's picture of the last item collected.
namespace MasterRules {

// The hub's twelve panels, in the order of its buttons.
inline constexpr std::array<std::string_view, 12> kPanelNames = {
    "Popup_Players", "Popup_Trophy",         "Popup_Mission",
    "Popup_Season",  "Popup_MailBox",        "Popup_Creators",
    "Popup_Decks",   "Popup_ValuablePlayer", "Popup_SearchContentCreator",
    "Popup_Ads",     "Popup_Notifications",  "Popup_PlayerReports"};

// A whole decimal number in the 32-bit range (an optional sign, blanks around it); nothing for
// anything else.
std::optional<std::int32_t> ParseNumber(std::string_view text);
// A character's id typed as its number: one of the enum's values, else nothing.
std::optional<RadivuririEnum> ParseCharacter(std::string_view text);
// What the trophy panel's picture shows for the last item collected; nothing when it keeps its
// picture (kinds without one there).
std::optional<std::string> LastItemPicture(const Catalogue& catalogue, Itens kind, std::int32_t id);
// The difference that takes `points` to `target`, kept in the 32-bit range.
std::int32_t PointsChange(std::int32_t points, std::int32_t target);

// The room property "players": a JSON list of user ids. Anything else (bad JSON, not a list, an
// entry that is no string) is an empty list.
std::vector<std::string> ParsePlayerIds(std::string_view json);
std::string PlayerIdsJson(const std::vector<std::string>& ids);

}  // namespace MasterRules
