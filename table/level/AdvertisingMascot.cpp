/*
 * Once enabled, draws a mouth sprite at once and another after each half-second wait, until a
 * round finds `start` cleared.
 */
#include "table/level/AdvertisingMascot.h"

#include "platform/render/SpriteRenderer.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void AdvertisingMascot::OnEnable() {
    StartRoutine(Speak());
}

platform::engine::Routine AdvertisingMascot::Speak() {
    while (start) {
        if (mouth && !newMouth.empty()) mouth->sprite = newMouth[ambience::Pick(*this, newMouth.size())];
        co_await platform::engine::WaitForSeconds{0.5f};
    }
}

}  // namespace Varnel::Games
