/*
 * Answers the move, truco and match point requests of one seat: each request is counted, then
 * dropped if `never` is set or handed to a routine that waits `delay` seconds and calls back with
 * the script's result or a default.
 */
#include "match/engine/harness/ScriptedController.h"

#include "match/engine/NetTrucoPlayer.h"

namespace Varnel::Games::harness {

using platform::engine::Routine;
using platform::engine::WaitForSeconds;

MoveAnswer ScriptedController::FirstUnplayed() const {
    if (_player)
        for (int i = 0; i < 3; ++i) {
            auto* card = _player->Cards()[static_cast<size_t>(i)].Get();
            if (card && !card->Used) return MoveAnswer(MoveAnswerId::PLAY, i, false);
        }
    // With no player set or no unused card found, the answer is still slot 0, so the request gets
    // a reply.
    return MoveAnswer(MoveAnswerId::PLAY, 0, false);
}

Routine ScriptedController::After(std::function<void()> answer) {
    co_await WaitForSeconds{delay};
    answer();
}

void ScriptedController::MoveRequested(MoveInfo info, std::function<void(MoveAnswer)> callback) {
    ++counts->moves;
    if (never) return;
    // The script is looked up only once the wait is over, so one set or replaced in the meantime
    // decides the answer.
    StartRoutine(After([this, info, callback] { callback(move ? move(info) : FirstUnplayed()); }));
}

void ScriptedController::TrucoRequested(TrucoInfo info, std::function<void(TrucoAnswerId)> callback) {
    ++counts->trucos;
    if (never) return;
    StartRoutine(After([this, info, callback] { callback(truco ? truco(info) : TrucoAnswerId::ACCEPT); }));
}

void ScriptedController::MatchPointRequested(MatchPointInfo info, std::function<void(bool)> callback) {
    ++counts->matchPoints;
    if (never) return;
    StartRoutine(After([this, info, callback] { callback(matchPoint ? matchPoint(info) : true); }));
}

}  // namespace Varnel::Games::harness
