/*
 * Holds the Portuguese texts as compile-time constants: a status line the splash shows when
 * enabled, and an array from which the scene flow draws one entry at random. Neighbouring literals
 * without a comma between them join into one entry, which is how the long texts span lines. The
 * array's size is fixed at 9, so a lost comma would merge two texts and leave an empty last entry
 * that could still be drawn.
 */
#pragma once
#include <array>
#include <string_view>

// The texts of the scene flow and the splash screen.
namespace SceneFlowTexts {

// The splash shows this until another SetText call replaces it.
inline constexpr std::string_view kConnecting = "Conectando-se...";

// One of these shows on the themed fade.
inline constexpr std::array<std::string_view, 9> kLoadingCuriosities = {
    "Você sabia? A soma de todas as cartas do baralho é 364, que somado ao Coringa, totaliza 365 - "
    "número de dias do ano;",
    "Você sabia? O nome da carta Ás vem do latim, que significa UM, explicando o porque ele vem antes do 2 "
    "no baralho!",
    "Você Sabia? O Coringa surgiu no baralho que utilizamos através do baralho do Tarô;",
    "Você sabia? No século XVII, os bandeirantes aprenderam o Truco com os jesuítas e começaram a levar o "
    "jogo pelo território brasileiro, que tornou-se popular durante o ciclo do ouro, principalmente em "
    "Minas Gerais.",
    "Você sabia? O Truco Mineiro não tem vira na mesa, tendo assim as manilhas fixas, seguindo a lógica "
    "de \"Manilha Velha\".",
    "Você sabia? No Brasil são jogadas principalmente 3 modalidades de Truco: Mineiro, Paulista e Gaúcho "
    "(também conhecido como Galdério e Espanhol), dependendo da região do país!",
    "Você sabia? Que no baralho, as cartas K, Q e J são originárias da Inglaterra, onde cada uma tem um "
    "significado nobre: King (rei), Queen (rainha) E Jack (Valete).",
    "Você sabia? Em 2000 o Truco foi oficializado no Brasil, passando a ter sua própria Federação para "
    "organização de regras e torneios!",
    "Você sabia? Os naipes do baralho são relacionados com elementos da natureza: Copas (água), Paus "
    "(fogo), Espadas (ar) e Ouro (terra)!",
};

}  // namespace SceneFlowTexts
