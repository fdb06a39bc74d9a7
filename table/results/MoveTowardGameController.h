#pragma once
#include <memory>
#include <vector>

#include "framework/sound/Sound.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Varnel::Games {

// Icons flying into a team's score while it counts up: one icon per point, each writing the next
// value into the counter as it lands, and the final value written twice at the end.
class MoveTowardGameController : public platform::engine::Component {
  public:
    static constexpr float kIconPause = 0.01f;
    static constexpr float kSpeed = 70;
    static constexpr float kFinalWait = 1;
    static constexpr float kIconWidth = 55, kIconHeight = 45;
    // Icons start at a random whole offset from 0 to this under the start rectangle.
    static constexpr int kSpread = 149;

    // The icon to copy; without one a plain image icon is made.
    platform::engine::Ref<platform::engine::GameObject> itemLayout;
    platform::engine::Ref<platform::ui::RectTransform> endPos;
    std::shared_ptr<platform::render::Sprite> itemSprite;
    platform::engine::Ref<platform::ui::Label> _textValue;
    int currentValue = 0;
    int pointsToReceive = 0;

    void Instantiate(int _value, int _currentValue, platform::ui::RectTransform* startPos, Sound auxSound);
    // Ends the running fly-in, its icons still in the air with it, so nothing more is written.
    void Stop();
    bool Flying() const { return fly_.IsRunning(); }

  private:
    platform::engine::Routine Fly(platform::engine::Ref<platform::ui::RectTransform> startPos, Sound sound);
    void Write(int value);
    platform::engine::RoutineHandle fly_;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> icons_;
};

}  // namespace Varnel::Games
