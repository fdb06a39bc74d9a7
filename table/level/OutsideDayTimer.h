#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::render {
class Sprite;
class SpriteRenderer;
}  // namespace platform::render

namespace Varnel::Games {

// The view through the window follows the server's hour: day, dusk or night.
class OutsideDayTimer : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::render::SpriteRenderer> _outsideSpr;
    std::vector<std::shared_ptr<platform::render::Sprite>> _dayTimeList;

    // 0 from 6:00 to 16:59, 1 from 17:00 to 19:59, 2 from 20:00 to 5:59.
    static int SpriteFor(int hour);

    void Start() override;
};

}  // namespace Varnel::Games
