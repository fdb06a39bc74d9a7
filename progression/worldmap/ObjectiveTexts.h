#pragma once
#include <string_view>

// The objective panel's button texts (its header, goal and description come with the objective check).
namespace ObjectiveTexts {
inline constexpr std::string_view kContinue = "CONTINUAR";
inline constexpr std::string_view kCollect = "COLETAR";
inline constexpr std::string_view kDouble = "DOBRAR";
}  // namespace ObjectiveTexts
