/*
 * Turns named animation events into effects: waking subscribes the component to its object's event
 * receivers, and each name is compared exactly, case included, to choose the Sound that goes to
 * the hub's service.
 */
#include "framework/sound/AnimationSoundEvent.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/anim/AnimationEvents.h"

void AnimationSoundEvent::Awake() {
    platform::anim::AnimationEventReceivers::On(
        gameObject(), kFunction, [this](const std::string& name) { AnimationObservers(name); }, this);
}

void AnimationSoundEvent::AnimationObservers(const std::string& soundName) {
    Sound sound = Sound::None;
    if (soundName == "JingleVarnel")
        sound = Sound::Audiobrand_varnel;
    else if (soundName == "CardWoosh")
        sound = Sound::Card_deal;
    else if (soundName == "CardShuffle")
        sound = Sound::Card_shuffle;
    else if (soundName == "PunchImpact")
        sound = Sound::Game_impact_punch;
    else if (soundName == "BeansMove" || soundName == "Game_bean_wosh")
        sound = Sound::Beans_on_receive;
    // An unknown name is still None here and ends quietly; without a sound service the event is
    // dropped as well.
    if (sound == Sound::None) return;
    if (auto* service = VNTools::Sound()) service->Play(sound);
}
