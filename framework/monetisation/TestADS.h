#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
}

// A developer test object: its button opens the ads service's inspector.
class TestADS : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Button> button;

    void OpenInspector();

    void Start() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token token_ = 0;
};
