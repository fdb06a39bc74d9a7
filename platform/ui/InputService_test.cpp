/*
 * Checks how queued pointer, wheel and key input turns into handler calls, held keys and world
 * taps. The pointer tests queue events, run frames and compare the order of the names that
 * Recorder or Clicker logged; nothing reaches a handler until a frame runs. The test world's own
 * helpers take canvas units, while calls made on the service take pixels with y down. The tap
 * tests share a fixture with a camera and collect the names of tapped areas. The wheel test builds
 * its own world on a dummy window, because it goes through real SDL events.
 */
#include "platform/ui/InputService.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/engine/testing/DummyDevices.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TapArea.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace platform::ui {
namespace {
using testing::UiTestWorld;

// Records the pointer events it gets and adds up their movements.
struct Recorder : engine::Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    std::vector<std::string> log;
    Vector2 moved;
    void OnPointerDown(PointerEventData& d) override { Add("down", d); }
    void OnPointerUp(PointerEventData& d) override { Add("up", d); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData& d) override { Add("drag", d); }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
    // Down, drag and up come through here because theirs are the deltas that sum to the whole
    // movement of a press. Click, begin and end are logged without touching `moved`, so no
    // movement is counted twice.
    void Add(const char* what, PointerEventData& d) {
        log.push_back(what);
        moved = moved + d.delta;
    }
};

// Takes presses and clicks only (a button).
struct Clicker : engine::Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    // With no drag handler on this object, a drag that starts on it is free to go to the list
    // behind it, which the click test depends on.
    std::vector<std::string> log;
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
};

using Log = std::vector<std::string>;

// Six points give a down, four moves and an up. The first two moves end 3.6 and 7.1 units from the
// press, under the threshold of 10. The third ends 50 units away and starts the drag with a delta
// of (30, -40). The next move adds (80, -160) and the up adds (2, 1), which makes (112, -199),
// exactly the way from press to release. Dropping the movement made under the threshold would
// leave the sum short.
TEST(InputService, DragDeltasAddUpToTheWholeMovementInCanvasUnitsWithYUp) {
    UiTestWorld world;
    auto* target = world.MakeImage("target", {540, 960}, {1080, 1920})->gameObject().AddComponent<Recorder>();
    const Vector2 path[] = {{500, 900}, {503, 898}, {505, 895}, {530, 860}, {610, 700}, {612, 701}};
    world.Down(path[0]);
    for (size_t i = 1; i + 1 < std::size(path); ++i) {
        world.Move(path[i]);
        if (i % 2) world.RunFrames(1);  // several events in some frames, one in others
    }
    world.Up(path[std::size(path) - 1]);
    world.RunFrames(1);
    Vector2 whole = path[std::size(path) - 1] - path[0];
    EXPECT_NEAR(target->moved.x, whole.x, 0.01);
    EXPECT_NEAR(target->moved.y, whole.y, 0.01);
    // The first two moves stay under the threshold: the first drag event carries them.
    EXPECT_EQ(target->log, (Log{"down", "begin", "drag", "drag", "up", "click", "end"}));
}

TEST(InputService, DragThresholdIsMeasuredInCanvasUnits) {
    UiTestWorld world;
    // Set here so that the distances below do not hang on the default.
    world.input().dragThreshold = 10;
    auto* target = world.MakeImage("target", {540, 960}, {1080, 1920})->gameObject().AddComponent<Recorder>();
    // At 0.5 pixels a unit, 4 pixels is 8 units (no drag) and 6 pixels is 12 units (a drag).
    auto start = world.ToPixels({540, 960});
    world.input().PointerDown(0, start);
    world.input().PointerMove(0, {start.x + 4, start.y});
    world.RunFrames(1);
    EXPECT_EQ(target->log, (Log{"down"}));
    // The distance counts from the press, not from the last move: (8, -7) is 10.6 units long and
    // passes the threshold, while this step alone is only 7. The first drag then delivers both
    // moves together.
    world.input().PointerMove(
        0, {start.x + 4, start.y + 3.5f});  // up by 3.5 pixels on the screen is 7 units down
    world.RunFrames(1);
    EXPECT_EQ(target->log, (Log{"down", "begin", "drag"}));
    EXPECT_NEAR(target->moved.x, 8, 0.01);
    EXPECT_NEAR(target->moved.y, -7, 0.01);
}

// The list spans 600 x 800 units around (540, 960) and the button 200 x 100 at its centre, so y
// 910 to 1010 is on the button. The wobble to (545, 957) is 5.8 units, still a click. Releases at
// y 1300 and y 700 are both off the button but on the list; they differ in whether the list's
// recorder is enabled to take the drag.
TEST(InputService, AClickNeedsReleaseOnThePressedTargetAndNoDragTakenElsewhere) {
    struct Case {
        const char* name;
        bool listDrags;
        Vector2 release;
        Log button, list;
    };
    const Case cases[] = {
        {"tap", true, {540, 960}, {"down", "up", "click"}, {}},
        {"small wobble", true, {545, 957}, {"down", "up", "click"}, {}},
        {"released elsewhere", false, {540, 1300}, {"down", "up"}, {}},
        // The list behind the button takes the drag: the button's press ends there without a click.
        {"dragged", true, {540, 700}, {"down", "up"}, {"begin", "drag", "end"}},
    };
    for (auto& c : cases) {
        UiTestWorld world;
        auto* listImage = world.MakeImage("list", {540, 960}, {600, 800});
        auto* list = listImage->gameObject().AddComponent<Recorder>();
        // A disabled recorder gets no drag, so in that case the click is lost only because the
        // release misses the button.
        list->setEnabled(c.listDrags);
        auto* button = world.MakeImage("button", {0, 0}, {200, 100}, &listImage->gameObject());
        button->rectTransform()->Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        auto* clicker = button->gameObject().AddComponent<Clicker>();
        world.Down({540, 960});
        world.RunFrames(1);
        world.Move(c.release);
        world.Up(c.release);
        world.RunFrames(1);
        EXPECT_EQ(clicker->log, c.button) << c.name;
        // The recorder also handles presses and clicks; keeping only the drag names limits the
        // comparison to who took the drag.
        Log listDrag;
        for (auto& e : list->log)
            if (e == "begin" || e == "drag" || e == "end") listDrag.push_back(e);
        EXPECT_EQ(listDrag, c.list) << c.name;
    }
}

// The events of both fingers are interleaved within one frame. Finger 1 moves 100 units, which
// starts a drag, then 50 more up to its release, so `a` collects 150. Finger 2 never moves, so `b`
// gets a plain click; a shared press or drag state would leak the movement of one finger into the
// other.
TEST(InputService, TouchesAreTrackedPerFinger) {
    UiTestWorld world;
    auto* a = world.MakeImage("a", {270, 960}, {500, 1920})->gameObject().AddComponent<Recorder>();
    auto* b = world.MakeImage("b", {810, 960}, {500, 1920})->gameObject().AddComponent<Recorder>();
    world.Down({270, 500}, 1);
    world.Down({810, 500}, 2);
    world.Move({270, 600}, 1);
    world.Up({810, 500}, 2);
    world.Up({270, 650}, 1);
    world.RunFrames(1);
    EXPECT_EQ(a->log, (Log{"down", "begin", "drag", "up", "click", "end"}));
    EXPECT_EQ(b->log, (Log{"down", "up", "click"}));
    EXPECT_NEAR(a->moved.y, 150, 0.01);
}

TEST(InputService, EventsAreHandledInTheFrameBeforeUpdates) {
    UiTestWorld world;
    auto* target = world.MakeImage("t", {540, 960}, {100, 100})->gameObject().AddComponent<Clicker>();
    world.Down({540, 960});
    // Feeding only queues the event; the handler must not run inside the call.
    EXPECT_TRUE(target->log.empty());
    struct Probe : engine::Component {
        Clicker* c = nullptr;
        size_t seen = 0;
        void Update() override { seen = c->log.size(); }
    };
    auto* probe = world.CreateGameObject("probe")->AddComponent<Probe>();
    // Update reads through this pointer, so it has to be set before the frame runs. Seeing one
    // entry there proves that the press was handled earlier in the same frame.
    probe->c = target;
    world.RunFrames(1);
    EXPECT_EQ(probe->seen, 1u);
}

// The held state lasts over frames without new events until the release is handled, while
// GetKeyDown is true only in the frame of the press.
TEST(InputService, TheBackKeyIsAHeldState) {
    UiTestWorld world;
    auto& input = world.input();
    input.KeyDown(Key::Escape);
    world.RunFrames(1);
    EXPECT_TRUE(input.backKeyHeld());
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    world.RunFrames(1);
    EXPECT_TRUE(input.backKeyHeld());
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    input.KeyUp(Key::Escape);
    world.RunFrames(1);
    EXPECT_FALSE(input.backKeyHeld());
    // Pressed and released within one frame: seen as held for that frame.
    input.KeyDown(Key::Escape);
    input.KeyUp(Key::Escape);
    world.RunFrames(1);
    EXPECT_TRUE(input.backKeyHeld());
    // The release was handled a frame ago, so only now does the key read as up. Code that polls
    // once a frame therefore cannot miss a quick press.
    world.RunFrames(1);
    EXPECT_FALSE(input.backKeyHeld());
}

// A camera showing 10 world units over the 960-pixel height: 96 pixels a unit, origin at the centre.
// The wheel scrolls what the mouse is over, also when the window is letterboxed: SDL gives the
// mouse's place in window pixels, left of the screen by the width of a bar.
TEST(InputService, TheWheelScrollsWhatIsUnderTheMouseInALetterboxedWindow) {
    struct Wheel : engine::Component, IScrollHandler {
        int scrolls = 0;
        void OnScroll(PointerEventData&) override { ++scrolls; }
    };
    engine::testing::DummyDevices devices;
    {
        engine::World world(devices.WindowOptions());
        engine::World::Scope scope(world);
        auto& renderer = world.Service<render::Renderer>();
        if (!renderer.hasWindow()) GTEST_SKIP() << "no window on the dummy video driver";
        // Asked for before the event is pushed, so that the service is there to receive it.
        world.Service<InputService>();
        auto* canvas = world.CreateGameObject("Canvas")->AddComponent<Canvas>();
        Wheel* halves[2] = {};
        for (int i = 0; i < 2; ++i) {
            auto* half = world.CreateGameObject(i ? "right" : "left", &canvas->gameObject());
            // The anchors split the canvas: 0 to 0.5 for the left half and 0.5 to 1 for the right.
            // With no size or offset of its own, each rectangle fills its anchors exactly.
            half->AddComponent<RectTransform>()->Configure({i * 0.5f, 0}, {0.5f + i * 0.5f, 1}, {0.5f, 0.5f},
                                                           {}, {});
            // The image is the graphic that the raycast can hit; the handler alone would never be
            // found.
            half->AddComponent<Image>();
            halves[i] = half->AddComponent<Wheel>();
        }
        SDL_SetWindowSize(renderer.window(), 960, 540);
        world.Frame(1.0f / 30);
        world.Frame(1.0f / 30);
        // The portrait screen is 304 pixels wide in the 960-pixel window, which leaves bars of 328
        // on both sides. Its right half therefore runs from x 480 to 632. The check also makes
        // sure the resize has taken effect before the mouse is placed.
        ASSERT_EQ(renderer.viewport().x, 328);
        // Over the right half of the screen, which starts 328 pixels into the window.
        SDL_WarpMouseInWindow(renderer.window(), 560, 270);
        // The event is given no position, so the place to scroll has to come from the mouse warped
        // above.
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(renderer.window());
        e.wheel.y = 1;
        SDL_PushEvent(&e);
        world.Frame(1.0f / 30);
        EXPECT_EQ(halves[1]->scrolls, 1);
        EXPECT_EQ(halves[0]->scrolls, 0);
    }
}

// World input for the tap tests. A size of 5 is half the camera's height, so world point (0.5,
// 0.5) becomes pixel (318, 432). Press only queues; Release queues and then runs the frame, so
// both are handled in the same dispatch. The tap callbacks keep `this`, so a fixture must stay
// where it was built.
struct TapFixture {
    UiTestWorld world;
    TapFixture() { world.CreateGameObject("Camera")->AddComponent<render::Camera>()->orthographicSize = 5; }
    TapArea* Area(const char* name, engine::Vector3 position, Vector2 size = {2, 2}) {
        auto* go = world.CreateGameObject(name);
        go->transform().setLocalPosition(position);
        auto* area = go->AddComponent<TapArea>();
        area->size = size;
        area->onTapped.Add([this, name] { taps.push_back(name); });
        return area;
    }
    // World point to SDL pixels.
    Vector2 Px(Vector2 w) { return {270 + w.x * 96, 480 - w.y * 96}; }
    void Press(Vector2 w) { world.input().PointerDown(0, Px(w)); }
    void Release(Vector2 w) {
        world.input().PointerUp(0, Px(w));
        world.RunFrames(1);
    }
    Log taps;
};

// Each area is 2 x 2 around its position: `a` covers x -1 to 1 and `b` covers 2 to 4. That puts
// 1.5 in the gap between them and (0, 1.5) above `a`. A tap needs both ends on the same area, so
// crossing from `a` to `b` taps neither.
TEST(TapArea, TapsArePressAndReleaseOnTheSameEnabledArea) {
    struct Case {
        const char* name;
        Vector2 press, release;
        bool disable;
        Log taps;
    };
    const Case cases[] = {
        {"tap", {0, 0}, {0.5f, 0.5f}, false, {"a"}},
        {"released off the area", {0, 0}, {1.5f, 0}, false, {}},
        {"pressed off the area", {0, 1.5f}, {0, 0}, false, {}},
        {"pressed on one, released on another", {0, 0}, {3, 0}, false, {}},
        {"disabled", {0, 0}, {0, 0}, true, {}},
        {"the other area", {3, 0}, {3.5f, 0.5f}, false, {"b"}},
    };
    for (auto& c : cases) {
        TapFixture f;
        auto* a = f.Area("a", {0, 0, 0});
        f.Area("b", {3, 0, 0});
        a->setEnabled(!c.disable);
        f.Press(c.press);
        f.Release(c.release);
        EXPECT_EQ(f.taps, c.taps) << c.name;
    }
}

// A picture over an area lets the tap through; a control that takes the press keeps it, so a tap
// on a card or a button never also taps the table under it.
TEST(TapArea, PlainUIOverTheAreaDoesNotBlockItButAControlTakesTheTouch) {
    for (bool control : {false, true}) {
        TapFixture f;
        f.Area("a", {0, 0, 0});
        auto* panel = f.world.MakeImage("panel", {540, 960}, {1080, 1920});
        // The full-canvas image is hit in both runs; the handler on it is the only difference.
        Clicker* clicker = control ? panel->gameObject().AddComponent<Clicker>() : nullptr;
        f.Press({0, 0});
        f.Release({0, 0});
        EXPECT_EQ(f.taps, control ? Log{} : Log{"a"}) << control;
        if (clicker) {
            EXPECT_EQ(clicker->log, (Log{"down", "up", "click"}));
        }
    }
}

// A smaller z is nearer to the camera. The nearest area is created second of three, so picking the
// first or the last one created would fail.
TEST(TapArea, TheNearestOfOverlappingAreasWins) {
    TapFixture f;
    f.Area("far", {0, 0, 5});
    f.Area("near", {0, 0, -1});
    f.Area("middle", {0, 0, 0});
    f.Press({0, 0});
    f.Release({0, 0});
    EXPECT_EQ(f.taps, Log{"near"});
}

// Unscaled, the area ends at x 1; scaled by 2 it ends at 2, so a press at 1.8 hits only if the
// scale counts. A depth scale of 0 leaves the full transform without an inverse, so the hit test
// cannot rely on one.
TEST(TapArea, FollowsItsObjectsScaleIncludingAZeroDepthScale) {
    TapFixture f;
    auto* a = f.Area("a", {0, 0, 0});
    a->transform().setLocalScale({2, 2, 0});
    f.Press({1.8f, 0});
    f.Release({1.8f, 0});
    EXPECT_EQ(f.taps, Log{"a"});
}

}  // namespace
}  // namespace platform::ui
