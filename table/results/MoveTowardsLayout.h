#pragma once
#include <memory>

#include "framework/sound/Sound.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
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
    static constexpr float kStepPause = 0.01f;

    // How the icon closes in: the results' flight gains speed every frame; the stepped flight of
    // the menu's fly-ins moves (speed + 2k + 1) x the frame's duration canvas units at its k-th
    // step, one step per 0.01 s.
    enum class Flight { Accelerating, Stepped };

    void StartMove(platform::ui::Label* text, int newValue, platform::ui::RectTransform* end,
                   std::shared_ptr<platform::render::Sprite> sprite, Sound sound, float speed,
                   Flight flight = Flight::Accelerating);
    void Update() override;
    int newValue() const { return value_; }

  private:
    platform::engine::Routine MoveToTarget();
    void Arrive();

    platform::engine::Ref<platform::ui::Label> text_;
    platform::engine::Ref<platform::ui::RectTransform> end_;
    int value_ = 0;
    Sound sound_ = Sound::None;
    float speed_ = 0;
    float wait_ = 0;
    bool moving_ = false;
    Flight flight_ = Flight::Accelerating;
};

}  // namespace Varnel::Games
