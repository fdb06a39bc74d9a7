/*
 * Holds the Portuguese wording of the three popups as compile-time string views, so that the forms
 * and their tests compare against the same constants. The form code copies a view into a
 * std::string where a label or the message panel takes one. Headers and bodies are separate
 * constants, paired up by the caller. Two entries may read alike and still serve different places,
 * as the feedback form's title and the rate prompt's button do.
 */
#pragma once
#include <string_view>

// The feedback form's, the support form's and the rate prompt's texts, exactly as the game shows them.
namespace FormTexts {
// Feedback form.
inline constexpr std::string_view kCannotBeEmpty = "O campo mensagem não pode estar vazio.";
inline constexpr std::string_view kWeWillBeInTouch =
    "Obs: Se necessário, entraremos em contato no email registrado em sua conta.";
// Header of the first waiting message only; kFeedback replaces it before the report is handed to
// the sender.
inline constexpr std::string_view kContact = "Contato";
inline constexpr std::string_view kSendingMessage = "Enviando mensagem";
inline constexpr std::string_view kFeedback = "Feedback";
inline constexpr std::string_view kFeedbackSuccess = "Sua mensagem foi enviada, agradecemos pelo feedback!.";
inline constexpr std::string_view kFeedbackFailed =
    "Não foi possível enviar sua mensagem, verifique sua conexão ou tente novamente mais tarde.";
inline constexpr std::string_view kFeedbackTitle = "ENVIAR OPINIÃO";
inline constexpr std::string_view kFeedbackHint = "Escreva sua mensagem";
inline constexpr std::string_view kSend = "ENVIAR";
inline constexpr std::string_view kClose = "X";

// Support form.
inline constexpr std::string_view kSupportError = "Erro ao enviar a mensagem, tente novamente.";
inline constexpr std::string_view kSupportSuccess = "Mensagem enviada com sucesso.";
inline constexpr std::string_view kAttention = "Atenção";
// Toast for an empty address in the support form, not for an empty message.
inline constexpr std::string_view kTextEmpty = "O texto está vazio.";
inline constexpr std::string_view kInvalidEmail = "Email inválido.";
inline constexpr std::string_view kSupportSending = "A mensagem está sendo enviada.";
inline constexpr std::string_view kSupportTitle = "SUPORTE";
inline constexpr std::string_view kSupportEmailHint = "Seu email";
inline constexpr std::string_view kSupportMessageHint = "Descreva o problema";

// Reports.
inline constexpr std::string_view kNoEmail = "Erro ao buscar email";
inline constexpr std::string_view kFeedbackNoId = "Usuário  sem ID";
// Differs from kFeedbackNoId by the missing accent; a test searches the kept report for this
// spelling, double space included.
inline constexpr std::string_view kSupportNoId = "Usuario  sem ID";

// Rate prompt.
inline constexpr std::string_view kRateTitle = "AVALIE O JOGO";
inline constexpr std::string_view kRateBody = "Está gostando do jogo? Conte para a gente!";
inline constexpr std::string_view kRate = "AVALIAR";
inline constexpr std::string_view kSendOpinion = "ENVIAR OPINIÃO";
inline constexpr std::string_view kNotNow = "AGORA NÃO";
}  // namespace FormTexts
