/*
 * Holds the Portuguese wording that the scene shells and the developer tools show, as compile-time
 * constants with no logic. Each entry views a string literal, so it owns no memory and stays valid
 * for the whole run, and inline lets several sources include it with one shared definition.
 * Entries with {0} are patterns whose marker has to be filled in before the text is shown.
 */
#pragma once
#include <string_view>

// The texts of the scene shells and the developer scene's tools.
namespace ShellTexts {

inline constexpr std::string_view kDeveloperPanel = "Painel do desenvolvedor";
inline constexpr std::string_view kChangeScreen = "Trocar de tela";
inline constexpr std::string_view kFadeBlack = "Fade: preto";
inline constexpr std::string_view kFadeThemed = "Fade: temático";
inline constexpr std::string_view kOfflineRoom = "Sala offline";
inline constexpr std::string_view kSignOut = "Sair da conta";
inline constexpr std::string_view kThreePanels = "Três painéis";
inline constexpr std::string_view kMessage = "Mensagem";
inline constexpr std::string_view kWaiting = "Aguarde";
inline constexpr std::string_view kToast = "Aviso";
inline constexpr std::string_view kAchievements = "Conquistas";
inline constexpr std::string_view kMusic = "Música";
inline constexpr std::string_view kEffects = "Efeitos";
inline constexpr std::string_view kVoice = "Voz";
inline constexpr std::string_view kNextMusic = "Trocar música";
inline constexpr std::string_view kPushPrompt = "Lembretes";
// Filled in with 2, this reads "Painel 2".
inline constexpr std::string_view kPanel = "Painel {0}";
inline constexpr std::string_view kPanelBody = "Feche com Esc, um por vez, ou todos de uma vez.";
inline constexpr std::string_view kClose = "Fechar";
inline constexpr std::string_view kCloseAll = "Fechar todos";

// This header, kWaitingHeader and kPushTitle have the same wording as kMessage, kWaiting and
// kPushPrompt above but are constants of their own, so rewording one leaves its twin as it was.
inline constexpr std::string_view kMessageHeader = "Mensagem";
inline constexpr std::string_view kMessageText = "Uma mensagem com botões de resposta.";
inline constexpr std::string_view kWaitingHeader = "Aguarde";
inline constexpr std::string_view kWaitingText = "Conectando ao servidor...";
inline constexpr std::string_view kDoneHeader = "Pronto";
inline constexpr std::string_view kDoneText = "A espera terminou.";
inline constexpr std::string_view kToastText = "Este é um aviso rápido.";
// The three achievement banners the panel sends, in turn.
inline constexpr std::string_view kAchievementNames[] = {"Primeira vitória", "Pediu truco!", "Colecionador"};
inline constexpr std::string_view kPushTitle = "Lembretes";
inline constexpr std::string_view kPushBody = "Quer receber lembretes para jogar Truco?";
inline constexpr std::string_view kPushConfirm = "Ativar";
inline constexpr std::string_view kPushLater = "Agora não";

// The menu's offer of a match whose connection was lost.
inline constexpr std::string_view kRejoinHeader = "Partida em andamento";
// Keep the {0} when rewording, or the room drops out of the offer. Filled in with "mesa", it
// begins "Sua partida na sala mesa continua."
inline constexpr std::string_view kRejoinText =
    "Sua partida na sala {0} continua. Toque em OK para voltar ao seu lugar.";
inline constexpr std::string_view kRejoinExpired = "Não é mais possível voltar para essa partida.";

}  // namespace ShellTexts
