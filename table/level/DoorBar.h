#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Varnel::Games {

// The bar's door: each tap slides it to the next of three heights.
class DoorBar : public platform::engine::Component {
  public:
    static constexpr float kHeights[3] = {7.5f, 6.3f, 8.489f};
    static constexpr float kSlide = 1.0f;

    platform::engine::Ref<platform::engine::GameObject> transformDoor;
    int id = 1;

    void OnTapped();
};

}  // namespace Varnel::Games
