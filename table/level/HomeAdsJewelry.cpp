/*
 * Shows a random jewel on a repeating timer: Start schedules SetJewelry, which starts a routine
 * that shows the jewel, waits and hides it.
 */
#include "table/level/HomeAdsJewelry.h"

#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void HomeAdsJewelry::Start() {
    float first = ambience::Between(*this, 1, 5);
    // Kept above the longest showing of 10 s, so a jewel is put away before the next one appears.
    float every = ambience::Between(*this, 11, 15);
    InvokeRepeating([this] { SetJewelry(); }, first, every);
}

void HomeAdsJewelry::SetJewelry() {
    StartRoutine(SetJewelryRoutine());
}

platform::engine::Routine HomeAdsJewelry::SetJewelryRoutine() {
    if (jewelrys.empty()) co_return;
    auto piece = jewelrys[ambience::Pick(*this, jewelrys.size())];
    if (piece) piece->SetActive(true);
    co_await platform::engine::WaitForSeconds{ambience::Between(*this, 5, 10)};
    if (piece) piece->SetActive(false);
}

}  // namespace Varnel::Games
