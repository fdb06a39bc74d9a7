/*
 * Checks which UI object a pointer at a given canvas point reaches, and how canvas groups on
 * nested objects combine. The raycast tests place images with known rectangles and probe points
 * whose owner follows from the numbers. Probes go through TopAt, which reduces a hit to an object
 * name, except for one RaycastAll call that checks the order of the full list. The group test
 * calls the CanvasGroup queries on a leaf directly, without a raycast.
 */
#include "platform/ui/Raycaster.h"

#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace platform::ui {
namespace {
using testing::UiTestWorld;

// Raycasts take screen pixels, so the canvas point is converted first and the tests can probe in
// the same units as their rectangles. A miss comes back as an empty string.
std::string TopAt(UiTestWorld& world, Vector2 canvasPoint) {
    auto pixels = world.renderer().screen().CanvasToScreen(canvasPoint);
    auto hit = Raycaster::RaycastTop(world, pixels);
    return hit.gameObject ? hit.gameObject->name() : "";
}

TEST(CanvasGroup, CascadesInteractableRaycastsAndAlphaUntilAGroupIgnoresItsParents) {
    struct Case {
        const char* name;
        bool outerInteractable, outerBlocks;
        bool innerInteractable, innerBlocks, innerIgnoresParents, innerEnabled;
        bool interactable, raycasts;
        float alpha;
    };
    // Both groups have alpha 0.5, so a leaf under two counting groups gets 0.5 * 0.5 = 0.25, and
    // 0.5 when one drops out. In the last case the inner group is disabled: its own flags and its
    // ignoreParentGroups no longer count, so the outer group's "off" reaches the leaf.
    const Case cases[] = {
        {"all on", true, true, true, true, false, true, true, true, 0.25f},
        {"outer off", false, false, true, true, false, true, false, false, 0.25f},
        {"inner off", true, true, false, false, false, true, false, false, 0.25f},
        {"outer off, inner ignores parents", false, false, true, true, true, true, true, true, 0.5f},
        {"outer off, inner disabled", false, false, true, true, true, false, false, false, 0.5f},
    };
    for (auto& c : cases) {
        UiTestWorld world;
        auto* outer = world.MakeRect("outer", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        auto* inner = world.MakeRect("inner", &outer->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        auto* leaf = world.MakeRect("leaf", &inner->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        auto* og = outer->gameObject().AddComponent<CanvasGroup>();
        og->interactable = c.outerInteractable;
        og->blocksRaycasts = c.outerBlocks;
        og->alpha = 0.5f;
        auto* ig = inner->gameObject().AddComponent<CanvasGroup>();
        ig->interactable = c.innerInteractable;
        ig->blocksRaycasts = c.innerBlocks;
        ig->ignoreParentGroups = c.innerIgnoresParents;
        ig->alpha = 0.5f;
        ig->setEnabled(c.innerEnabled);
        auto& go = leaf->gameObject();
        EXPECT_EQ(CanvasGroup::AllowsInteraction(go), c.interactable) << c.name;
        EXPECT_EQ(CanvasGroup::AllowsRaycasts(go), c.raycasts) << c.name;
        EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(go), c.alpha) << c.name;
    }
}

TEST(Raycaster, FindsTheTopmostTargetInReverseDrawOrder) {
    UiTestWorld world;
    auto* back = world.MakeImage("back", {500, 500}, {400, 400});
    world.MakeImage("front", {600, 600}, {200, 200});
    // The back image spans 300 to 700 on both axes, so this centre lands at (400, 400) and the
    // child covers 350 to 450.
    world.MakeImage("child", {100, 100}, {100, 100}, &back->gameObject());  // from the parent's corner
    // A second canvas later in the hierarchy draws over the first.
    auto* overlay = world.CreateGameObject("Overlay")->AddComponent<Canvas>();
    world.MakeImage("popup", {900, 900}, {100, 100}, &overlay->gameObject());

    EXPECT_EQ(TopAt(world, {600, 600}), "front");  // later sibling over the earlier one
    EXPECT_EQ(TopAt(world, {400, 400}), "child");  // child over its parent
    // Left of the front image, which starts at x 500, and above the child, which ends at y 450.
    EXPECT_EQ(TopAt(world, {350, 600}), "back");
    EXPECT_EQ(TopAt(world, {900, 900}), "popup");
    EXPECT_EQ(TopAt(world, {100, 100}), "");

    std::vector<RaycastResult> all;
    // (650, 650) lies in the front image (500 to 700) and the back one (300 to 700), but outside
    // the child and the popup, so exactly two hits are expected.
    Raycaster::RaycastAll(world, world.renderer().screen().CanvasToScreen({650, 650}), all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject->name(), "front");
    EXPECT_EQ(all[1].gameObject->name(), "back");
}

TEST(Raycaster, PassesThroughWhatDoesNotCatchRaycasts) {
    UiTestWorld world;
    world.MakeImage("below", {500, 500}, {400, 400});
    auto* above = world.MakeImage("above", {500, 500}, {200, 200});
    EXPECT_EQ(TopAt(world, {500, 500}), "above");

    // Each switch is turned back on before the next is tried, so every check shows the effect of
    // one switch alone.
    above->raycastTarget = false;
    EXPECT_EQ(TopAt(world, {500, 500}), "below");
    above->raycastTarget = true;

    auto* group = above->gameObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(TopAt(world, {500, 500}), "below");
    group->blocksRaycasts = true;

    above->gameObject().SetActive(false);
    EXPECT_EQ(TopAt(world, {500, 500}), "below");
    above->gameObject().SetActive(true);
    above->setEnabled(false);
    EXPECT_EQ(TopAt(world, {500, 500}), "below");
}

TEST(Raycaster, MasksClipTargetsOutsideTheirRectangle) {
    UiTestWorld world;
    auto* viewport = world.MakeImage("viewport", {500, 500}, {200, 200});
    viewport->raycastTarget = false;
    viewport->gameObject().AddComponent<RectMask2D>();
    // The item's centre is 150 right of the viewport's, at x 650, so it spans 550 to 750 while the
    // viewport ends at 600. A probe at 580 is inside both; one at 680 is inside the item only.
    auto* item = world.MakeRect("item", &viewport->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                {150, 0}, {200, 50});
    item->gameObject().AddComponent<Image>();
    EXPECT_EQ(TopAt(world, {580, 500}), "item");  // inside the viewport
    EXPECT_EQ(TopAt(world, {680, 500}), "");      // the item sticks out, but is clipped there
}

}  // namespace
}  // namespace platform::ui
