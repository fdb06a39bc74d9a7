/*
 * Checks on a test canvas where FromTop puts a rectangle, how Picture treats sprites and touches,
 * and that Text keeps tags as plain characters.
 */
#include "framework/widgets/UiParts.h"

#include <gtest/gtest.h>

#include "platform/assets/Loader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiTestWorld.h"

using platform::engine::Color;
using platform::engine::World;
using platform::ui::testing::UiTestWorld;
using platform::ui::testing::WorldRect;
namespace UiParts = Varnel::Games::UiParts;

TEST(UiParts, FromTopCentresTheRectangleOnItsPointBelowTheTopEdge) {
    UiTestWorld world;
    World::Scope scope(world);
    auto* object = UiParts::FromTop(world.canvas->gameObject(), "Box", 100, 60, 200, 80);
    world.RunFrames(1);
    auto rect = WorldRect(*object->GetComponent<platform::ui::RectTransform>());
    // The centre is at 1080 / 2 + 100 = 640; half the width of 200 less gives the left edge.
    EXPECT_NEAR(rect.x, 540, 0.01f);
    // Canvas y runs up: 60 down to the centre, then half the height to the lower edge, at 1820.
    EXPECT_NEAR(rect.y, 1920 - 60 - 40, 0.01f);
    EXPECT_NEAR(rect.width, 200, 0.01f);
    EXPECT_NEAR(rect.height, 80, 0.01f);
}

TEST(UiParts, PicturesPassTouchesUnlessAskedAndTextShowsMarkupAsWritten) {
    UiTestWorld world;
    World::Scope scope(world);
    platform::assets::SpriteLoader sprites;
    auto& canvas = world.canvas->gameObject();
    auto* plain = UiParts::Picture(*UiParts::FromTop(canvas, "A", 0, 0, 10, 10), sprites, "");
    EXPECT_EQ(plain->sprite, nullptr);
    EXPECT_FALSE(plain->raycastTarget);
    // A path that yields no sprite leaves the image empty, and the touch flag is still set.
    auto* button = UiParts::Picture(*UiParts::FromTop(canvas, "B", 0, 0, 10, 10), sprites, "No/Such", true);
    EXPECT_EQ(button->sprite, nullptr);
    EXPECT_TRUE(button->raycastTarget);

    auto* label =
        UiParts::Text(*UiParts::FromTop(canvas, "C", 0, 0, 10, 10), 40, Color::White(), "<b>Zé</b>");
    EXPECT_EQ(label->text(), "<b>Zé</b>");
    EXPECT_FALSE(label->richText());
    EXPECT_TRUE(label->bold());
}
