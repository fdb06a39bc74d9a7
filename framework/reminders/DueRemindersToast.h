#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace platform::notify {
struct Notification;
}

// Shows each reminder that falls due while the app runs in the shared toast: its title, then its text.
class DueRemindersToast : public platform::engine::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

    void ShowReminder(const platform::notify::Notification& reminder);

  private:
    platform::engine::Event<const platform::notify::Notification&>::Token token_ = 0;
    bool subscribed_ = false;
};
