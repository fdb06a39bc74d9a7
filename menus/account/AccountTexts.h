/*
 * Holds the Portuguese wording of the account panel in one place, shared by the row table, the
 * local checks and their tests. Texts that end in a colon and a space are prefixes to which a
 * reason is appended; the others stand alone. A text returned as a refusal must not be empty,
 * because AccountShared::Judge takes an empty refusal as a pass.
 */
#pragma once

// The account panel's texts, exactly as the player reads them.
namespace AccountTexts {

inline constexpr const char* kConnectTitle = "Conectar conta";
// The answer to a malformed address in both the address change and the correction box, so its
// wording has to suit both.
inline constexpr const char* kInsertValidMail = "Insira um email válido.";
inline constexpr const char* kRegisterHeader = "Registrar Email";
inline constexpr const char* kCheckingData = "Verificando dados.";
inline constexpr const char* kRegistered = "Uma mensagem de confirmação foi enviado ao email registrado.";
inline constexpr const char* kResent = "Uma nova validação foi enviada ao email registrado.";

// The address correction box.
inline constexpr const char* kYes = "SIM";
inline constexpr const char* kClose = "FECHAR";
// The correction box's answer to an empty address; the address change form says kTypeNewMail
// instead.
inline constexpr const char* kEmptyMail = "O campo de email está vazio";
inline constexpr const char* kChangeMailHeader = "Trocar email";
inline constexpr const char* kChecking = "Verificando";
inline constexpr const char* kMailUpdated = "Endereço de e-mail atualizado com sucesso.";
inline constexpr const char* kCancelled = "Cancelado.";
// A full sentence with no room for a reason, unlike kReauthFailed below. In a ChainTexts it
// belongs with `reauthFailedWithReason` set to false.
inline constexpr const char* kReauthError = "Erro durante a reautenticação.";
inline constexpr const char* kMailUpdateCancelled = "Atualização de e-mail cancelada.";
// A prefix: RunUserChain appends the error text directly, so the trailing space is what separates
// the two.
inline constexpr const char* kMailUpdateError = "Erro durante a atualização de e-mail: ";

// The verified home.
inline constexpr const char* kRecoverHeader = "Recuperar Senha";
inline constexpr const char* kRecoverSent = "Um email para alterar sua senha foi enviado. ";

// Password change.
inline constexpr const char* kNewPasswordEmpty = "Nova Senha está em branco.";
// The 6 is written out here and also set as AccountRules::kMinPassword; change both together, or
// the player is told the wrong minimum.
inline constexpr const char* kPasswordTooShort = "A senha deve ter no mínimo 6 cararteres";
inline constexpr const char* kPasswordMismatch = "A senha não bate.";
inline constexpr const char* kPasswordUnchanged = "A nova senha precisa ser diferente da atual.";
inline constexpr const char* kChangePasswordHeader = "Trocar Senha";
inline constexpr const char* kPasswordUpdated = "Senha atualizada com sucesso.";
inline constexpr const char* kPasswordUpdateCancelled = "Atualização de senha cancelada.";
inline constexpr const char* kPasswordUpdateError = "Erro durante a atualização de senha: ";

// Address change.
inline constexpr const char* kTypePassword = "Digite sua senha.";
inline constexpr const char* kTypeNewMail = "Digite o novo email";
inline constexpr const char* kConfirmNewMail = "Confirme o novo email";
inline constexpr const char* kMailMismatch = "O email está errado.";
inline constexpr const char* kChangeEmailHeader = "Trocar Email";
inline constexpr const char* kMailSent = "Uma mensagem foi enviada ao seu enderço de email.";

// Both changes and the deletion.
inline constexpr const char* kReauthCancelled = "Reautenticação cancelada.";
// The prefix for a failed reauthentication that gives its reason, so it goes with
// `reauthFailedWithReason` set to true. With false the player would see a sentence ending in a
// bare colon.
inline constexpr const char* kReauthFailed = "Erro durante a reautenticação: ";

// Sign-out and deletion.
inline constexpr const char* kLeaveQuestion = "Deseja sair da sua conta?";
inline constexpr const char* kDeleteQuestion = "Digite sua senha para apagar a sua conta.";
inline constexpr const char* kDeleteHeader = "Deletar conta";
inline constexpr const char* kDeleted = "Sua conta foi deletada.";
inline constexpr const char* kDeleteCancelled = "Deletar conta cancelado";
inline constexpr const char* kDeleteError = "Erro: ";

// Static labels of the panel.
inline constexpr const char* kAccountButton = "CONTA";
// The panel's title. It reads the same as kAccountButton but is a separate constant, so either can
// be reworded alone.
inline constexpr const char* kAccount = "CONTA";
inline constexpr const char* kEmailHint = "Email";
// The hint of the link form and of the deletion page; forms that also ask for something new use
// kCurrentPasswordHint.
inline constexpr const char* kPasswordHint = "Senha";
inline constexpr const char* kCurrentPasswordHint = "Senha atual";
inline constexpr const char* kNewPasswordHint = "Nova senha";
inline constexpr const char* kConfirmPasswordHint = "Confirme a nova senha";
inline constexpr const char* kNewMailHint = "Novo email";
inline constexpr const char* kConfirmMailHint = "Confirme o novo email";
inline constexpr const char* kRegister = "REGISTRAR";
inline constexpr const char* kCancel = "CANCELAR";
inline constexpr const char* kTerms = "TERMOS";
inline constexpr const char* kPrivacy = "PRIVACIDADE";
inline constexpr const char* kVerifyText = "Confirme o endereço pelo link enviado ao seu email.";
inline constexpr const char* kContinue = "CONTINUAR";
inline constexpr const char* kResend = "REENVIAR";
inline constexpr const char* kCorrect = "CORRIGIR EMAIL";
inline constexpr const char* kCorrectQuestion = "Este é o seu email?";
inline constexpr const char* kNo = "NÃO";
inline constexpr const char* kUpdate = "ATUALIZAR";
// Labels the back buttons of the four info pages, so the wording must fit a return from any of
// them.
inline constexpr const char* kHome = "VOLTAR";
inline constexpr const char* kChangePassword = "TROCAR SENHA";
inline constexpr const char* kChangeEmail = "TROCAR EMAIL";
inline constexpr const char* kSignOut = "SAIR DA CONTA";
// Labels the entry on the info home that leads to the deletion page; kDeleteConfirm is on the
// button of that page itself.
inline constexpr const char* kDelete = "DELETAR CONTA";
inline constexpr const char* kForgotPassword = "ESQUECI A SENHA";
// Shared by the send buttons of the password and address forms, so it should name neither change.
inline constexpr const char* kConfirm = "CONFIRMAR";
inline constexpr const char* kLeave = "SAIR";
inline constexpr const char* kDeleteConfirm = "DELETAR";

}  // namespace AccountTexts
