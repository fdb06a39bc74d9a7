#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/PointerEventData.h"

union SDL_Event;

namespace platform::ui {

class TapArea;

// The world's pointer and keyboard input: world.Service<InputService>(). The app feeds it SDL
// events (it listens to the renderer's), tests feed it synthetic events; either way the events are
// queued and handled in order at FramePhase::Dispatch, before any Update of that frame:
//  - pointer events are raycast against the UI (see Raycaster) and routed to handlers (down, drag,
//    up, click, enter/exit, scroll) with positions and deltas in canvas units, y up;
//  - presses and releases on world tap areas make taps, whatever UI lies over them;
//  - keys become held states (the back key is Escape) and, with typed text, go to the selected object.
class InputService {
  public:
    explicit InputService(engine::World& world);
    ~InputService();
    InputService(const InputService&) = delete;
    InputService& operator=(const InputService&) = delete;

    // Feeding. Pixel positions as SDL gives them: origin at the top-left, y down.
    void PointerDown(int pointerId, engine::Vector2 pixels,
                     PointerEventData::Button button = PointerEventData::Button::Left);
    void PointerMove(int pointerId, engine::Vector2 pixels);
    void PointerUp(int pointerId, engine::Vector2 pixels);
    // Mouse wheel clicks (x right, y away from the user) at a pointer position.
    void Scroll(engine::Vector2 pixels, engine::Vector2 wheel);
    void KeyDown(Key key, KeyModifiers modifiers = {});
    void KeyUp(Key key);
    void TextInput(std::string utf8);
    void HandleSdlEvent(const SDL_Event& event);

    // Movement (canvas units) a press must make before it becomes a drag.
    float dragThreshold = 10;
    // Canvas units a wheel click scrolls.
    float scrollSensitivity = 60;

    // Held now, or pressed at some point of this frame.
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool backKeyHeld() const { return GetKey(Key::Escape); }

    // The object that gets typed text and keys (an input field), or null.
    engine::GameObject* selected() const { return selected_.Get(); }
    void SetSelected(engine::GameObject* object);

    // The state of a pointer that has been seen; null otherwise.
    const PointerEventData* pointer(int pointerId) const;
    bool anyPointerPressed() const;

    // Handles everything queued so far (the Dispatch hook calls it).
    void ProcessEvents();

  private:
    struct Pending {
        enum class Kind { Down, Move, Up, Scroll, KeyDown, KeyUp, Text } kind = Kind::Move;
        int pointerId = 0;
        engine::Vector2 pixels;
        engine::Vector2 wheel;
        PointerEventData::Button button = PointerEventData::Button::Left;
        Key key = Key::Other;
        KeyModifiers modifiers;
        std::string text;
    };
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        engine::Vector2 lastDelivered;
        engine::Ref<TapArea> pressedArea;
    };

    Pending& Enqueue(Pending::Kind kind);
    void Down(const Pending& e);
    void Move(const Pending& e);
    void Up(const Pending& e);
    void DoScroll(const Pending& e);
    void DoKeyDown(const Pending& e);
    void Locate(PointerState& state, engine::Vector2 pixelsDown);
    void UpdateHover(PointerState& state, engine::GameObject* over);
    void SetDelta(PointerState& state);
    void BeginDragIfMoved(PointerState& state);
    TapArea* AreaAt(engine::Vector2 pixelsDown) const;

    engine::World& world_;
    engine::World::HookId hook_ = 0;
    std::vector<Pending> queue_;
    std::map<int, PointerState> pointers_;
    std::set<Key> held_, downThisFrame_;
    engine::Ref<engine::GameObject> selected_;
    engine::Event<const SDL_Event&>::Token sdlToken_ = 0;
};

}  // namespace platform::ui
