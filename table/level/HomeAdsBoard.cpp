/*
 * Lights a random piece on a repeating timer: Start schedules SetJewelry, which starts a routine
 * that shows the piece, waits and hides it.
 */
#include "table/level/HomeAdsBoard.h"

#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void HomeAdsBoard::Start() {
    float first = ambience::Between(*this, 1, 5);
    float every = ambience::Between(*this, 1, 2);
    InvokeRepeating([this] { SetJewelry(); }, first, every);
}

void HomeAdsBoard::SetJewelry() {
    StartRoutine(SetJewelryRoutine());
}

platform::engine::Routine HomeAdsBoard::SetJewelryRoutine() {
    if (mouth.empty()) co_return;
    // Holds its own reference across the wait, so the piece hidden is the one that was shown.
    auto piece = mouth[ambience::Pick(*this, mouth.size())];
    if (piece) piece->SetActive(true);
    // Drawn anew for each piece, unlike the interval, which Start draws once.
    co_await platform::engine::WaitForSeconds{ambience::Between(*this, 1, 2)};
    if (piece) piece->SetActive(false);
}

}  // namespace Varnel::Games
