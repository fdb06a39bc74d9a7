/*
 * Adds up play time while the clock is started, shows it as minutes and seconds, and fires a Show
 * cue as an odd minute up to the ninth begins.
 */
#include "table/score/GameTimerController.h"

#include <fmt/format.h>

#include "platform/engine/World.h"
#include "table/score/ScoreTexts.h"

namespace Varnel::Games {

void GameTimerController::LateUpdate() {
    if (isTimerStart) Advance(world().clock().deltaTime());
}

void GameTimerController::Advance(float seconds) {
    if (seconds > 0) timerGame += seconds;
    auto total = static_cast<long long>(timerGame);
    // Minutes wrap at the hour: 3665 seconds give 61 % 60 = 1 and read 01:05.
    int minutes = static_cast<int>((total / 60) % 60);
    int secs = static_cast<int>(total % 60);
    if (_gameTimer) _gameTimer->setText(fmt::format(fmt::runtime(ScoreTexts::kClockFormat), minutes, secs));
    // clockOn stays set through second zero, so the frames within 1:00 fire one cue between them.
    if (secs != 0) {
        clockOn = false;
    } else if (!clockOn && minutes % 2 == 1 && minutes <= 9) {
        clockOn = true;
        if (anim) anim->SetTrigger("Show");
    }
}

}  // namespace Varnel::Games
