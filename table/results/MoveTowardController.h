#pragma once
#include <memory>
#include <vector>

#include "framework/sound/Sound.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Varnel::Games {

// The reward fly-in of the results screen: up to 30 icons fly into the counter, each adding its
// share of the amount; then the counter shows the total and the finish is raised once. It credits
// nothing.
class MoveTowardController : public platform::engine::Component {
  public:
    static constexpr int kMaxIcons = 30;
    static constexpr float kIconPause = 0.01f;
    static constexpr float kSpeed = 70;
    // An icon that has not landed by then is no longer waited for.
    static constexpr float kLandingLimit = 20;

    platform::engine::Ref<platform::ui::RectTransform> endPos;
    platform::engine::Ref<platform::ui::Label> _textValue;
    std::shared_ptr<platform::render::Sprite> itemSprite;
    platform::engine::Event<> OnFinishToward;

    void InstantiateTrophy(int value, int currentValue, platform::ui::RectTransform* start, Sound sound);
    bool running() const { return fly_.IsRunning(); }

  private:
    platform::engine::Routine Fly(int value, int currentValue,
                                  platform::engine::Ref<platform::ui::RectTransform> start, Sound sound);
    platform::engine::RoutineHandle fly_;
};

}  // namespace Varnel::Games
