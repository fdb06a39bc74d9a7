/*
 * Holds the fixed Portuguese strings of the decks screen as compile-time views over literals, so
 * reading one allocates nothing; the layout tables take them as they are, while code that needs an
 * owning string, such as DecksView's TitleHeader, copies one into a std::string.
 */
#pragma once
#include <string_view>

// The decks screen's texts.
namespace DeckTexts {
inline constexpr std::string_view kTitle = "BARALHOS";
inline constexpr std::string_view kToUse = "USAR";
inline constexpr std::string_view kInUse = "EM USO";
inline constexpr std::string_view kUnlock = "DESBLOQUEAR";
inline constexpr std::string_view kBlocked = "BLOQUEADO";
inline constexpr std::string_view kDeckEquiped = "Baralho ja esta equipado!";
inline constexpr std::string_view kVerseEquiped = "Verso ja esta equipado!";
inline constexpr std::string_view kNoPuzzlesToUnlockDeck =
    "Peças insuficientes para desbloquear esse baralho.";
inline constexpr std::string_view kNoPuzzlesToUnlock = "Peças insuficientes para desbloquear esse verso.";
inline constexpr std::string_view kStandard = "Padrão";
inline constexpr std::string_view kFrontTab = "FRENTES";
inline constexpr std::string_view kBackTab = "VERSOS";
inline constexpr std::string_view kInfo = "i";
inline constexpr std::string_view kClose = "VOLTAR";
}  // namespace DeckTexts
