#pragma once

namespace Varnel::Games::ControlsTexts {

// The answer panel's question and raise label, filled with the stake's word.
inline constexpr const char* messageFormat = "{0}! Vai encarar?";
inline constexpr const char* messageUpgradeFormat = "Pedir {0}!";
inline constexpr const char* trucoMessage = "É Truco";
inline constexpr const char* sixMessage = "Seis";
inline constexpr const char* nineMessage = "Nove";
inline constexpr const char* twelveMessage = "Doze";
inline constexpr const char* matchPointMessage = "Mão de Onze. Aceita?";
inline constexpr const char* upgradeSixMessage = "Seis";
inline constexpr const char* upgradenineMessage = "Nove";
// A stake with no entry in a map.
inline constexpr const char* missingMessage = "---";

// Labels of the table's buttons.
inline constexpr const char* trucoButton = "TRUCO!";
inline constexpr const char* giveUpButton = "Correr";
inline constexpr const char* acceptButton = "Aceitar";
inline constexpr const char* declineButton = "Correr";
inline constexpr const char* forceWinButton = "Vencer";
inline constexpr const char* forceLossButton = "Perder";

}  // namespace Varnel::Games::ControlsTexts
