/*
 * Holds the Portuguese wording of the login scene as inline compile-time constants, so several
 * sources can include it without duplicate definitions. Most are views over string literals, which
 * last as long as the program and need no owner; a few are plain C strings. The number of story
 * pages is taken from the array, but some numbers are written into the texts and have to be kept
 * in step by hand.
 */
#pragma once
#include <array>
#include <string_view>

// The login scene's texts: the story, the account panels and the nick name panels.
namespace LoginTexts {

// The story's pages, one a picture.
inline constexpr std::array<std::string_view, 7> kStoryPages = {
    "Na vila de Pedra Alta, toda sexta-feira o bar do Zé enchia de gente para o truco.",
    "Ali nasceram as lendas: jogadores que gritavam TRUCO sem ter nada na mão.",
    "Um dia chegou um forasteiro com um baralho velho e um sorriso desconfiado.",
    "Ele venceu todos os campeões da vila, rodada após rodada, sem perder a pose.",
    "Antes de partir, deixou um desafio: quem o vencesse ganharia o baralho.",
    "Desde então, jogadores de todo canto treinam para enfrentá-lo na mesa.",
    "Agora é a sua vez. Pegue suas cartas e mostre que você também é truqueiro!",
};
// The array's declared size fixes this at 7: a shorter list of texts would still compile and count
// 7, with empty views as the last pages.
inline constexpr int kStoryPageCount = static_cast<int>(kStoryPages.size());
// A literal that is not derived from kStoryPageCount, so adding or removing a page means changing
// this 7 as well.
inline constexpr std::string_view kPageOf = "/7";
inline constexpr std::string_view kChoiceTitle = "E agora?";
inline constexpr std::string_view kSeeTutorial = "Jogar o tutorial";
inline constexpr std::string_view kSkipTutorial = "Pular o tutorial";
inline constexpr std::string_view kGoToLogin = "Já tenho conta";

// The login screen and its e-mail panel.
inline constexpr std::string_view kLoginTitle = "TRUCO";
inline constexpr std::string_view kNewGame = "Novo jogo";
inline constexpr std::string_view kEmailLogin = "Entrar com email";
inline constexpr std::string_view kSupport = "Suporte";
inline constexpr std::string_view kEmailTitle = "Entrar com email";
inline constexpr std::string_view kEmailHint = "Email";
inline constexpr std::string_view kPasswordHint = "Senha";
inline constexpr std::string_view kSignIn = "ENTRAR";
inline constexpr std::string_view kForgot = "Esqueci a senha";
inline constexpr std::string_view kClose = "FECHAR";
// The constants typed const char* are null-terminated, which a string_view does not promise of its
// data.
inline constexpr const char* kConnecting = "Conectando";
inline constexpr const char* kCheckingData = "Verificando dados";
inline constexpr const char* kRecoverPassword = "Recuperar Senha";
// Ends in a colon and a space so that the address can follow directly.
inline constexpr std::string_view kRecoverySent = "Um email para alterar sua senha foi enviado para: ";
inline constexpr std::string_view kInsertValidMail = "Insira um email válido.";

// The nick name panels.
inline constexpr std::string_view kNameTitle = "Escolha seu apelido";
inline constexpr std::string_view kRenameTitle = "Trocar apelido";
inline constexpr std::string_view kNameHint = "Seu apelido";
inline constexpr std::string_view kConfirm = "CONFIRMAR";
inline constexpr std::string_view kChange = "TROCAR";
inline constexpr std::string_view kFirstFree = "A primeira troca é grátis!";
inline constexpr std::string_view NameEquals = "Nome igual ao atual, Coloque outro!";
inline constexpr std::string_view NameEmpty = "Campo Vazio, Digite algum Nome!";
// The 6 is only part of the wording; a change of the minimum length has to be repeated here.
inline constexpr std::string_view NameMinCharacters = "Deve conter pelo menos 6 caracteres";
inline constexpr std::string_view Free = "Grátis";
inline constexpr std::string_view kNoBeans = "Sem feijões suficientes";

}  // namespace LoginTexts
