/*
 * Holds the ranking screen's Portuguese texts, which the layout table, the rows and the tests read
 * from here.
 */
#pragma once
#include <string_view>

namespace RankingTexts {
inline constexpr std::string_view kTitle = "RANKING";
inline constexpr std::string_view kThisIsYou = "Esse é você :)";
inline constexpr std::string_view kReadFailed = "Não foi possível carregar o ranking.";
inline constexpr std::string_view kNoNick = "—";
inline constexpr std::string_view kClose = "FECHAR";
}  // namespace RankingTexts
