/*
 * Slides the door to the height for the current id, then advances the id.
 */
#include "table/level/DoorBar.h"

#include "platform/anim/Tween.h"

namespace Varnel::Games {

void DoorBar::OnTapped() {
    if (id < 1 || id > 3) return;
    if (transformDoor) {
        // Ends a slide still under way, so two tweens don't drive the same height.
        platform::anim::KillTweens(*transformDoor);
        platform::anim::TweenLocalPositionY(*transformDoor, kHeights[id - 1], kSlide);
    }
    // Goes 1, 2, 3 and back to 1.
    id = id % 3 + 1;
}

}  // namespace Varnel::Games
