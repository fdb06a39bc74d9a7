/*
 * Holds the captions as compile-time views of string literals, which live as long as the program,
 * so a static layout table can refer to them directly.
 */
#pragma once
#include <string_view>

// The texts of the menu's home and its tutorial panel.
namespace MenuTexts {

inline constexpr std::string_view kPlay = "JOGAR";
inline constexpr std::string_view kRooms = "SALAS";
inline constexpr std::string_view kTutorial = "TUTORIAL";
inline constexpr std::string_view kNoServer = "Sem conexão com o servidor.";
inline constexpr std::string_view kLevel = "Nível";
// Separate from kTutorial though the text is the same: one can be reworded without changing the
// other.
inline constexpr std::string_view kTutorialTitle = "TUTORIAL";
inline constexpr std::string_view kTutorialText = "Aprenda as regras de cada Truco jogando.";
inline constexpr std::string_view kPaulistaDirty = "PAULISTA SUJO";
inline constexpr std::string_view kPaulistaClean = "PAULISTA LIMPO";
inline constexpr std::string_view kMineiro = "MINEIRO";
inline constexpr std::string_view kClose = "Fechar";

}  // namespace MenuTexts
