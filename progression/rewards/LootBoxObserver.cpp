/*
 * Routes an object's animation messages to the reward panel: Awake subscribes the handler, which
 * matches messages by their text. Without a panel a message is dropped silently; an unknown one is
 * logged as a warning.
 */
#include "progression/rewards/LootBoxObserver.h"

#include "platform/anim/AnimationEvents.h"
#include "platform/engine/Log.h"
#include "progression/rewards/RewardsView.h"

void LootBoxObserver::Awake() {
    platform::anim::AnimationEventReceivers::On(
        gameObject(), "AlertObservers", [this](const std::string& message) { AlertObservers(message); },
        this);
}

void LootBoxObserver::AlertObservers(const std::string& message) {
    auto* view = rewards.Get();
    if (!view) return;
    if (message == kFinishOpenBox)
        view->ShowItem();
    else if (message == kCollectBoxNext)
        view->CallNextItem();
    else
        platform::engine::Log::Warning("rewards panel: unknown animation message '{}'", message);
}
