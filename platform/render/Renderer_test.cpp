#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace platform::render {
namespace {
using engine::Color;
using engine::Vector3;
using engine::testing::TestWorld;

std::shared_ptr<Sprite> Solid(Pixel p, int w = 100, int h = 100, engine::Vector2 pivot = {0.5f, 0.5f}) {
    auto t = Texture::Create(w, h);
    t->Fill(p);
    return Sprite::Create(t, pivot);
}

// A 100 x 100 screen with a camera showing 10 x 10 world units centred on the origin: 10 pixels a unit.
class RenderTest : public ::testing::Test {
  protected:
    RenderTest() {
        renderer.SetScreenSize(100, 100);
        auto* cam = world.CreateGameObject("Camera")->AddComponent<Camera>();
        cam->orthographicSize = 5;
        cam->backgroundColor = Color::Black();
    }
    // Pixel at world (x, y) after one frame.
    Pixel At(float x, float y) {
        if (!frame) {
            world.RunFrames(1);
            frame = renderer.ReadFrame();
        }
        int px = static_cast<int>(50 + x * 10), py = static_cast<int>(50 - y * 10);
        return frame->GetPixel(px, py);
    }
    SpriteRenderer* Add(const char* name, std::shared_ptr<Sprite> sprite, Vector3 pos = {}, int order = 0,
                        engine::GameObject* parent = nullptr) {
        auto* go = world.CreateGameObject(name, parent);
        go->transform().setLocalPosition(pos);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = std::move(sprite);
        sr->sortingOrder = order;
        return sr;
    }
    TestWorld world;
    Renderer& renderer = world.Service<Renderer>();
    std::shared_ptr<Texture> frame;
};

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

TEST_F(RenderTest, DrawsSpriteAtItsPosition) {
    Add("red", Solid(kRed), {2, 0, 0});
    EXPECT_EQ(At(2, 0), kRed);
    EXPECT_EQ(At(0, 0), kBlack);
    EXPECT_EQ(At(2.4f, 0.4f), kRed);
    EXPECT_EQ(At(2.6f, 0), kBlack);
}

}  // namespace
}  // namespace platform::render
