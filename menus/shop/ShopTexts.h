/*
 * Holds the shop's Portuguese labels and the mascot's lines as compile-time views of string
 * literals, so nothing here owns memory and code that needs a std::string makes a copy. The mascot
 * array states its size: a tenth line without a larger size fails to compile, while a removed line
 * would leave an empty entry that the random pick could still choose.
 */
#pragma once
#include <array>
#include <string_view>

// The shop's texts.
namespace ShopTexts {
inline constexpr std::string_view kTitle = "LOJA";
inline constexpr std::string_view kOffersTab = "OFERTAS";
inline constexpr std::string_view kResourcesTab = "RECURSOS";
// In UTF-8, size() counts bytes and not letters: these 7 letters take 9 bytes when ç and ã are
// single characters of two bytes each.
inline constexpr std::string_view kAttentionMessage = "Atenção";
inline constexpr std::string_view kInsufficientValueForThisPurchase = "Valor insuficiente para essa compra.";
inline constexpr std::string_view kAllDecksComplete = "Você já completou todos os baralhos.";
inline constexpr std::string_view kBought = "COMPRADO";
inline constexpr std::string_view kBuy = "COMPRAR";
inline constexpr std::string_view kClose = "VOLTAR";
inline constexpr std::string_view kInfo = "i";
inline constexpr std::string_view kDailyOffer = "OFERTA DO DIA";
inline constexpr std::string_view kFeatured = "DESTAQUE";
inline constexpr std::string_view kBoxes = "CAIXAS";
inline constexpr std::string_view kDeckBacks = "VERSOS DE BARALHO";
inline constexpr std::string_view kCoinPacks = "PACOTES DE MOEDAS";
inline constexpr std::string_view kBackDeckDesc = "Verso de baralho";
inline constexpr std::string_view kAvatar = "Avatar";
// Two of the mascot's lines keep their trailing blank.
inline constexpr std::array<std::string_view, 9> kKingLines = {
    "E aí, vâmo Truca?! ",
    "Quem não Truca é Pato!",
    "Vem trucar marreco!",
    "Truco é com a gente mesmo! ",
    "Truca que é sucesso!",
    "Se não trucar é Vacilão!",
    "Truca mais que ta pouco!",
    "E aí marreco, já ganhou uma partida hoje?",
    "Bora ganhar partidas hoje seus pato!",
};
}  // namespace ShopTexts
