/*
 * Turns SDL input, or calls from code such as tests, into UI events. The public feed methods only
 * queue; once a frame, in the Dispatch phase, ProcessEvents empties the queue in order and calls
 * handlers on the objects found by raycast or on the selected object. Each pointer id has a
 * lasting state that links its press, drag, hover and release, so Down, Move and Up depend on what
 * earlier events stored there. A press that no UI handler takes goes to a TapArea in the world
 * instead. Incoming positions are pixels with y pointing down, and Locate converts them.
 */
#include "platform/ui/InputService.h"

#include <SDL.h>

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Raycaster.h"
#include "platform/ui/TapArea.h"

namespace platform::ui {
namespace {
constexpr float kDoubleClickSeconds = 0.3f;

// Walks up from `object`, so an object counts as its own ancestor and a null `object` gives false.
bool IsAncestorOrSelf(engine::GameObject* ancestor, engine::GameObject* object) {
    for (auto* go = object; go; go = go->parent())
        if (go == ancestor) return true;
    return false;
}
// The Android back button acts as Escape and the keypad Enter as Return. Keys without a case share
// Key::Other, so held state cannot tell them apart.
Key KeyFromSdl(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_a:
            return Key::A;
        case SDLK_c:
            return Key::C;
        case SDLK_v:
            return Key::V;
        case SDLK_x:
            return Key::X;
        default:
            return Key::Other;
    }
}
}  // namespace

// Runs while the renderer pumps SDL and only translates and queues; no UI handler is called from
// here.
void InputService::HandleSdlEvent(const SDL_Event& e) {
    auto& renderer = world_.Service<render::Renderer>();
    auto& screen = renderer.screen();
    // SDL gives finger positions as fractions from 0 to 1, so 0.5 on a screen 1080 wide becomes
    // 540.
    auto finger = [&](const SDL_TouchFingerEvent& f) {
        return engine::Vector2{f.x * screen.width(), f.y * screen.height()};
    };
    // Keeps the low 31 bits of SDL's 64-bit id, so the resulting int is not negative.
    auto fingerId = [](const SDL_TouchFingerEvent& f) { return static_cast<int>(f.fingerId & 0x7FFFFFFF); };
    auto button = [](Uint8 b) {
        return b == SDL_BUTTON_RIGHT    ? PointerEventData::Button::Right
               : b == SDL_BUTTON_MIDDLE ? PointerEventData::Button::Middle
                                        : PointerEventData::Button::Left;
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events; the finger events carry them.
            if (e.button.which != SDL_TOUCH_MOUSEID)
                PointerDown(PointerEventData::kMousePointerId, {float(e.button.x), float(e.button.y)},
                            button(e.button.button));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID)
                PointerUp(PointerEventData::kMousePointerId, {float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                PointerMove(PointerEventData::kMousePointerId, {float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            // The state is in window pixels; the screen may be letterboxed inside the window.
            float sx = static_cast<float>(x), sy = static_cast<float>(y);
            if (renderer.hasWindow() && renderer.sdl())
                SDL_RenderWindowToLogical(renderer.sdl(), x, y, &sx, &sy);
            // With flipped ("natural") scrolling SDL reports the opposite sign; this brings both
            // modes to one direction.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Scroll({sx, sy}, {e.wheel.x * flip, e.wheel.y * flip});
            break;
        }
        case SDL_FINGERDOWN:
            PointerDown(fingerId(e.tfinger), finger(e.tfinger));
            break;
        case SDL_FINGERMOTION:
            PointerMove(fingerId(e.tfinger), finger(e.tfinger));
            break;
        case SDL_FINGERUP:
            PointerUp(fingerId(e.tfinger), finger(e.tfinger));
            break;
        case SDL_KEYDOWN: {
            auto mod = e.key.keysym.mod;
            KeyModifiers modifiers;
            modifiers.shift = (mod & KMOD_SHIFT) != 0;
            // The GUI key counts as control, so Command shortcuts work on a Mac keyboard.
            modifiers.control = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            // Repeats from a held key are passed on as well, so holding Backspace keeps deleting.
            KeyDown(KeyFromSdl(e.key.keysym.sym), modifiers);
            break;
        }
        case SDL_KEYUP:
            KeyUp(KeyFromSdl(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            TextInput(e.text.text);
            break;
        default:
            break;
    }
}

InputService::InputService(engine::World& world) : world_(world) {
    // The renderer pumps SDL events at Dispatch; creating it first puts its hook before ours, so
    // events of this frame are handled in this frame.
    auto& renderer = world.Service<render::Renderer>();
    sdlToken_ = renderer.sdlEvents.Add([this](const SDL_Event& e) { HandleSdlEvent(e); });
    hook_ = world.AddFrameHook(engine::FramePhase::Dispatch, [this] { ProcessEvents(); });
}

// Both callbacks capture `this` and must be gone before the object is. The renderer is looked up
// with FindService because it may already have been destroyed.
InputService::~InputService() {
    world_.RemoveFrameHook(hook_);
    if (auto* renderer = world_.FindService<render::Renderer>()) renderer->sdlEvents.Remove(sdlToken_);
}

void InputService::PointerDown(int pointerId, engine::Vector2 pixels, PointerEventData::Button button) {
    auto& p = Enqueue(Pending::Kind::Down);
    p.pointerId = pointerId;
    p.pixels = pixels;
    p.button = button;
}
void InputService::PointerMove(int pointerId, engine::Vector2 pixels) {
    auto& p = Enqueue(Pending::Kind::Move);
    p.pointerId = pointerId;
    p.pixels = pixels;
}
void InputService::PointerUp(int pointerId, engine::Vector2 pixels) {
    auto& p = Enqueue(Pending::Kind::Up);
    p.pointerId = pointerId;
    p.pixels = pixels;
}
void InputService::Scroll(engine::Vector2 pixels, engine::Vector2 wheel) {
    auto& p = Enqueue(Pending::Kind::Scroll);
    p.pixels = pixels;
    p.wheel = wheel;
}
void InputService::KeyDown(Key key, KeyModifiers modifiers) {
    auto& p = Enqueue(Pending::Kind::KeyDown);
    p.key = key;
    p.modifiers = modifiers;
}
void InputService::KeyUp(Key key) {
    Enqueue(Pending::Kind::KeyUp).key = key;
}
void InputService::TextInput(std::string utf8) {
    Enqueue(Pending::Kind::Text).text = std::move(utf8);
}

// Callers fill the returned entry at once: a later Enqueue or ProcessEvents may invalidate the
// reference.
InputService::Pending& InputService::Enqueue(Pending::Kind kind) {
    queue_.emplace_back();
    queue_.back().kind = kind;
    return queue_.back();
}

// Includes this frame's presses, so a key pressed and released within one frame still reads as
// down for that frame.
bool InputService::GetKey(Key key) const {
    return held_.count(key) > 0 || downThisFrame_.count(key) > 0;
}
bool InputService::GetKeyDown(Key key) const {
    return downThisFrame_.count(key) > 0;
}

// Selecting the current object again does nothing, so tapping inside a focused field does not end
// its edit. selected_ changes before the handlers run, so OnDeselect already sees the new
// selection; the old object is told before the new one.
void InputService::SetSelected(engine::GameObject* object) {
    auto* current = selected_.Get();
    if (current == object) return;
    selected_ = object;
    if (current) Execute<ISelectHandler>(current, [](ISelectHandler& h) { h.OnDeselect(); });
    if (object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// Null for an id not seen so far. A released pointer still answers, since Up keeps its entry and
// only marks it as not pressed.
const PointerEventData* InputService::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

bool InputService::anyPointerPressed() const {
    return std::any_of(pointers_.begin(), pointers_.end(), [](auto& p) { return p.second.pressed; });
}

void InputService::ProcessEvents() {
    // Cleared here and not at the end, so the presses stay readable through GetKeyDown until the
    // next Dispatch.
    downThisFrame_.clear();
    // Handlers may feed more events (a test helper, a replay): take the queue as it is now.
    auto events = std::move(queue_);
    // A moved-from container has no guaranteed content; clearing it makes sure that events fed by
    // handlers start an empty queue for the next Dispatch.
    queue_.clear();
    for (auto& e : events) {
        switch (e.kind) {
            case Pending::Kind::Down:
                Down(e);
                break;
            case Pending::Kind::Move:
                Move(e);
                break;
            case Pending::Kind::Up:
                Up(e);
                break;
            case Pending::Kind::Scroll:
                DoScroll(e);
                break;
            case Pending::Kind::KeyDown:
                DoKeyDown(e);
                break;
            case Pending::Kind::KeyUp:
                held_.erase(e.key);
                break;
            case Pending::Kind::Text:
                // The selection is read when the text's turn comes, so a tap and text queued in
                // the same frame reach the newly tapped field.
                if (auto* go = selected_.Get())
                    Execute<ITextInputHandler>(go, [&](ITextInputHandler& h) { h.OnTextInput(e.text); });
                break;
        }
    }
}

// Stores the canvas position and the topmost object under it. The y axis is flipped first: on a
// screen 1920 high, 100 from the top becomes 1820 from the bottom.
void InputService::Locate(PointerState& state, engine::Vector2 pixelsDown) {
    auto& screen = world_.Service<render::Renderer>().screen();
    engine::Vector2 up{pixelsDown.x, screen.height() - pixelsDown.y};
    state.data.position = screen.ScreenToCanvas(up);
    auto hit = Raycaster::RaycastTop(world_, up);
    state.data.pointerCurrentRaycast = hit.gameObject;
}

// Delta since the last delivered position, which then moves up to the current one; calling it
// twice for one event would leave a delta of zero.
void InputService::SetDelta(PointerState& state) {
    state.data.delta = state.data.position - state.lastDelivered;
    state.lastDelivered = state.data.position;
}

// Common ancestors get neither exit nor enter. With A and B both children of P, moving from A to B
// exits A and enters B while P stays hovered. A null `over` exits the whole chain.
void InputService::UpdateHover(PointerState& state, engine::GameObject* over) {
    auto* previous = state.data.pointerEnter.Get();
    if (previous == over) return;
    // Exit the objects that are no longer under the pointer (innermost first), then enter the new ones.
    for (auto* go = previous; go; go = go->parent()) {
        if (over && IsAncestorOrSelf(go, over)) break;
        Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(state.data); });
    }
    state.data.pointerEnter = over;
    std::vector<engine::GameObject*> entering;
    for (auto* go = over; go; go = go->parent()) {
        if (previous && IsAncestorOrSelf(go, previous)) break;
        entering.push_back(go);
    }
    // Collected from the inside out, so it is walked backwards: parents are entered before their
    // children.
    for (auto it = entering.rbegin(); it != entering.rend(); ++it)
        Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(state.data); });
}

// Starts a press. The order matters: hover and selection are settled before the press handler
// runs, then the drag candidate is told, and the world's areas come last.
void InputService::Down(const Pending& e) {
    auto& state = pointers_[e.pointerId];
    if (state.pressed) {
        // A release went missing: finish the old press where the pointer is now.
        Pending up = e;
        up.kind = Pending::Kind::Up;
        Up(up);
    }
    auto& d = state.data;
    d.pointerId = e.pointerId;
    d.button = e.button;
    Locate(state, e.pixels);
    d.pressPosition = d.position;
    // The reference for the first delta, so motion is measured from the press and not from an
    // earlier hover.
    state.lastDelivered = d.position;
    d.delta = {};
    d.dragging = false;
    d.eligibleForClick = true;
    state.pressed = true;
    auto* hit = d.pointerCurrentRaycast.Get();
    UpdateHover(state, hit);

    // Also runs when nothing selectable was hit, which is how a tap elsewhere deselects a text
    // field.
    SetSelected(GetEventHandler<ISelectHandler>(hit));

    auto* press = GetEventHandler<IPointerDownHandler>(hit);
    if (press)
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    else
        press = GetEventHandler<IPointerClickHandler>(hit);
    float now = world_.clock().unscaledTime();
    if (press && press == d.pointerPress.Get() && now - d.clickTime < kDoubleClickSeconds)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = press;
    d.rawPointerPress = hit;

    // The drag target is fixed at the press and told at once; the drag itself begins in
    // BeginDragIfMoved.
    auto* drag = GetEventHandler<IDragHandler>(hit);
    d.pointerDrag = drag;
    if (drag)
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });

    // A control that takes the press (a button, a card) keeps it from the world's areas below it.
    auto* area = press || drag ? nullptr : AreaAt(e.pixels);
    state.pressedArea = area;
    // onPressed fires right away, while onTapped waits for a release over the same area.
    if (area) area->onPressed.Invoke();
}

// Starts the drag once, when the pointer is at least dragThreshold canvas units from where it was
// pressed. The straight distance counts, not the path: with a threshold of 10, going 6 out and 6
// back starts nothing.
void InputService::BeginDragIfMoved(PointerState& state) {
    auto& d = state.data;
    auto* drag = d.pointerDrag.Get();
    if (!drag || d.dragging) return;
    if ((d.position - d.pressPosition).Length() < dragThreshold) return;
    d.dragging = true;
    auto* press = d.pointerPress.Get();
    if (press && press != drag) {
        // The drag goes elsewhere (a scroll view under a button): the press is over without a click.
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        // Clearing the press also keeps Up from sending OnPointerUp a second time.
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
}

void InputService::Move(const Pending& e) {
    auto& state = pointers_[e.pointerId];
    state.data.pointerId = e.pointerId;
    Locate(state, e.pixels);
    auto& d = state.data;
    // Touches hover only while down; the mouse hovers always.
    if (state.pressed || e.pointerId == PointerEventData::kMousePointerId)
        UpdateHover(state, d.pointerCurrentRaycast.Get());
    if (!state.pressed) {
        // While not pressed, the reference follows the pointer, so hovering does not build up a
        // delta.
        state.lastDelivered = d.position;
        return;
    }
    // The delta is taken only when something is delivered, so motion before the threshold is kept
    // for the first drag event.
    d.delta = d.position - state.lastDelivered;
    BeginDragIfMoved(state);
    if (!d.dragging) return;
    SetDelta(state);
    if (auto* drag = d.pointerDrag.Get()) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

// Ends a press in a fixed order: pointer up, click, end of drag. A release without a press is
// ignored.
void InputService::Up(const Pending& e) {
    auto it = pointers_.find(e.pointerId);
    if (it == pointers_.end() || !it->second.pressed) return;
    auto& state = it->second;
    auto& d = state.data;
    Locate(state, e.pixels);
    SetDelta(state);
    auto* hit = d.pointerCurrentRaycast.Get();

    auto* press = d.pointerPress.Get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    auto* clickTarget = GetEventHandler<IPointerClickHandler>(hit);
    // A click needs the release to land on the same click handler that took the press; sliding off
    // a button before letting go cancels it.
    if (press && d.eligibleForClick && press == clickTarget)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging)
        if (auto* drag = d.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });

    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    state.pressed = false;
    // A lifted finger is no longer over anything, while the mouse keeps hovering where it is.
    if (e.pointerId != PointerEventData::kMousePointerId) UpdateHover(state, nullptr);

    auto* pressedArea = state.pressedArea.Get();
    // Taken out of the state before onTapped runs, so a handler that starts new input finds no old
    // area there.
    state.pressedArea.Reset();
    if (pressedArea && pressedArea->isActiveAndEnabled() && AreaAt(e.pixels) == pressedArea)
        pressedArea->onTapped.Invoke();
}

void InputService::DoScroll(const Pending& e) {
    // The wheel shares the mouse pointer's state, which is created here if the mouse has not been
    // seen yet.
    auto& state = pointers_[PointerEventData::kMousePointerId];
    Locate(state, e.pixels);
    state.data.scrollDelta = e.wheel * scrollSensitivity;
    if (auto* target = GetEventHandler<IScrollHandler>(state.data.pointerCurrentRaycast.Get()))
        Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(state.data); });
    // The scroll amount belongs to this event alone; left in place, later handlers would read it
    // again.
    state.data.scrollDelta = {};
}

void InputService::DoKeyDown(const Pending& e) {
    held_.insert(e.key);
    // Recorded before the dispatch, so a handler that asks GetKey or GetKeyDown already sees this
    // key.
    downThisFrame_.insert(e.key);
    if (auto* go = selected_.Get())
        Execute<ITextInputHandler>(go, [&](ITextInputHandler& h) { h.OnKeyDown(e.key, e.modifiers); });
}

// Finds the active area under the pixel with the smallest z, or null without a main camera or a
// match. For matching areas at z 2, 0 and 0, the third one wins.
TapArea* InputService::AreaAt(engine::Vector2 pixelsDown) const {
    auto* camera = render::Camera::main(world_);
    if (!camera) return nullptr;
    auto& screen = world_.Service<render::Renderer>().screen();
    auto w = camera->ScreenToWorld({pixelsDown.x, screen.height() - pixelsDown.y}, screen);
    TapArea* best = nullptr;
    float bestZ = 0;
    for (auto* area : world_.FindObjectsOfType<TapArea>()) {
        if (!area->isActiveAndEnabled() || !area->Contains({w.x, w.y})) continue;
        float z = area->transform().position().z;
        // Later in hierarchy order wins a tie.
        if (!best || z <= bestZ) {
            best = area;
            bestZ = z;
        }
    }
    return best;
}

}  // namespace platform::ui
