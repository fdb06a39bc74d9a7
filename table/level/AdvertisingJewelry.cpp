/*
 * Enabling the board sets one animator trigger and starts a routine that swaps the jewel's sprite
 * at once, then again after each 2 s wait.
 */
#include "table/level/AdvertisingJewelry.h"

#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

std::string AdvertisingJewelry::TriggerFor(int scenery, int board) {
    return scenery == 2 ? "p4" : "p" + std::to_string(board);
}

void AdvertisingJewelry::OnEnable() {
    PlayAnim();
    StartRoutine(JewelryRandon());
}

void AdvertisingJewelry::PlayAnim() {
    if (anim) anim->SetTrigger(TriggerFor(idScenery, id));
}

platform::engine::Routine AdvertisingJewelry::JewelryRandon() {
    // `start` is read once per round, so clearing it ends the routine only after the current wait.
    while (start) {
        if (Jewelry && !newJewelry.empty())
            Jewelry->sprite = newJewelry[ambience::Pick(*this, newJewelry.size())];
        co_await platform::engine::WaitForSeconds{2.0f};
    }
}

}  // namespace Varnel::Games
