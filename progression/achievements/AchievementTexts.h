/*
 * Fixed captions for the achievements screen, kept as compile-time string views; a caller that
 * needs a std::string makes its own copy.
 */
#pragma once
#include <string_view>

namespace AchievementTexts {
inline constexpr std::string_view kTitle = "CONQUISTAS";
inline constexpr std::string_view kComplete = "COMPLETO";
inline constexpr std::string_view kCollect = "COLETAR";
inline constexpr std::string_view kHeader = "Conquista";
inline constexpr std::string_view kClose = "FECHAR";
}  // namespace AchievementTexts
