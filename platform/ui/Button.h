#pragma once
#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

// A control that raises onClick when tapped while interactable.
class Button : public Selectable, public IPointerClickHandler {
  public:
    engine::Event<> onClick;

    // What a tap does: raises onClick when the button is active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace platform::ui
