#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The nick name rules of the first-run prompt and of the rename panel, in the order they are tested.
namespace NickNameRules {

// What a name field takes, in characters.
inline constexpr int kFieldLimit = 16;
// Names of this many UTF-16 units or fewer are refused.
inline constexpr std::size_t kTooShortUnits = 5;
// A rename costs this many beans once the free change is used.
inline constexpr int kRenamePrice = 50;

// The typed text without leading and trailing blanks.
std::string Trim(std::string_view typed);
// The length as the name is counted: in UTF-16 units (a character beyond the basic plane counts two).
std::size_t Utf16Units(std::string_view utf8);
// The refusal text of a trimmed name, or none when it passes. Only a rename refuses the current nick.
std::optional<std::string_view> Refusal(std::string_view name, std::string_view currentNick, bool rename);

}  // namespace NickNameRules
