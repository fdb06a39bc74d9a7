/*
 * Toggles the lamp and its overlay together; each toggle arms the next one, so a single timer is
 * pending at a time.
 */
#include "table/level/BlackoutController.h"

#include <algorithm>

#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void BlackoutController::Start() {
    lampOn = true;
    if (darkImage) darkImage->SetActive(false);
    Arm(0, 2);
}

void BlackoutController::BlinkLamp() {
    lampOn = !lampOn;
    if (darkImage) darkImage->SetActive(!lampOn);
    if (lampOn)
        Arm(0, 5);
    else
        Arm(0, 2);
}

void BlackoutController::Arm(float from, float to) {
    // The floor limits the flashing: a draw of 0.1 s becomes 0.33 s, while 1.4 s stays.
    float delay = std::max(ambience::kMinFlashInterval, ambience::Between(*this, from, to));
    Invoke([this] { BlinkLamp(); }, delay);
}

}  // namespace Varnel::Games
