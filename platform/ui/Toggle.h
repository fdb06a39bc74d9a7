#pragma once
#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

// An on/off switch: a tap flips it; `graphic` (the check mark) is shown while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
  public:
    engine::Ref<Graphic> graphic;
    engine::Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnEnable() override;
    void LateUpdate() override;
    void OnPointerClick(PointerEventData& data) override;

  private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace platform::ui
