/*
 * Receives named animation events on its own object and passes their messages to the scene flow:
 * show and splash messages raise flags that the load routine polls, while hide messages switch the
 * finished fade's object off.
 */
#include "framework/sceneflow/AlertObserverController.h"

#include "framework/hub/VNTools.h"
#include "framework/sceneflow/VNScenes.h"
#include "platform/anim/AnimationEvents.h"

void AlertObserverController::Awake() {
    platform::anim::AnimationEventReceivers::On(
        gameObject(), kFunction, [this](const std::string& message) { AlertObservers(message); }, this);
}

void AlertObserverController::AlertObservers(const std::string& message) {
    auto* scenes = VNTools::Scene();
    if (!scenes) return;
    // A message that matches none of these five names is ignored.
    if (message == "ShowBlackAnimDone")
        scenes->AnimStartFadeLoadDone = true;
    else if (message == "ShowTrucoAnimDone")
        scenes->AnimStartTrucoLoadDone = true;
    else if (message == "HideBlackAnimDone")
        scenes->DisableAnim(LoadingType::fadeLoading);
    else if (message == "HideTrucoAnimDone")
        scenes->DisableAnim(LoadingType::trucoLoading);
    else if (message == "SplashFadeDone")
        scenes->splashFadeDone = true;
}
