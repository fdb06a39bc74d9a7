/*
 * Portuguese captions for the voice list, kept as compile-time string views over literals, so
 * reading one allocates nothing and the text stays valid for the whole run.
 */
#pragma once
#include <string_view>

// The voice list's texts.
namespace VoiceTexts {
inline constexpr std::string_view kTitle = "VOZES";
inline constexpr std::string_view kAskTruco = "Pedir Truco";
inline constexpr std::string_view kAskSix = "Pedir Seis";
inline constexpr std::string_view kAskNine = "Pedir Nove";
inline constexpr std::string_view kAskTwelve = "Pedir Doze";
inline constexpr std::string_view kRun = "Correr";
inline constexpr std::string_view kAccept = "Aceitar";
inline constexpr std::string_view kVoicePartner = "Vozes para o Parceiro";
// In UTF-8 the accented letters take two bytes each, so size() exceeds the letter count.
inline constexpr std::string_view kVoiceProvocation = "Vozes de Provocação";
inline constexpr std::string_view kWarCry = "Grito de Guerra";
inline constexpr std::string_view kClose = "VOLTAR";
}  // namespace VoiceTexts
