/*
 * Keeps the hand's tilt in step with a slider, from the subscription in Start to its removal in
 * OnDestroy.
 */
#include "table/controls/HandsCardController.h"

#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace Varnel::Games {

void HandsCardController::Start() {
    auto* slider = _slider.Get();
    if (!slider || listening_) return;
    // Captured as a Ref and checked at each call, rather than as a bare this.
    platform::engine::Ref<HandsCardController> self(this);
    token_ = slider->onValueChanged.Add([self](float value) {
        if (auto* hands = self.Get()) hands->Tilt(value);
    });
    listening_ = true;
}

void HandsCardController::OnDestroy() {
    if (auto* slider = _slider.Get(); slider && listening_) slider->onValueChanged.Remove(token_);
    listening_ = false;
}

void HandsCardController::Tilt(float value) {
    for (auto& ref : cards)
        if (auto* card = ref.Get()) {
            auto& transform = card->transform();
            auto angles = transform.localEulerAngles();
            // Sets the angle rather than adding to it: a value of 3 gives -30 whatever came
            // before.
            transform.setLocalEulerAngles({kDegreesPerUnit * value, angles.y, angles.z});
        }
}

}  // namespace Varnel::Games
