/*
 * Chooses an animator trigger from the scenery and television numbers on each enabling.
 */
#include "table/level/AdvertisingFutebol.h"

#include "platform/anim/Animator.h"

namespace Varnel::Games {

std::string AdvertisingFutebol::TriggerFor(int scenery, int tv) {
    // Scenery 2 wins over the television: (2, 1) gives "p2", (0, 1) gives "p4".
    if (scenery == 2) return "p2";
    if (tv == 1) return "p4";
    if (tv == 2) return "p3";
    return "p1";
}

void AdvertisingFutebol::OnEnable() {
    if (anim) anim->SetTrigger(TriggerFor(idScenery, idTv));
}

}  // namespace Varnel::Games
