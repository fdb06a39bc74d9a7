/*
 * Toggles the fan's animator on a tap, with id 1 meaning running and 2 meaning stopped.
 */
#include "table/level/FanBar.h"

#include "platform/anim/Animator.h"
#include "platform/engine/Log.h"

namespace Varnel::Games {

void FanBar::OnTapped() {
    // Any other id makes the tap do nothing.
    if (id == 1) {
        if (anim) anim->setEnabled(false);
        id = 2;
        platform::engine::Log::Info("FFF false");
    } else if (id == 2) {
        if (anim) anim->setEnabled(true);
        id = 1;
        platform::engine::Log::Info("FFF true");
    }
}

}  // namespace Varnel::Games
