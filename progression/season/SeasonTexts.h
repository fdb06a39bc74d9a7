#pragma once
#include <string>

// The season screens' own texts.
namespace SeasonTexts {
inline constexpr const char* kTitle = "PASSE TEMPORADA";
inline constexpr const char* kSeasonName = "TEMPORADA {0}";
inline constexpr const char* kNewSeasonTitle = "NOVA TEMPORADA";
inline constexpr const char* kLevel = "NÍVEL";

inline std::string SeasonName(int seasonId) {
    return "TEMPORADA " + std::to_string(seasonId);
}
}  // namespace SeasonTexts
