/*
 * Keeps the developer scene's captions, hints and toast texts in one place, worded in Portuguese.
 * The entries are compile-time views of string literals, so they own no memory and stay valid for
 * the whole run. Some are shown as they stand, while others are completed by the panel code with a
 * number or a name, which makes their spacing and placeholders part of how they work.
 */
#pragma once
#include <string_view>

// The developer scene's texts (developer builds only).
namespace MasterTexts {
inline constexpr std::string_view kReload = "RECARREGAR";
// Captions only: GameMasterView picks a panel by MasterRules::kPanelNames, so rewording one of
// these does not change which panel opens.
inline constexpr std::string_view kPlayers = "PERSONAGENS";
// In UTF-8 an accented letter takes two bytes, so size() here is 8 for seven letters; don't use it
// as a letter count.
inline constexpr std::string_view kTrophy = "TROFÉUS";
inline constexpr std::string_view kMission = "MISSÕES";
inline constexpr std::string_view kSeason = "TEMPORADA";
inline constexpr std::string_view kMailBox = "CORREIO";
inline constexpr std::string_view kCreators = "CRIADORES";
inline constexpr std::string_view kDecks = "BARALHOS";
inline constexpr std::string_view kValuablePlayer = "DESTAQUE";
inline constexpr std::string_view kSearchCreator = "BUSCAR CRIADOR";
inline constexpr std::string_view kAds = "ANÚNCIOS";
inline constexpr std::string_view kNotifications = "NOTIFICAÇÕES";
inline constexpr std::string_view kPlayerReports = "DENÚNCIAS";
inline constexpr std::string_view kClose = "X";
inline constexpr std::string_view kNothingHere = "Sem ferramentas neste painel.";

inline constexpr std::string_view kCharacterId = "Id do personagem";
inline constexpr std::string_view kExperience = "Experiência";
inline constexpr std::string_view kLevel = "Nível";
inline constexpr std::string_view kUnlock = "DESBLOQUEAR";
inline constexpr std::string_view kLoad = "CARREGAR";
inline constexpr std::string_view kSave = "SALVAR";
inline constexpr std::string_view kReset = "RESETAR";
inline constexpr std::string_view kUnlockVoices = "TODAS AS VOZES";
inline constexpr std::string_view kBeta = "BETA";
inline constexpr std::string_view kNumberHint = "0";

inline constexpr std::string_view kTrophies = "Troféus";
inline constexpr std::string_view kUpdate = "ATUALIZAR";
// The trailing space is needed, as TrophyMasterView::Refresh appends the reward tier directly:
// tier 4 reads "Ultimo item coletado : 4".
inline constexpr std::string_view kLastCollect = "Ultimo item coletado : ";

inline constexpr std::string_view kBanner = "BANNER";
inline constexpr std::string_view kStopBanner = "ESCONDER BANNER";
inline constexpr std::string_view kInterstitial = "INTERSTICIAL";
inline constexpr std::string_view kLoadInterstitial = "CARREGAR INTERSTICIAL";
inline constexpr std::string_view kRewarded = "RECOMPENSADO";
inline constexpr std::string_view kStopRewarded = "PARAR RECOMPENSADO";
// Shared by the interstitial and the rewarded video, so the wording has to suit both.
inline constexpr std::string_view kNoAdReady = "Nenhum anúncio pronto ainda.";
// ShowRewarded fills {0} with the name of the reward id; keep the placeholder when rewording.
inline constexpr std::string_view kRewardEarned = "Recompensa recebida: {0}";

inline constexpr std::string_view kUpdateData = "ATUALIZAR DADOS";
inline constexpr std::string_view kReloadScene = "RECARREGAR CENA";
inline constexpr std::string_view kDayTime = "ATUALIZAR DIA";
inline constexpr std::string_view kDefaultPopup = "POPUP PADRÃO";
inline constexpr std::string_view kSend = "ENVIAR";

inline constexpr std::string_view kItem = "Item";
inline constexpr std::string_view kSituation = "Situação";

inline constexpr std::string_view kTests = "TESTES";
inline constexpr std::string_view kClick = "CLIQUE";
inline constexpr std::string_view kLevel1 = "NÍVEL 1";
inline constexpr std::string_view kLevel2 = "NÍVEL 2";
inline constexpr std::string_view kBlackout = "APAGÃO";
inline constexpr std::string_view kLevelOne = "Mesa 1";
inline constexpr std::string_view kLevelTwo = "Mesa 2";
inline constexpr std::string_view kLoadEffect = "CARREGAR EFEITO";
inline constexpr std::string_view kShowEffect = "MOSTRAR EFEITO";
inline constexpr std::string_view kHideEffect = "ESCONDER EFEITO";
inline constexpr std::string_view kEffect = "Efeito";
inline constexpr std::string_view kRoomIdle = "Sala: sem conexão";

// Also shown for an id that is no known character and for a level or experience out of range, not
// just for text that fails to parse.
inline constexpr std::string_view kBadNumber = "Número inválido.";
}  // namespace MasterTexts
