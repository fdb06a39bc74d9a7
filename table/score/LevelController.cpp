/*
 * Switches a scenery's light and turn marker objects on and off, passing over empty references.
 */
#include "table/score/LevelController.h"

namespace Varnel::Games {

void LevelController::SetLighting(bool active) {
    for (auto& light : _lightProbe)
        if (light) light->SetActive(active);
}

void LevelController::HideTurns() {
    for (auto& marker : tableTurns)
        if (marker) marker->SetActive(false);
}

void LevelController::ShowTurn(int playerpos) {
    // The index is compared as a signed int, so -1 matches no marker.
    for (std::size_t i = 0; i < tableTurns.size(); ++i)
        if (tableTurns[i]) tableTurns[i]->SetActive(static_cast<int>(i) == playerpos);
}

}  // namespace Varnel::Games
