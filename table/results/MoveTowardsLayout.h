#pragma once
#include <memory>

#include "framework/sound/Sound.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Varnel::Games {

// One flying icon: it waits, then speeds towards its target and, on arrival, ticks and writes its
// value into the counter text before it goes.
class MoveTowardsLayout : public platform::engine::Component {
  public:
    static constexpr float kWait = 0.5f;
    static constexpr float kArrived = 0.001f;
    // Canvas units per unit of speed: a speed of 70 crosses the portrait canvas in about a second.
    static constexpr float kCanvasUnitsPerSpeed = 20;

    void StartMove(platform::ui::Label* text, int newValue, platform::ui::RectTransform* end,
                   std::shared_ptr<platform::render::Sprite> sprite, Sound sound, float speed);
    void Update() override;

  private:
    platform::engine::Ref<platform::ui::Label> text_;
    platform::engine::Ref<platform::ui::RectTransform> end_;
    int value_ = 0;
    Sound sound_ = Sound::None;
    float speed_ = 0;
    float wait_ = 0;
    bool moving_ = false;
};

}  // namespace Varnel::Games
