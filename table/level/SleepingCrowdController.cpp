/*
 * Reads the effects volume at each tap, before playing; with no sound service the source keeps the
 * volume it had.
 */
#include "table/level/SleepingCrowdController.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/audio/AudioSource.h"

namespace Varnel::Games {

void SleepingCrowdController::OnTapped() {
    if (!audio) return;
    // Muted effects stay muted.
    if (auto* sound = VNTools::Sound()) audio->setVolume(sound->GetSound());
    audio->Play();
}

}  // namespace Varnel::Games
