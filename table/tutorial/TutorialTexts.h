/*
 * Supplies the Portuguese balloon texts, one ordered list for each of the four tutorials.
 * TutorialView copies the lists when it is constructed, uses a text's position as its step number
 * and ends the tutorial when the index reaches the list's size. Adding, removing or moving a text
 * therefore shifts the steps, and the view's step handling has to change with it. Sentences shared
 * by several rules tutorials are constants, so their wording stays the same in each.
 */
#pragma once
#include <string>
#include <vector>

namespace Varnel::Games::TutorialTexts {

// Step n of a tutorial shows text n of its list.
inline std::vector<std::string> First() {
    // Holds 25 texts, positions 0 to 24. Those at 2, 9, 10 and 15 ask for a move in the game, and
    // the view waits for it there instead of for a click. Neighbouring literals without a comma
    // between them form one text, so a lost comma would merge two steps and shift the rest.
    return {
        "Vamos começar a brincar de truco!",
        "Em cada round você recebe 3 cartas.",
        "Clique para jogar uma carta na mesa.",
        "Muito bem! aqui você consegue o valor de cada carta da menor para a maior",
        "Um bom jogador de truco precisa lembrar das ordens das cartas!",
        "Cada round uma manilha é virada e a carta acima dela é considerada as manilhas da rodada.",
        "Na segunda ou terceira rodada, você pode cobrir uma carta!",
        "Isso é uma tática para blefar contra o adversário.",
        "Para cobrir, basta segurar a carta por um momento e arrastar para o lado",
        "Tente você! Segure e arraste para o lado.",
        "Muito bem! agora clique para jogar a carta coberta!",
        "Ganha o round quem vencer mais rodadas.",
        "Vence o jogo quem alcançar 12 pontos primeiro!",
        "Vamos falar sobre o TRUCO. Quem ganha o Round recebe 1 tento.",
        "Na sua vez de jogar, você pode pedir TRUCO para aumentar o valor do tento para 3, 6, 9 ou 12 "
        "pontos.",
        "Espere sua vez de jogar e clique para TRUCAR",
        "Boa! o adversário irá analisar se vai aceitar ou não. Caso ele desista, você ganha o valor do tento "
        "que está em jogo.",
        "Se não, a partida irá valer mais tento!",
        "Por ultimo, mas não menos importante! vamos falar sobre as interações. ",
        "No botão vermelho, você pode enviar interações para todos da sala ouvir.",
        "Use para dar aquela provocada no adversário!",
        "No botão azul, apenas seu parceiro irá ver a mensagem.",
        "Um bom jogador interage MUITO com seu parceiro!",
        "Muito bem! Acredito que você já está preparado para seguir em frente!",
        "Vamos encerrar essa partida!",
    };
}

// Shared by the two Paulista lists, at position 1 in both.
inline constexpr const char* kManilhas =
    "Nesse modo, em toda rodada aparece um vira. Com o vira a gente consegue determinar quais serão os "
    "coringas (manilhas) da rodada.";
inline constexpr const char* kFirstHigher =
    "A manilha do jogo sempre será a primeira carta de maior valor em relação ao vira.";
// The suits run from weakest to strongest, the same order as in the Mineiro list of fixed
// manilhas.
inline constexpr const char* kSuits = "O que define a mais forte dentre as manilhas é o naipe: ♦ ♠ ♥ ♣";
inline constexpr const char* kPaulistaStakes =
    "Um ultimo detalhe: O tento inicial do Truco Paulista é 1. As trucadas valem 3, 6, 9 e 12.";
// Closes the three rules lists; one more click after it ends the tutorial.
inline constexpr const char* kPractice = "Vamos praticar um pouco, tente vencer o oponente!";

// Seven texts, steps 0 to 6. The view moves its finger at steps 2 to 5 and puts it out at 6, with
// the practice line.
inline std::vector<std::string> PaulistaDirty() {
    return {
        "Você escolheu jogar truco Paulista <color=#e03c0b>Baralho Sujo</color>. Como funciona?",
        kManilhas,
        kFirstHigher,
        kSuits,
        "No <color=#e03c0b>baralho Sujo</color> são utilizadas as cartas <color=#e03c0b>4, 5, 6, 7, Q, J, K, "
        "A, 2 "
        "e 3</color>.",
        kPaulistaStakes,
        kPractice,
    };
}

// Eight texts, one more than the dirty deck, because the removed cards get a step of their own at
// 5. The stakes and the practice line move to 6 and 7, which is why the view has a separate finger
// table for this list.
inline std::vector<std::string> PaulistaClean() {
    return {
        "Você escolheu jogar truco Paulista <color=#e03c0b>Baralho Limpo</color>. Como funciona?",
        kManilhas,
        kFirstHigher,
        kSuits,
        "No <color=#e03c0b>baralho Limpo</color> são utilizadas as cartas <color=#e03c0b>Q, J, K, A, 2 e "
        "3</color>.",
        "Preste <color=#e03c0b>ATENÇÃO!</color> As cartas <color=#e03c0b>4, 5, 6, e 7</color> são removidas "
        "do "
        "baralho!",
        kPaulistaStakes,
        kPractice,
    };
}

// Six texts, steps 0 to 5. It shares just the practice line, since the manilhas are fixed here and
// the stakes start at 2.
inline std::vector<std::string> Mineiro() {
    return {
        "Você escolheu jogar Truco  <color=#e03c0b>Mineiro</color>. Como funciona?",
        "Nesse modo, os coringas (manilhas) são fixas.",
        // The stray closing tag after the suits would show as text: it is left out.
        "As manilhas são da menor para maior: <color=#e03c0b>Atenção</color>7♦ A♠ 7♥ 4♣",
        "No Truco <color=#e03c0b>Mineiro</color> são utilizadas as cartas <color=#e03c0b>4, 5, 6, 7, Q, J, "
        "K, A, 2 "
        "e 3</color>.",
        "<color=#e03c0b>Atenção</color> : O tento inicial do Truco <color=#e03c0b>Mineiro</color> é "
        "<color=#e03c0b>2</color>. As trucadas valem <color=#e03c0b>4, 6, 10 e 12</color>.",
        kPractice,
    };
}

}  // namespace Varnel::Games::TutorialTexts
