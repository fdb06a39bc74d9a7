#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

// Waiting dots: one, two, three, one again, a step every cooldown.
class DotController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> _dotText;
    int dotsAmount = 0;
    float timer = 0;
    float cooldown = 0.8f;

    void Update() override;
};
