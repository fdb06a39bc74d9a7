#pragma once
#include "platform/engine/GameObject.h"

namespace Varnel::Games {

class SceneObjectExtensions {
  public:
    // The object's component of type T, added when it has none.
    template <class T>
    static T* GetOrAddComponent(platform::engine::GameObject& object) {
        return object.GetOrAddComponent<T>();
    }
    // The same for the component's object.
    template <class T>
    static T* GetOrAddComponent(platform::engine::Component& component) {
        return component.gameObject().GetOrAddComponent<T>();
    }
};

}  // namespace Varnel::Games
