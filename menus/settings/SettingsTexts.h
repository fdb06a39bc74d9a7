/*
 * Fixes the visible labels of the settings panels as compile-time string views, `inline` so that
 * each source including the header shares one definition.
 */
#pragma once
#include <string_view>

namespace SettingsTexts {
inline constexpr std::string_view kTitle = "CONFIGURAÇÕES";
// Accented letters take two bytes in UTF-8, so size() counts bytes rather than letters: "Música"
// has six letters but seven bytes.
inline constexpr std::string_view kMusic = "Música";
inline constexpr std::string_view kEffects = "Efeitos";
inline constexpr std::string_view kVoices = "Vozes";
inline constexpr std::string_view kPush = "Notificações";
inline constexpr std::string_view kVibration = "Vibração";
inline constexpr std::string_view kPrivacy = "PRIVACIDADE";
inline constexpr std::string_view kTerms = "TERMOS DE USO";
inline constexpr std::string_view kFacebook = "FACEBOOK";
inline constexpr std::string_view kInstagram = "INSTAGRAM";
inline constexpr std::string_view kDiscord = "DISCORD";
inline constexpr std::string_view kOpen = "AJUSTES";
inline constexpr std::string_view kClose = "X";
// The developer scene's entry (developer builds only).
inline constexpr std::string_view kMaster = "MASTER";
}  // namespace SettingsTexts
