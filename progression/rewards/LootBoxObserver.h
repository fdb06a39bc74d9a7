#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class RewardsView;

// On an animated object of the reward panel: relays the animations' messages to the panel.
// "FinishOpenBox" (the box has opened) shows the first item; "CollectBoxNext" (the item left)
// shows the next one.
class LootBoxObserver : public platform::engine::Component {
  public:
    static constexpr const char* kFinishOpenBox = "FinishOpenBox";
    static constexpr const char* kCollectBoxNext = "CollectBoxNext";

    platform::engine::Ref<RewardsView> rewards;

    void AlertObservers(const std::string& message);

    // Receives the object's "AlertObservers" animation events.
    void Awake() override;
};
