/*
 * Holds the fixed Portuguese texts of the world map, as constants that the layout tables point to
 * for their captions.
 */
#pragma once
#include "progression/castle/CastleTexts.h"

// The world map's own texts.
namespace WorldMapTexts {
inline constexpr const char* kTitle = "MAPA";
// Same word as the title, but a separate constant, so the menu button can change alone.
inline constexpr const char* kOpenMap = "MAPA";
inline constexpr const char* kClose = "X";
inline constexpr const char* kCompleted = "FASE COMPLETA.";
inline constexpr const char* kPlay = "JOGAR";
inline constexpr const char* kBuyCoins = "COMPRAR";
inline constexpr const char* kBuyVideo = "VÍDEO GRÁTIS";
// The price is part of the literal and does not follow a changed cost.
inline constexpr const char* kSkipCooldown = "PULAR (5 FEIJÕES)";
inline constexpr const char* kOffline = "OFFLINE";
inline constexpr const char* kOnline = "ONLINE";
inline constexpr const char* kPaulistaClean = "PAULISTA LIMPO";
inline constexpr const char* kPaulistaDirty = "PAULISTA SUJO";
inline constexpr const char* kMineiro = "MINEIRO";
inline constexpr const char* kTeamOne = "1 X 1";
inline constexpr const char* kTeamTwo = "2 X 2";
inline constexpr const char* kCastleHeader = "CASTELO";
// Refers to the castle's text, so both always show the same message.
inline constexpr const char* kConnectionFailed = CastleTexts::kConnectionFailed;
}  // namespace WorldMapTexts
