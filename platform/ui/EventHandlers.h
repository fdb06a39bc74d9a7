#pragma once
#include <string>
#include <vector>

#include "platform/ui/PointerEventData.h"

namespace platform::ui {

// Interfaces a component implements to receive input. An event goes to the first object, from the
// one hit upwards, that has an enabled component implementing the interface.
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
// Called at the press on what would receive a drag, before any movement.
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
// Drags begin once the pointer moved past the drag threshold; the first OnDrag carries all the
// movement since the press (OnBeginDrag sees the same delta, so sum OnDrag deltas only).
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
// The mouse wheel (scrollDelta, canvas units, y up).
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

// Keys the UI understands.
enum class Key {
    Escape,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Return,
    Tab,
    A,
    C,
    V,
    X,
    Other
};
struct KeyModifiers {
    bool shift = false;
    bool control = false;
};

// The selected object (see InputService::selected) gets typed text and keys.
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};
class ITextInputHandler {
  public:
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnKeyDown(Key key, KeyModifiers modifiers) = 0;
};

// Whether `object` has an enabled component (on an active object) implementing T.
template <class T>
bool HasHandler(const engine::GameObject& object) {
    for (auto& c : object.components())
        if (c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) return true;
    return false;
}

// The object, from `object` upwards, that handles T; null when none does.
template <class T>
engine::GameObject* GetEventHandler(engine::GameObject* object) {
    for (auto* go = object; go; go = go->parent())
        if (HasHandler<T>(*go)) return go;
    return nullptr;
}

// Calls fn on every enabled component of `object` implementing T; false when there was none.
template <class T, class F>
bool Execute(engine::GameObject* object, F&& fn) {
    if (!object || !object->activeInHierarchy()) return false;
    bool any = false;
    // A handler may add or remove components: collect first.
    std::vector<engine::Ref<engine::Component>> targets;
    for (auto& c : object->components())
        if (c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        auto* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        fn(*dynamic_cast<T*>(c));
        any = true;
    }
    return any;
}

}  // namespace platform::ui
