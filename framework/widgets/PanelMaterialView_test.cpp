/*
 * Builds a small panel whose image b carries the stop marker, greys it and restores it, and checks
 * which images changed. The images at and after the marker hold values of their own, so that a
 * stray write would show.
 */
#include "framework/widgets/PanelMaterialView.h"

#include <gtest/gtest.h>

#include "framework/widgets/IgnoreMaterialController.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Image.h"

using platform::engine::World;
using platform::engine::testing::TestWorld;
using platform::ui::Image;

// panel (image) > a (image), b (image, marked) > c (image); d (image, inactive).
TEST(PanelMaterialView, GreysImagesUpToTheFirstMarkedOne) {
    TestWorld world;
    World::Scope scope(world);
    auto* panel = world.CreateGameObject("panel");
    auto* own = panel->AddComponent<Image>();
    auto* a = world.CreateGameObject("a", panel)->AddComponent<Image>();
    auto* bObject = world.CreateGameObject("b", panel);
    auto* b = bObject->AddComponent<Image>();
    bObject->AddComponent<IgnoreMaterialController>();
    auto* c = world.CreateGameObject("c", bObject)->AddComponent<Image>();
    auto* view = panel->AddComponent<PanelMaterialView>();
    // Neither 0 nor 1, so both greying and clearing would be noticed on c.
    c->SetFloat("_GrayscaleAmount", 0.25f);

    view->SetGrayscaleAmount(false);
    EXPECT_FLOAT_EQ(own->GetFloat("_GrayscaleAmount"), 1);
    EXPECT_FLOAT_EQ(a->GetFloat("_GrayscaleAmount"), 1);
    // Never set so far, so it still reads 0.
    EXPECT_FLOAT_EQ(b->GetFloat("_GrayscaleAmount"), 0);
    EXPECT_FLOAT_EQ(c->GetFloat("_GrayscaleAmount"), 0.25f);

    // Clearing makes the property read 0, so b needs another value to prove that it was left
    // alone.
    b->SetFloat("_GrayscaleAmount", 0.5f);
    view->SetGrayscaleAmount(true);
    EXPECT_FLOAT_EQ(own->GetFloat("_GrayscaleAmount"), 0);
    EXPECT_FLOAT_EQ(a->GetFloat("_GrayscaleAmount"), 0);
    EXPECT_FLOAT_EQ(b->GetFloat("_GrayscaleAmount"), 0.5f);
}
