#pragma once

// The texts of the roster and the character detail screen.
namespace CharacterTexts {
inline constexpr const char* kRosterTitle = "RADIVURIRI";
inline constexpr const char* kDetailTitle = "PERFIL DO JOGADOR";
inline constexpr const char* kMaxLevel = "Nível Máximo";
inline constexpr const char* kNoCoins = "Moedas insuficientes";
inline constexpr const char* kNoBeans = "Sem feijões suficientes";
inline constexpr const char* kCollected = "Coletado";
inline constexpr const char* kFree = "Grátis";
inline constexpr const char* kEquipped = "EQUIPADO";
inline constexpr const char* kToEquip = "EQUIPAR";
inline constexpr const char* kBlocked = "BLOQUEADO";
inline constexpr const char* kGoldenOn = "LIGADO";
inline constexpr const char* kGoldenOff = "DESLIGADO";
inline constexpr const char* kUnlock = "DESBLOQUEAR";
inline constexpr const char* kVoices = "VOZES";
inline constexpr const char* kVideo = "VÍDEO";
inline constexpr const char* kClose = "FECHAR";
inline constexpr const char* kInfo = "i";
}  // namespace CharacterTexts
