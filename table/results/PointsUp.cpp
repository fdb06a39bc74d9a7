/*
 * Counts a label up or down one point at a time, with a sound per step; a new SetPoints call stops
 * the previous count.
 */
#include "table/results/PointsUp.h"

#include <algorithm>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"

namespace Varnel::Games {

using platform::engine::Routine;
using platform::engine::WaitForSeconds;

void PointsUp::SetPoints(int current, int toReceive, CalcType type) {
    currentPoints = current;
    calc = type;
    int steps = std::max(toReceive, 0);
    // Counting down stops at zero: from 3 with 5 to take, 3 steps are made.
    if (calc == CalcType::DECREASING) steps = std::min(steps, std::max(current, 0));
    pointsToReceive = steps;
    StopRoutine(count_);
    count_ = StartRoutine(Count(steps));
}

void PointsUp::Show(int steps) {
    int value = calc == CalcType::DECREASING ? currentPoints - steps : currentPoints + steps;
    if (_text) _text->setText(std::to_string(value));
}

Routine PointsUp::Count(int steps) {
    for (int done = 1; done <= steps; ++done) {
        co_await WaitForSeconds(kStep);
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Token_end_receive);
        Show(done);
    }
    // With no steps this is the one write, showing the unchanged starting value.
    Show(steps);
}

}  // namespace Varnel::Games
