/*
 * Holds the wording of the reminders as title and body pairs. A call builds a new vector, so a
 * caller owns its list; BuildMenuReminders copies them one by one into the fields of
 * PushNotifications.
 */
#pragma once
#include <vector>

#include "framework/reminders/NotificationText.h"

// The menu's reminder texts, one list per kind.
namespace ReminderTexts {

inline std::vector<NotificationText> Morning() {
    return {{"Bom dia, truqueiro!", "Que tal começar o dia com uma partida de Truco?"},
            {"Café com Truco", "A mesa está pronta. Venha jogar!"}};
}
// The outer braces make the list and the inner pair one text, so a single entry needs both.
inline std::vector<NotificationText> Monday() {
    return {{"Semana nova, truco novo!", "Comece a semana ganhando umas partidas."}};
}
inline std::vector<NotificationText> Lunch() {
    return {{"Hora do almoço!", "Uma partidinha rápida antes de voltar ao trabalho?"},
            {"Pausa para o Truco", "Seus adversários estão esperando."}};
}
inline std::vector<NotificationText> Saturday() {
    return {{"Sábado é dia de Truco!", "Chame os amigos e venha jogar."}};
}
inline std::vector<NotificationText> Random() {
    return {{"Truco!", "Faz tempo que você não joga. Venha jogar!"}};
}

}  // namespace ReminderTexts
