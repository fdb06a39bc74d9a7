/*
 * Holds the Portuguese strings that the panels display and that the tests compare against, so a
 * wording changed here changes for both. Each constant is a string_view over a literal, which
 * needs no allocation and stays valid for the whole run; code that needs a std::string has to
 * build one, as the browser does with kTitle and kFilterOff. Some entries are whole messages,
 * while others are pieces that callers complete with a value.
 */
#pragma once
#include <string_view>

// The lobby's texts: the room browser, the create panel, the private-room panel.
namespace LobbyTexts {

// The {0} is a slot for a value: with MINEIRO in it the text reads "Truco MINEIRO".
inline constexpr std::string_view kModeFormat = "Truco {0}";
inline constexpr std::string_view kOnlineFormat = "{0} Online";
inline constexpr std::string_view kTitle = "LOBBY";
// The spaces inside kHeaderStart and kHeaderMode are part of the layout. Joined with their values
// they read "SALAS - Truco : MINEIRO - Modo : Clubes".
inline constexpr std::string_view kHeaderStart = "SALAS - Truco : ";
inline constexpr std::string_view kHeaderMode = " - Modo : ";
// The browser test looks rows up by the literal "ID: 2000001", so a change to this prefix has to
// be made there too.
inline constexpr std::string_view kRoomId = "ID: ";

inline constexpr std::string_view kNoCoins = "Sem moedas suficientes.";
inline constexpr std::string_view kNoBeans = "Sem feijões suficientes";
inline constexpr std::string_view kJoinRoomError = "Erro ao conectar-se à sala. Tente novamente mais tarde!";
// One text covers both an unknown name and a wrong password, so the player is not told which of
// the two failed.
inline constexpr std::string_view kPrivateNotFound =
    "Não foi possível encontrar uma sala com esse nome e/ou senha";
inline constexpr std::string_view kPrivateRateLimited =
    "Muitas tentativas. Aguarde alguns segundos e tente novamente.";
inline constexpr std::string_view kPrivateJoinError = "Não foi possível entrar nessa sala. Tente novamente!";
inline constexpr std::string_view kCreateError = "Não foi possível criar a sala. Tente novamente.";
inline constexpr std::string_view kNoConnection = "Sem conexão com o servidor. Tentando reconectar…";
inline constexpr std::string_view kBack = "VOLTAR";

// Labels of the panels' own buttons and fields.
inline constexpr std::string_view kRooms = "SALAS";
inline constexpr std::string_view kCreateRoom = "CRIAR SALA";
inline constexpr std::string_view kPrivateRoom = "SALA PRIVADA";
inline constexpr std::string_view kFilterOff = "Todas as salas";
inline constexpr std::string_view kJoin = "ENTRAR";
inline constexpr std::string_view kCreate = "CRIAR";
inline constexpr std::string_view kClose = "FECHAR";
inline constexpr std::string_view kCreateTitle = "CRIAR SALA";
inline constexpr std::string_view kPrivateTitle = "ENTRAR EM SALA PRIVADA";
inline constexpr std::string_view kRoomNameHint = "Nome da sala";
inline constexpr std::string_view kPasswordHint = "Senha";
inline constexpr std::string_view kStakeHint = "Aposta";
inline constexpr std::string_view kPrivateToggle = "Sala privada";
inline constexpr std::string_view kNoStake = "Sem aposta";
inline constexpr std::string_view kCoins = "Moedas";
inline constexpr std::string_view kBeans = "Feijões";
inline constexpr std::string_view kOneGame = "1 jogo";
inline constexpr std::string_view kThreeGames = "Melhor de 3";
inline constexpr std::string_view kSolo = "SOZINHO";
inline constexpr std::string_view kPair = "DUPLA";
inline constexpr std::string_view kTrophyModeShort = "TROFÉU";
inline constexpr std::string_view kBlackoutShort = "APAGÃO";
// The line break splits the label over two lines.
inline constexpr std::string_view kBlackoutLocked = "APAGÃO\nBLOQUEADO";
inline constexpr std::string_view kTables = "MESAS";
inline constexpr std::string_view kClubTrophies = "Troféus mínimos";
inline constexpr std::string_view kUnlock = "LIBERAR";
inline constexpr std::string_view kEmptyList = "Nenhuma sala aberta no momento.";

inline constexpr std::string_view kMineiro = "MINEIRO";
inline constexpr std::string_view kPaulistaLimpo = "PAULISTA LIMPO";
inline constexpr std::string_view kPaulistaSujo = "PAULISTA SUJO";
inline constexpr std::string_view kModeTrophy = "Caminho do Troféu";
inline constexpr std::string_view kModeTutorial = "Tutorial";
inline constexpr std::string_view kModeBlackout = "Eventos - Apagão";
inline constexpr std::string_view kModeClub = "Clubes";

}  // namespace LobbyTexts
