#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

// The count badge that menu buttons carry.
class AlarmView : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> _amount;

    // Shown with the amount when it is above 0, hidden otherwise; the label takes the amount either way.
    void SetAlarm(int amount);
    void SetAlarmActive();
    void SetAlarmDisabled();
};
