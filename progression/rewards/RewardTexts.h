/*
 * Gathers fixed Portuguese captions as inline constants, so the files that include them share one
 * definition; the braces in some of them are placeholders for values put in at run time.
 */
#pragma once

// The reward panel's and the reveal boxes' texts.
namespace RewardTexts {
inline constexpr const char* kItemBoxNewVoice = "Nova voz do jogador liberada!";
inline constexpr const char* kItemBoxTruqueiroMaster = "Seu truqueiro virou um jogador destaque!";
inline constexpr const char* kItemBoxNewAvatar = "Novo avatar liberado!";
inline constexpr const char* kItemBoxNewGameMode = "Novo modo de jogo liberado!";
inline constexpr const char* kItemBoxMissionUnlocked = "Missões liberadas!";
// "items shown/items of the presentation"
inline constexpr const char* kCount = "{0}/{1}";
// The plus sign is part of the text, so the value goes in without one: 50 gives "+50".
inline constexpr const char* kGained = "+{0}";
// Text rather than a number, so a level limit changed elsewhere does not alter it.
inline constexpr const char* kMaxLevel = "35";
// The panel's own buttons and titles.
inline constexpr const char* kOpenBox = "ABRIR";
inline constexpr const char* kTapToOpen = "Toque para abrir a caixa";
inline constexpr const char* kNext = "PRÓXIMO";
inline constexpr const char* kCollect = "COLETAR";
inline constexpr const char* kDoubleCoins = "DOBRAR MOEDAS";
inline constexpr const char* kSummaryTitle = "VOCÊ GANHOU";
inline constexpr const char* kRewardsTitle = "RECOMPENSAS";
inline constexpr const char* kNewCharacter = "NOVO TRUQUEIRO";
inline constexpr const char* kLevelUp = "SUBIU DE NÍVEL!";
inline constexpr const char* kDeckComplete = "BARALHO COMPLETO!";
}  // namespace RewardTexts
