#include "playerdata/catalogue/VNPlayerExperience.h"

int VNPlayerExperience::NextLevelExp(int playerLevel) {
    if (playerLevel > 149) return 2000;
    if (playerLevel >= 2) return 10 * playerLevel + 30;
    return 40;
}
