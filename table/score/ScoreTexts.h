/*
 * Keeps the Portuguese result messages, the clock format and the resource paths of the score art
 * together as compile-time constants. Being inline, they can be included from several source files
 * without duplicate definitions.
 */
#pragma once

namespace Varnel::Games::ScoreTexts {

// With "Azul" put in for {0} this reads "Time Azul venceu a rodada!"; the draw texts take no
// argument.
inline constexpr const char* kRoundEnd = "Time {0} venceu a rodada!";
inline constexpr const char* kRoundDraw = "A rodada empatou!";
inline constexpr const char* kTurnEnd = "Time {0} venceu o turno!";
inline constexpr const char* kTurnDraw = "O turno empatou!";
inline constexpr const char* kGameEnd = "Time {0} venceu o jogo!";
inline constexpr const char* kMyTeam = "Azul";
inline constexpr const char* kRivalTeam = "Vermelho";
// Pads both numbers with zeros to two digits: 3 and 7 give "03:07".
inline constexpr const char* kClockFormat = "{:02}:{:02}";

// Placeholder art and the clock's animator, by resource path.
inline constexpr const char* kPanelLocal = "Score/Panel_Local";
inline constexpr const char* kPanelRival = "Score/Panel_Rival";
inline constexpr const char* kPanelHand = "Score/Panel_Hand";
inline constexpr const char* kBean = "Score/Bean";
inline constexpr const char* kBulletEmpty = "Score/Bullet_Empty";
inline constexpr const char* kBulletWin = "Score/Bullet_Win";
inline constexpr const char* kBulletLoss = "Score/Bullet_Loss";
inline constexpr const char* kBulletDraw = "Score/Bullet_Draw";
inline constexpr const char* kClockController = "Score/Clock";

}  // namespace Varnel::Games::ScoreTexts
