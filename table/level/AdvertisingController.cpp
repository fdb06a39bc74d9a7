/*
 * Shows one randomly drawn channel at the start and draws again on each tap, after switching the
 * current one off.
 */
#include "table/level/AdvertisingController.h"

#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void AdvertisingController::Start() {
    for (auto& channel : advertisings)
        if (channel) channel->SetActive(false);
    ShowChannel();
}

void AdvertisingController::OnTapped() {
    // The cast turns a negative index into a huge one, so one comparison covers both ends.
    if (static_cast<std::size_t>(chanelID) < advertisings.size() && advertisings[chanelID])
        advertisings[chanelID]->SetActive(false);
    ShowChannel();
}

void AdvertisingController::ShowChannel() {
    if (advertisings.empty()) return;
    chanelID = static_cast<int>(ambience::Pick(*this, advertisings.size()));
    if (advertisings[chanelID]) advertisings[chanelID]->SetActive(true);
}

}  // namespace Varnel::Games
