#pragma once
#include <memory>

#include "framework/panels/BaseView.h"
#include "framework/reminders/IConfigurationView.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
}

// The prompt that switches reminders on. Confirming it turns the push setting on; either way, once
// it is confirmed or closed, "ScheduleNotify" is 1. The scene opens it.
class ScheduleNotifyView : public BaseView {
  public:
    static constexpr const char* kScheduleNotify = "ScheduleNotify";

    platform::engine::Ref<platform::ui::Button> btnConfirm;
    // The settings screen whose push toggle is redrawn.
    std::shared_ptr<IConfigurationView> configurationView = std::make_shared<ConfigurationViewStandIn>();

    void SetPushNotification();
    void OnClosed();

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override { OnClosed(); }

  private:
    platform::engine::Event<>::Token confirmToken_ = 0;
};
