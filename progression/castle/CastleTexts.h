#pragma once

// The castle event's own texts.
namespace CastleTexts {
inline constexpr const char* kStartText = "Começa em: ";
inline constexpr const char* kEndText = "Acaba em: ";
inline constexpr const char* kCountdown = "{0:D2}d {1:D2}h {2:D2}m";
inline constexpr const char* kWonMatches = " PARTIDAS GANHAS";
inline constexpr const char* kTitle = "CASTELO";
inline constexpr const char* kPlay = "JOGAR";
inline constexpr const char* kCollect = "COLETAR";
inline constexpr const char* kReplay = "JOGAR NOVAMENTE";
inline constexpr const char* kClose = "X";
inline constexpr const char* kOpen = "CASTELO";
// The room client did not let go in time for the offline match.
inline constexpr const char* kConnectionFailed = "Verifique sua conexão e tente novamente.";
}  // namespace CastleTexts
