#pragma once
#include <string_view>

namespace BanTexts {
inline constexpr std::string_view kBanned = "BANIDO";
// {0}: the time left, as the countdown shows it.
inline constexpr std::string_view kRefused = "Você está banido. Tempo restante: {0}";
}  // namespace BanTexts
