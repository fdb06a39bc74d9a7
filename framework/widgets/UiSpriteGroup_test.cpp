/*
 * Renders frames and reads pixels back to show that world sprites under the group appear over a UI
 * panel, keep their sorting order, follow a canvas group's alpha and leave taps to the panel.
 * Figure sets up the scene. A test adds parts, calls Render, and only then At, which reads the
 * frame that Render stored.
 */
#include "framework/widgets/UiSpriteGroup.h"

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Raycaster.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace {
namespace engine = platform::engine;
namespace render = platform::render;
using platform::ui::testing::UiTestWorld;
using render::Pixel;

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kGrey{128, 128, 128, 255};

// A grey panel over the world, and on it a holder whose world sprites (8 x 8 units, scaled to
// 160 canvas units) the group draws.
struct Figure {
    UiTestWorld world;
    engine::GameObject* holder = nullptr;
    std::shared_ptr<render::Texture> frame;

    Figure() {
        world.CreateGameObject("Camera")->AddComponent<render::Camera>();
        auto* panel = world.MakeImage("panel", {540, 960}, {1080, 1920});
        // The same 128 of 255 as kGrey, so the panel's pixels can be compared exactly.
        panel->color = engine::Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
        // Anchored to the canvas's lower left corner with a centred pivot, which puts its middle
        // at 540, 960.
        holder = &world.MakeRect("holder", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 960}, {400, 400})
                      ->gameObject();
        holder->AddComponent<UiSpriteGroup>();
    }
    render::SpriteRenderer* Part(const char* name, Pixel colour, float x, int order) {
        auto texture = render::Texture::Create(8, 8);
        texture->Fill(colour);
        auto* go = world.CreateGameObject(name, holder);
        go->transform().setLocalPosition({x, 0, 0});
        go->transform().setLocalScale({20, 20, 1});
        auto* part = go->AddComponent<render::SpriteRenderer>();
        // One pixel per unit makes the 8-pixel texture 8 units wide.
        part->sprite = render::Sprite::Create(texture, {0.5f, 0.5f}, 1);
        part->sortingOrder = order;
        return part;
    }
    Pixel At(engine::Vector2 canvas) {
        auto p = world.ToPixels(canvas);
        return frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Returns nothing because ASSERT_TRUE needs a void function; the frame is therefore kept as a
    // member.
    void Render() {
        world.RunFrames(1);
        frame = world.renderer().ReadFrame();
        ASSERT_TRUE(frame);
    }
};

TEST(UiSpriteGroup, DrawsItsWorldSpritesOverThePanelInTheirSortingOrder) {
    Figure f;
    // The red part comes first in the hierarchy but sorts over the green one.
    f.Part("red", kRed, -40, 5);
    // Each part is 160 wide: red covers x from 420 to 580 and green from 500 to 660, so 440 is red
    // alone, 640 green alone and 540 lies in both.
    f.Part("green", kGreen, 40, 1);
    f.Render();
    EXPECT_EQ(f.At({540 - 100, 960}), kRed);
    EXPECT_EQ(f.At({540 + 100, 960}), kGreen);
    EXPECT_EQ(f.At({540, 960}), kRed) << "the overlap";
    EXPECT_EQ(f.At({100, 100}), kGrey) << "the panel elsewhere";
}

TEST(UiSpriteGroup, FollowsItsCanvasGroupAndTakesNoTaps) {
    Figure f;
    f.Part("red", kRed, 0, 0);
    auto* group = f.holder->AddComponent<platform::ui::CanvasGroup>();
    // The group's alpha multiplies that of the part, so at 0 only the panel is left to see.
    group->alpha = 0;
    f.Render();
    EXPECT_EQ(f.At({540, 960}), kGrey) << "a hidden group hides the parts";
    group->alpha = 1;
    f.Render();
    EXPECT_EQ(f.At({540, 960}), kRed);
    auto hit = platform::ui::Raycaster::RaycastTop(f.world, f.world.ToPixels({540, 960}));
    ASSERT_NE(hit.gameObject, nullptr);
    EXPECT_EQ(hit.gameObject->name(), "panel") << "a tap on the figure reaches what lies under it";
}

}  // namespace
