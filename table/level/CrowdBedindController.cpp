/*
 * Fills the crowd once at start: each place is either shown with a drawn face and set moving, or
 * hidden.
 */
#include "table/level/CrowdBedindController.h"

#include "platform/render/SpriteRenderer.h"
#include "table/level/AmbienceRandom.h"
#include "table/level/CrowdController.h"

namespace Varnel::Games {

void CrowdBedindController::Start() {
    for (std::size_t i = 0; i < crowdsController.size(); ++i) {
        auto& member = crowdsController[i];
        if (!member) continue;
        // Draws 0 to 7 of the ten values take the place; 8 and 9 leave it empty.
        if (ambience::WholeNumber(*this, 0, 9) < 8) {
            member->gameObject().SetActive(true);
            if (member->crowd && !crowds.empty())
                member->crowd->sprite = crowds[ambience::Pick(*this, crowds.size())];
            // The depth follows the place's index: place 250 gets 2.5.
            member->StartAnim(static_cast<float>(i) / 100.0f);
        } else {
            member->gameObject().SetActive(false);
        }
    }
}

}  // namespace Varnel::Games
