#pragma once
#include <string_view>

// The menu's small extras: the weekend event window and the exit dialog.
namespace ExtrasTexts {
inline constexpr std::string_view kStartsIn = "Começa em:";
inline constexpr std::string_view kEndsIn = "Termina em:";
// The countdown once it reached its end.
inline constexpr std::string_view kOver = "...";
inline constexpr std::string_view kEvent = "EVENTO";
inline constexpr std::string_view kEventMode = "APAGÃO";
inline constexpr std::string_view kLocked = "BLOQUEADO";

inline constexpr std::string_view kExitQuestion = "Deseja sair do jogo?";
inline constexpr std::string_view kExit = "SAIR";
inline constexpr std::string_view kCancel = "CANCELAR";

inline constexpr std::string_view kMore = "MAIS";
inline constexpr std::string_view kPerfilMore = "...";
inline constexpr std::string_view kProfile = "PERFIL";
}  // namespace ExtrasTexts
