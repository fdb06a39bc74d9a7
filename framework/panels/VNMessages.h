#pragma once
#include <string>
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class MessageView;
class ToastView;
class LoadingView;
class UpdateGameView;

// The shared message widgets every screen uses, held on the hub.
class VNMessages : public platform::engine::Component {
  public:
    platform::engine::Ref<MessageView> panel;
    platform::engine::Ref<ToastView> toast;
    platform::engine::Ref<LoadingView> load;
    platform::engine::Ref<UpdateGameView> update;

    void Awake() override;
    void OnDestroy() override;

    // The hub's toast with `text`; nothing while the hub has no messages.
    static void ShowToast(const std::string& text);
};
