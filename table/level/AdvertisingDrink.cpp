/*
 * Fires the trigger "p" plus the board's number: `id` 3 fires "p3".
 */
#include "table/level/AdvertisingDrink.h"

#include <string>

#include "platform/anim/Animator.h"

namespace Varnel::Games {

void AdvertisingDrink::PlayAnim() {
    if (anim) anim->SetTrigger("p" + std::to_string(id));
}

}  // namespace Varnel::Games
