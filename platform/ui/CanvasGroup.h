#pragma once
#include "platform/engine/Component.h"

namespace platform::engine {
class GameObject;
}

namespace platform::ui {

// Alpha, interactivity and input blocking for everything under an object. Groups cascade: alpha
// multiplies, interactable and blocksRaycasts must hold in every enabled group up the chain (up to
// and including a group that ignores its parents).
class CanvasGroup : public engine::Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The cascaded values seen by an object (1 / true when no group is above it).
    static float AlphaFor(const engine::GameObject& object);
    static bool AllowsInteraction(const engine::GameObject& object);
    static bool AllowsRaycasts(const engine::GameObject& object);
};

}  // namespace platform::ui
