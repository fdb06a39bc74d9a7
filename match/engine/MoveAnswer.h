#pragma once
#include <cstdint>
#include <string>

#include "match/engine/AnswerIds.h"

namespace Varnel::Games {

// The answer to a move request. The default value (PLAY, 0, face up) is what an unanswered
// request holds.
struct MoveAnswer {
    MoveAnswerId Id = MoveAnswerId::PLAY;
    // For PLAY: the card's index 0..2 in the seat's own hand, in the order dealt.
    std::int32_t CardIndex = 0;
    // For PLAY: the card goes face down.
    bool Cover = false;

    MoveAnswer() = default;
    // TRUCO or GIVE_UP: no card.
    explicit MoveAnswer(MoveAnswerId id) : Id(id) {}
    // Throws std::invalid_argument "Cannot play invalid card! (n)" unless cardIndex is 0, 1 or 2.
    MoveAnswer(MoveAnswerId id, std::int32_t cardIndex, bool cover);

    static constexpr bool IsValidCardIndex(std::int64_t index) { return index >= 0 && index <= 2; }

    // "Id: PLAY, CardIndex: 1, Cover: False".
    std::string ToString() const;

    friend bool operator==(const MoveAnswer&, const MoveAnswer&) = default;
};

}  // namespace Varnel::Games
