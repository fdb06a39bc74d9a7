/*
 * Drives buttons, toggles and sliders with simulated pointer input and checks the events they
 * raise and the looks they end up with. Each test builds its own world, places controls at canvas
 * points and runs frames so that input and fades take effect. Expected positions and values follow
 * from the centres and sizes given to MakeImage.
 */
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace platform::ui {
namespace {
using testing::UiTestWorld;

// Members initialise in this order, and each of the first three needs the one before it, so they
// can't be rearranged. The click handler captures `this`, so a fixture has to stay where it was
// built.
struct ButtonFixture {
    UiTestWorld world;
    Image* image = world.MakeImage("button", {540, 960}, {300, 120});
    Button* button = image->gameObject().AddComponent<Button>();
    int clicks = 0;
    ButtonFixture() {
        button->onClick.Add([this] { ++clicks; });
        world.RunFrames(1);
    }
};

TEST(Button, ClicksOnlyWhenInteractableThroughEveryCanvasGroup) {
    struct Case {
        const char* name;
        bool interactable, groupInteractable, groupBlocks;
        int clicks;
    };
    // Each failing case switches off just one condition, so a wrong count points at the check that
    // let the tap through.
    const Case cases[] = {
        {"interactable", true, true, true, 1},
        {"not interactable", false, true, true, 0},
        {"group not interactable", true, false, true, 0},
        {"group lets raycasts through", true, true, false, 0},
    };
    for (auto& c : cases) {
        ButtonFixture f;
        // The group goes on the canvas object rather than on the button, so its settings have to
        // be inherited to matter.
        auto* panel = &f.world.canvas->gameObject();
        auto* group = panel->AddComponent<CanvasGroup>();
        group->interactable = c.groupInteractable;
        group->blocksRaycasts = c.groupBlocks;
        f.button->setInteractable(c.interactable);
        f.world.Tap({540, 960});
        EXPECT_EQ(f.clicks, c.clicks) << c.name;
    }
}

TEST(Button, TintsItsGraphicPerStateWithAFadeOnUnscaledTime) {
    ButtonFixture f;
    auto& colors = f.button->colors;
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    // Short enough to finish within the waits below, yet long enough that one frame after the
    // press leaves the tint part of the way.
    colors.fadeDuration = 0.1f;
    EXPECT_EQ(f.image->tint(), colors.normalColor);

    f.world.Down({540, 960});
    f.world.RunFrames(1);
    EXPECT_EQ(f.button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_GT(f.image->tint().r, 0.5f);  // still fading
    f.world.clock().setTimeScale(0);     // the fade ignores the time scale
    f.world.RunFrames(10);
    EXPECT_FLOAT_EQ(f.image->tint().r, 0.5f);
    f.world.clock().setTimeScale(1);

    f.world.Up({540, 960});
    // Twice the fade duration, so the tint has settled and can be compared exactly.
    f.world.RunFor(0.2f);
    EXPECT_FLOAT_EQ(f.image->tint().r, 1);

    // A canvas group above switching off interaction shows the disabled colour, alpha included.
    f.world.canvas->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    f.world.RunFor(0.2f);
    EXPECT_EQ(f.button->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_FLOAT_EQ(f.image->tint().a, 0.5f);
    // The disabled alpha has to reach the colour used for drawing, not just the stored tint.
    EXPECT_FLOAT_EQ(f.image->DrawColor({}).a, 0.5f);
}

TEST(Toggle, FlipsOnTapAndShowsItsCheckMark) {
    UiTestWorld world;
    auto* bg = world.MakeImage("toggle", {540, 960}, {100, 100});
    auto* check = world.MakeImage("check", {50, 50}, {60, 60}, &bg->gameObject());
    auto* toggle = bg->gameObject().AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> changes;
    toggle->onValueChanged.Add([&](bool on) { changes.push_back(on); });
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(check->tint().a, 0);
    world.Tap({540, 960});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FLOAT_EQ(check->tint().a, 1);
    world.Tap({540, 960});
    // The second tap switched the toggle off; this switches it on again silently, so `changes`
    // holds only the two taps.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST(Slider, ClampsRoundsAndFollowsThePointer) {
    UiTestWorld world;
    auto* bg = world.MakeImage("slider", {540, 960}, {400, 40});
    auto* slider = bg->gameObject().AddComponent<Slider>();
    // The fill starts stretched over the whole slider; the slider then moves its right anchor to
    // show the value.
    auto* fill = world.MakeRect("fill", &bg->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    slider->fillRect = fill;
    slider->setMaxValue(10);
    std::vector<float> values;
    slider->onValueChanged.Add([&](float v) { values.push_back(v); });

    slider->setValue(25);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    slider->setWholeNumbers(true);
    slider->setValue(2.6f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    // The right anchor is the value's share of the range: 3 of 10 gives 0.3.
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);

    // The slider spans x 340..740: pressing at 440 is a quarter, dragging to 640 three quarters.
    world.Down({440, 960});
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 3);  // 2.5 rounds to 3 (half away from zero)
    world.Move({640, 960});
    world.Up({640, 960});
    world.RunFrames(1);
    // 640 lies (640 - 340) / 400 = 0.75 along the slider, which is 7.5 and rounds to 8.
    EXPECT_FLOAT_EQ(slider->value(), 8);
    // Pressing at 440 gave 3 again, and an unchanged value raises no event, so there are three
    // entries rather than four.
    EXPECT_EQ(values, (std::vector<float>{10, 3, 8}));
}

}  // namespace
}  // namespace platform::ui
