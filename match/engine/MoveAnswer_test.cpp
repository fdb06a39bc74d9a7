/*
 * Pins down which card indexes a move answer accepts and the exact text that answers and requests
 * produce. The texts are compared in full, so a change to a label, to the order or to the spelling
 * of True and False fails here.
 */
#include "match/engine/MoveAnswer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "match/engine/MoveInfo.h"
#include "match/engine/TrucoInfo.h"

using namespace Varnel::Games;

TEST(MoveAnswer, OnlyACardOfTheHandOfThreeCanBePlayed) {
    for (int index : {0, 1, 2}) {
        MoveAnswer answer(MoveAnswerId::PLAY, index, index == 2);
        EXPECT_EQ(answer.CardIndex, index);
        EXPECT_EQ(answer.Cover, index == 2);
    }
    for (int index : {-1, 3, 1000}) {
        try {
            MoveAnswer answer(MoveAnswerId::PLAY, index, false);
            // Reached when the constructor did not throw, which is itself the failure.
            ADD_FAILURE() << "index " << index << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot play invalid card! (" + std::to_string(index) + ")");
        }
    }
    MoveAnswer truco(MoveAnswerId::TRUCO);
    // The constructor without a card must equal the one given index 0 and face up.
    EXPECT_EQ(truco, MoveAnswer(MoveAnswerId::TRUCO, 0, false));
    EXPECT_EQ(MoveAnswer{}, MoveAnswer(MoveAnswerId::PLAY, 0, false));
}

TEST(RequestTexts, AsTheTurnLogWritesThem) {
    EXPECT_EQ(MoveAnswer(MoveAnswerId::PLAY, 1, false).ToString(), "Id: PLAY, CardIndex: 1, Cover: False");
    EXPECT_EQ(MoveAnswer(MoveAnswerId::GIVE_UP).ToString(), "Id: GIVE_UP, CardIndex: 0, Cover: False");
    EXPECT_EQ(MoveAnswer(MoveAnswerId::PLAY, 2, true).ToString(), "Id: PLAY, CardIndex: 2, Cover: True");

    // The timer 15 and the mode are set but must not appear in the text.
    MoveInfo move{15, TrucoMode::MINEIRO, {}, TurnPoints::TRUCO, true, false};
    EXPECT_EQ(move.ToString(), "Points: TRUCO, CanCover: True, CanTruco: False");

    TrucoInfo truco{TrucoMode::PAULISTA_SUJO, {}, TurnPoints::TRIPLE, false, 15, 130};
    EXPECT_EQ(truco.ToString(), "Points: TRIPLE, CanRaise: False");
}
