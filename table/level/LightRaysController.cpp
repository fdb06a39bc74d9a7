/*
 * Tries once a second to light a randomly picked unlit ray, and keeps the lit ones in `index`,
 * oldest first, so that DisableLights can put them out in the same order.
 */
#include "table/level/LightRaysController.h"

#include <algorithm>

#include "platform/render/SpriteRenderer.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void LightRaysController::Start() {
    InvokeRepeating([this] { CallRay(); }, 1, 1);
}

bool LightRaysController::InUse(std::int32_t ray) const {
    return std::find(index.begin(), index.end(), ray) != index.end();
}

void LightRaysController::CallRay() {
    std::vector<std::int32_t> free;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(lightRays.size()); ++i)
        if (!InUse(i)) free.push_back(i);
    // With every ray lit, this second passes without a new one.
    if (free.empty()) return;
    std::int32_t ray = free[ambience::Pick(*this, free.size())];
    index.push_back(ray);
    if (lightRays[ray]) lightRays[ray]->gameObject().SetActive(true);
}

void LightRaysController::DisableLights() {
    if (index.empty()) return;
    auto ray = static_cast<std::size_t>(index.front());
    // Off the list, the ray can be drawn again.
    index.erase(index.begin());
    if (ray < lightRays.size() && lightRays[ray]) lightRays[ray]->gameObject().SetActive(false);
}

}  // namespace Varnel::Games
