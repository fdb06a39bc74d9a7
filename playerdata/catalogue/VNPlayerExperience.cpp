/*
 * Registers the component with the hub and computes level costs without keeping any state.
 */
#include "playerdata/catalogue/VNPlayerExperience.h"

#include "framework/hub/VNTools.h"

void VNPlayerExperience::Awake() {
    VNTools::Register<VNPlayerExperience>(this);
}

void VNPlayerExperience::OnDestroy() {
    VNTools::Unregister<VNPlayerExperience>(this);
}

int VNPlayerExperience::NextLevelExp(int playerLevel) {
    if (playerLevel > 149) return 2000;
    // Runs from 50 at level 2 to 1520 at level 149.
    if (playerLevel >= 2) return 10 * playerLevel + 30;
    return 40;
}
