#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}

// The menu's seasonal decoration: the Christmas objects come on while that event runs. Nothing is
// switched off, so objects another piece turned on stay as they are.
class EventsInterfaceController : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<platform::engine::GameObject>> objChristmas;

    void CheckEvents();
    // At the scene's start, once the builder handed over the objects.
    void Start() override { CheckEvents(); }
};
