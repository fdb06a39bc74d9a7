#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class RectTransform;
class Slider;
}  // namespace platform::ui

namespace Varnel::Games {

// Tilts the hand's cards back by the slider's value: x angle -10 degrees per unit.
class HandsCardController : public platform::engine::Component {
  public:
    static constexpr float kDegreesPerUnit = -10;

    platform::engine::Ref<platform::ui::Slider> _slider;
    std::vector<platform::engine::Ref<platform::ui::RectTransform>> cards;

    void Start() override;
    void OnDestroy() override;
    void Tilt(float value);

  private:
    platform::engine::Event<float>::Token token_ = 0;
    bool listening_ = false;
};

}  // namespace Varnel::Games
