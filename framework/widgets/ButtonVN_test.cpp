/*
 * Checks how the button's tint spreads from its face to the icon and label below it. ButtonWorld
 * builds that small hierarchy with a 0.1 s fade. The tests then toggle interactability, let frames
 * pass and read the tints back. They cover the full fade and its return, a stopped game clock, an
 * inactive button and a transition kind that the button only reports.
 */
#include "framework/widgets/ButtonVN.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiTestWorld.h"

using platform::engine::Color;
using platform::engine::World;
using platform::ui::testing::UiTestWorld;

namespace {

// Members are initialised in declaration order, so world must stay above scope, which is built
// from it.
struct ButtonWorld {
    ButtonWorld() : scope(world) {
        face = world.MakeImage("button", {540, 960}, {300, 100});
        icon = world.MakeImage("icon", {0, 0}, {50, 50}, &face->gameObject());
        text = world.CreateGameObject("text", &face->gameObject())->AddComponent<platform::ui::Label>();
        button = face->gameObject().AddComponent<ButtonVN>();
        button->colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
        // With a multiplier of 1 the tests can expect disabledColor itself.
        button->colors.colorMultiplier = 1;
        button->colors.fadeDuration = 0.1f;
        world.RunFrames(2);
    }
    UiTestWorld world;
    World::Scope scope;
    platform::ui::Image* face;
    platform::ui::Image* icon;
    platform::ui::Label* text;
    ButtonVN* button;
};

// Compares red and alpha only; the colours used here have equal red, green and blue.
void ExpectTint(const platform::ui::Graphic& g, Color c) {
    EXPECT_NEAR(g.tint().r, c.r, 1e-4);
    EXPECT_NEAR(g.tint().a, c.a, 1e-4);
}

}  // namespace

TEST(ButtonVN, TintsEveryGraphicUnderItsTarget) {
    ButtonWorld w;
    w.button->setInteractable(false);
    // Twice the fade duration, so the fade has ended before the tints are read.
    w.world.RunFor(0.2f);
    for (auto* g : std::initializer_list<platform::ui::Graphic*>{w.face, w.icon, w.text})
        ExpectTint(*g, {0.5f, 0.5f, 0.5f, 0.5f});
    // The target's own graphic counts too: face, icon and text.
    EXPECT_EQ(w.button->m_graphics.size(), 3u);
    w.button->setInteractable(true);
    w.world.RunFor(0.2f);
    for (auto* g : std::initializer_list<platform::ui::Graphic*>{w.face, w.icon, w.text})
        ExpectTint(*g, {1, 1, 1, 1});
}

TEST(ButtonVN, FadesOverTheDurationUnscaled) {
    ButtonWorld w;
    w.world.clock().setTimeScale(0);
    w.button->setInteractable(false);
    w.world.RunFrames(3);  // 0.05 s of real frames while the game clock stands still
    EXPECT_GT(w.icon->tint().r, 0.5f);
    EXPECT_LT(w.icon->tint().r, 1.0f);
    // Nine frames in all, about 0.15 s, which is past the 0.1 s fade.
    w.world.RunFrames(6);
    ExpectTint(*w.icon, {0.5f, 0.5f, 0.5f, 0.5f});
}

TEST(ButtonVN, NothingWhileInactive) {
    ButtonWorld w;
    w.face->gameObject().SetActive(false);
    w.button->setInteractable(false);
    w.world.RunFor(0.2f);
    ExpectTint(*w.icon, {1, 1, 1, 1});
}

TEST(ButtonVN, AnotherTransitionIsReportedOnceAndChangesNothing) {
    ButtonWorld w;
    platform::engine::LogCapture log;
    w.button->transition = platform::ui::Selectable::Transition::None;
    w.button->setInteractable(false);
    // Three state changes in a row must still leave a single error in the log.
    w.button->setInteractable(true);
    w.button->setInteractable(false);
    w.world.RunFor(0.2f);
    ExpectTint(*w.icon, {1, 1, 1, 1});
    EXPECT_EQ(log.Count(platform::engine::LogLevel::Error), 1);
}
