/*
 * Holds the season screens' Portuguese wording as compile-time C strings, with one helper that
 * builds a numbered season title. The constants are inline, so several source files can include
 * them without duplicate definitions. A text containing {0} is a template, and its value has to be
 * put in before a player sees it.
 */
#pragma once
#include <string>

// The season screens' own texts.
namespace SeasonTexts {
inline constexpr const char* kTitle = "PASSE TEMPORADA";
// SeasonName() below builds the same wording without reading this template, so a change of wording
// has to be made in both.
inline constexpr const char* kSeasonName = "TEMPORADA {0}";
inline constexpr const char* kNewSeasonTitle = "NOVA TEMPORADA";
inline constexpr const char* kLevel = "NÍVEL";

// The pass screen and its panels.
inline constexpr const char* kBuySeasonLevelText =
    "DESEJA COMPRAR {0} FICHAS E PULAR PARA O PRÓXIMO PATAMAR?";
inline constexpr const char* kNoTokens = "Tokens insuficientes!";
inline constexpr const char* kCountCoin = "PACOTE DE";
inline constexpr const char* kNotOwned = "Você precisa coletar o personagem primeiro";
inline constexpr const char* kAllAtTop =
    "Todos os personagens estão no nivel máximo, o Drink foi enviado para a caixa de mensagem.";
inline constexpr const char* kCharacterAtTop =
    "O personagem já está no level máximo. Adicione os pontos para outro truqueiro.";
inline constexpr const char* kFreeLane = "GRÁTIS";
inline constexpr const char* kPassLane = "PASSE";
inline constexpr const char* kBuyPass = "COMPRAR PASSE";
inline constexpr const char* kPassInfo = "VER PASSE";
inline constexpr const char* kSkipLevel = "PULAR";
inline constexpr const char* kBuy = "COMPRAR";
inline constexpr const char* kClose = "FECHAR";
inline constexpr const char* kCollected = "OK";
inline constexpr const char* kComboTitle = "PASSE DA TEMPORADA";
// The 8 is plain wording, not tied here to the number of levels granted; the 70 and 500 in
// kLastLevelText are the same.
inline constexpr const char* kComboText = "Receba as recompensas do passe e avance 8 patamares agora!";
inline constexpr const char* kComboPrice = "249";
inline constexpr const char* kLevelPrice = "10";
inline constexpr const char* kSummaryTitle = "O PASSE TRAZ";
inline constexpr const char* kLastLevelTitle = "ÚLTIMO NÍVEL";
inline constexpr const char* kLastLevelText = "A partir do patamar 70, troque 500 tokens por uma caixa.";
inline constexpr const char* kGrab = "PEGAR";
inline constexpr const char* kEndsIn = "Acaba em:";

// Accepts any int without a range check and returns a new string: SeasonName(3) gives "TEMPORADA
// 3".
inline std::string SeasonName(int seasonId) {
    return "TEMPORADA " + std::to_string(seasonId);
}
}  // namespace SeasonTexts
