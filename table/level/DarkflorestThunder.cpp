/*
 * Plays the thunder sound and shows a randomly picked bolt together with the flash, on a repeating
 * timer set up in Start. CallThunder also arms a one-shot timer and keeps its id in fadeLimit_, so
 * that DisableFade or the next clap can cancel it.
 */
#include "table/level/DarkflorestThunder.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/render/SpriteRenderer.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void DarkflorestThunder::Start() {
    if (fade) fade->SetActive(false);
    InvokeRepeating([this] { CallThunder(); }, ambience::Between(*this, 1, 5),
                    ambience::Between(*this, 10, 30));
}

void DarkflorestThunder::CallThunder() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Thunder);
    if (!thunders.empty()) {
        auto& bolt = thunders[ambience::Pick(*this, thunders.size())];
        if (bolt) bolt->gameObject().SetActive(true);
    }
    if (fade) fade->SetActive(true);
    // Otherwise the timer of an earlier clap could put out this flash before its 1.5 s are over.
    if (fadeLimit_) CancelInvoke(fadeLimit_);
    fadeLimit_ = Invoke([this] { DisableFade(); }, kFadeLimit);
}

void DarkflorestThunder::DisableFade() {
    if (fade) fade->SetActive(false);
    if (fadeLimit_) CancelInvoke(fadeLimit_);
    // Zero stands for no pending timer.
    fadeLimit_ = 0;
}

}  // namespace Varnel::Games
