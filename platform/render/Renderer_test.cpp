#include "platform/render/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/Layers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"

namespace platform::render {
namespace {
using engine::Color;
using engine::Vector2;
using engine::Vector3;
using engine::testing::TestWorld;

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};

std::shared_ptr<Sprite> Solid(Pixel p, int w = 100, int h = 100, Vector2 pivot = {0.5f, 0.5f}) {
    auto t = Texture::Create(w, h);
    t->Fill(p);
    return Sprite::Create(t, pivot);
}

// Left half red, right half green.
std::shared_ptr<Sprite> Halves(int w = 100, int h = 100) {
    auto t = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, x < w / 2 ? kRed : kGreen);
    return Sprite::Create(t);
}

// Top half blue, bottom half green (texture rows run from the top).
std::shared_ptr<Sprite> TopBottom() {
    auto t = Texture::Create(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            t->SetPixel(x, y, y < 50 ? Pixel{0, 0, 255, 255} : Pixel{0, 255, 0, 255});
    return Sprite::Create(t);
}

bool Near(Pixel a, Pixel b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

SpriteRenderer* Add(engine::World& world, const char* name, std::shared_ptr<Sprite> sprite, Vector3 pos,
                    int order) {
    auto* go = world.CreateGameObject(name);
    go->transform().setLocalPosition(pos);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->sortingOrder = order;
    return sr;
}

// Submits whatever the test gives it.
class TestDrawable : public Drawable {
  public:
    std::function<void(DrawList&)> fn;
    void Submit(DrawList& list) override { fn(list); }
};

// A 100 x 100 screen with a camera showing 10 x 10 world units centred on the origin: 10 pixels a unit.
class RenderTest : public ::testing::Test {
  protected:
    RenderTest() {
        renderer.SetScreenSize(100, 100);
        camera = world.CreateGameObject("Camera")->AddComponent<Camera>();
        camera->orthographicSize = 5;
        camera->backgroundColor = Color::Black();
    }
    void Render() {
        world.RunFrames(1);
        frame = renderer.ReadFrame();
        ASSERT_NE(frame, nullptr);
    }
    // Pixel at world (x, y) in the last frame (rendered on first use).
    Pixel At(float x, float y) {
        if (!frame) Render();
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
    Camera* camera = nullptr;
    std::shared_ptr<Texture> frame;
};

TEST_F(RenderTest, DrawsSpriteAtItsPositionAndSize) {
    Add("red", Solid(kRed), {2, 0, 0});
    EXPECT_EQ(At(2, 0), kRed);
    EXPECT_EQ(At(2.4f, 0.4f), kRed);
    EXPECT_EQ(At(2.6f, 0), kBlack);
    EXPECT_EQ(At(0, 0), kBlack);
}

// Frames between drawings go undrawn; reading the frame, or a capture, draws the current state.
TEST_F(RenderTest, ADrawIntervalSkipsFramesButNeverAReadOrACapture) {
    auto* sr = Add("s", Solid(kBlack));
    renderer.SetDrawInterval(3);
    world.RunFrames(1);  // drawn
    auto before = renderer.stats().drawables;
    sr->sprite = Solid(kRed);
    sr->gameObject().SetActive(false);
    world.RunFrames(2);  // skipped: the drawn list still holds the sprite
    EXPECT_EQ(renderer.stats().drawables, before);
    sr->gameObject().SetActive(true);
    EXPECT_EQ(renderer.ReadFrame()->GetPixel(50, 50), kRed) << "a read after skipped frames draws first";
    world.RunFrames(1);  // drawn at its turn
    EXPECT_EQ(renderer.ReadFrame()->GetPixel(50, 50), kRed);

    sr->sprite = Solid(kBlack);
    std::shared_ptr<Texture> captured;
    renderer.RequestCapture([&](std::shared_ptr<Texture> t) { captured = std::move(t); });
    world.RunFrames(1);  // its turn to be skipped, but a capture waits
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->GetPixel(50, 50), kBlack);

    renderer.SetDrawInterval(0);  // taken as every frame
    sr->sprite = Solid(kRed);
    world.RunFrames(1);
    EXPECT_EQ(renderer.ReadFrame()->GetPixel(50, 50), kRed);
}

TEST_F(RenderTest, NothingDrawnWithoutSpriteDisabledOrInactive) {
    Add("none", nullptr, {-3, 0, 0});
    Add("disabled", Solid(kRed), {0, 0, 0})->setEnabled(false);
    Add("inactive", Solid(kRed), {3, 0, 0})->gameObject().SetActive(false);
    EXPECT_EQ(At(-3, 0), kBlack);
    EXPECT_EQ(At(0, 0), kBlack);
    EXPECT_EQ(At(3, 0), kBlack);
}

// Which of two overlapping sprites ends on top.
struct OrderCase {
    const char* name;
    int orderA, orderB;
    float zA, zB;
    bool bIsChildOfA;
    bool aOnTop;
};

class DrawOrder : public RenderTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawOrder, Resolves) {
    const auto& c = GetParam();
    auto* a = Add("A", Solid(kRed), {0, 0, c.zA}, c.orderA);
    Add("B", Solid(kGreen), {0, 0, c.zB}, c.orderB, c.bIsChildOfA ? &a->gameObject() : nullptr);
    if (c.bIsChildOfA) a->gameObject().GetChild(0)->transform().setLocalPosition({0, 0, c.zB - c.zA});
    EXPECT_EQ(At(0, 0), c.aOnTop ? kRed : kGreen);
}

INSTANTIATE_TEST_SUITE_P(Sprites, DrawOrder,
                         ::testing::Values(OrderCase{"HigherSortingOrderOnTop", 23, 22, 0, 0, false, true},
                                           OrderCase{"SortingOrderBeatsDepth", 5, 4, 5, -5, false, true},
                                           OrderCase{"NearerDepthOnTop", 0, 0, -1, 1, false, true},
                                           OrderCase{"FartherDepthBelow", 0, 0, 2, 1, false, false},
                                           OrderCase{"TieLaterSiblingOnTop", 22, 22, 0, 0, false, false},
                                           OrderCase{"TieChildOverParent", 22, 22, 0, 0, true, false},
                                           OrderCase{"ParentWinsWithHigherOrder", 25, 22, 0, 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, TieKeepsSiblingOrderAfterReordering) {
    auto* parent = world.CreateGameObject("Table");
    Add("first", Solid(kRed), {}, 22, parent);
    auto* second = Add("second", Solid(kGreen), {}, 22, parent);
    EXPECT_EQ(At(0, 0), kGreen);
    second->gameObject().SetSiblingIndex(0);
    Render();
    EXPECT_EQ(At(0, 0), kRed);
}

TEST_F(RenderTest, YawOf180DrawsMirrored) {
    auto* sr = Add("figure", Halves(), {0, 0, 0});
    EXPECT_EQ(At(-0.3f, 0), kRed);
    EXPECT_EQ(At(0.3f, 0), kGreen);
    sr->transform().setLocalEulerAngles({0, 180, 0});
    ASSERT_TRUE(sr->transform().IsMirrored());
    Render();
    EXPECT_EQ(At(-0.3f, 0), kGreen);
    EXPECT_EQ(At(0.3f, 0), kRed);
}

TEST_F(RenderTest, UprightUnlessFlippedOrTurnedOver) {
    Add("plain", TopBottom(), {-3, 0, 0});
    auto* flipped = Add("flipped", TopBottom(), {0, 0, 0});
    flipped->flipY = true;
    auto* tilted = Add("tilted", TopBottom(), {3, 0, 0});
    tilted->transform().setLocalEulerAngles({0, 0, 180});
    auto* faded = Add("faded", TopBottom(), {0, 3, 0});
    faded->color = Color(1, 1, 1, 0.999f);  // one colour, any alpha: still upright
    EXPECT_EQ(At(-3, 0.3f), kBlue);
    EXPECT_EQ(At(-3, -0.3f), kGreen);
    EXPECT_EQ(At(0, 0.3f), kGreen);
    EXPECT_EQ(At(0, -0.3f), kBlue);
    EXPECT_EQ(At(3, 0.3f), kGreen);
    EXPECT_EQ(At(3, -0.3f), kBlue);
    EXPECT_EQ(At(0, 3.3f), kBlue);
}

TEST_F(RenderTest, FlipAndMirrorCancel) {
    auto* sr = Add("figure", Halves());
    sr->transform().setLocalEulerAngles({0, 180, 0});
    sr->flipX = true;
    EXPECT_EQ(At(-0.3f, 0), kRed);
}

TEST_F(RenderTest, TintAlphaAndGrayscale) {
    auto* tinted = Add("tinted", Solid(kWhite), {-3, 0, 0});
    tinted->color = Color(0, 0, 1);
    auto* faded = Add("faded", Solid(kWhite), {0, 0, 0});
    faded->SetFloat("_Alpha", 0.5f);
    auto* grey = Add("grey", Solid(kRed), {3, 0, 0});
    grey->SetFloat("_GrayscaleAmount", 1);
    EXPECT_EQ(At(-3, 0), kBlue);
    EXPECT_TRUE(Near(At(0, 0), {128, 128, 128, 255})) << int(At(0, 0).r);
    Pixel g = At(3, 0);
    EXPECT_TRUE(Near(g, {77, 77, 77, 255}, 4)) << int(g.r) << "," << int(g.g) << "," << int(g.b);
}

// One-colour parts of sprites are filled instead of copied; they must look the same.
TEST_F(RenderTest, PlainSpritesFollowTheirPixelsAndBlendLikeCopies) {
    auto texture = Texture::Create(10, 10);
    texture->Fill(kRed);
    Add("changing", Sprite::Create(texture, {0.5f, 0.5f}, 10), {-2, 0, 0});
    Add("under", Solid(kRed), {2, 0, 0});
    auto* over = Add("over", Solid({255, 255, 255, 128}), {2, 0, 0}, 1);
    over->color = Color(1, 1, 1, 0.5f);
    EXPECT_EQ(At(-2, 0), kRed);
    EXPECT_TRUE(Near(At(2, 0), {255, 64, 64, 255}))
        << int(At(2, 0).r) << "," << int(At(2, 0).g) << "," << int(At(2, 0).b);  // a quarter white over red

    texture->Fill(kGreen);
    texture->Apply();
    frame = nullptr;
    EXPECT_EQ(At(-2, 0), kGreen) << "a changed texture is looked at again";
}

TEST_F(RenderTest, ResetLookRestoresWhiteAndOpaque) {
    auto* sr = Add("card", Solid(kWhite));
    sr->color = Color(1, 0, 0);
    sr->SetFloat("_Alpha", 0);
    sr->ResetLook();
    EXPECT_EQ(At(0, 0), kWhite);
}

TEST_F(RenderTest, SlicedSpriteKeepsCornersAtSettableSize) {
    // 30 x 30 texture: a 10 px red frame around a green centre; 10 px per unit.
    auto t = Texture::Create(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            t->SetPixel(x, y, (x >= 10 && x < 20 && y >= 10 && y < 20) ? kGreen : kRed);
    auto sprite = Sprite::Create(t, {0, 0.5f}, 10, {10, 10, 10, 10});
    auto* bar = Add("bar", sprite, {-4, 0, 0});
    bar->drawMode = DrawMode::Sliced;
    bar->setSize({8, 4});
    EXPECT_EQ(bar->size(), (Vector2{8, 4}));
    // Left pivot: covers x -4..4, y -2..2; the red frame is one unit wide.
    EXPECT_EQ(At(-3.5f, 0), kRed);
    EXPECT_EQ(At(3.5f, 0), kRed);
    EXPECT_EQ(At(0, 1.5f), kRed);
    EXPECT_EQ(At(0, 0), kGreen);
    EXPECT_EQ(At(-2.5f, 0.5f), kGreen);
    EXPECT_EQ(At(4.5f, 0), kBlack);
    EXPECT_EQ(At(-4.5f, 0), kBlack);
}

TEST_F(RenderTest, TiledSpriteRepeats) {
    auto t = Texture::Create(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) t->SetPixel(x, y, x < 10 ? kRed : kGreen);
    auto* sr = Add("floor", Sprite::Create(t, {0, 0}, 10), {-4, 0, 0});
    sr->drawMode = DrawMode::Tiled;
    sr->setSize({6, 1});
    EXPECT_EQ(At(-3.5f, 0.5f), kRed);
    EXPECT_EQ(At(-2.5f, 0.5f), kGreen);
    EXPECT_EQ(At(-1.5f, 0.5f), kRed);
    EXPECT_EQ(At(1.5f, 0.5f), kGreen);
    EXPECT_EQ(At(2.5f, 0.5f), kBlack);
}

TEST_F(RenderTest, TextureOffsetWrapsAround) {
    auto* tv = Add("tv", Halves());
    tv->mainTextureOffset = {0.5f, 0};
    EXPECT_EQ(At(-0.3f, 0), kGreen);
    EXPECT_EQ(At(0.3f, 0), kRed);
    // A whole turn later it looks the same as with no offset.
    tv->mainTextureOffset = {3.0f, 0};
    Render();
    EXPECT_EQ(At(-0.3f, 0), kRed);
    EXPECT_EQ(At(0.3f, 0), kGreen);
}

TEST_F(RenderTest, CullingMaskHidesPlayerLayer) {
    auto* figure = Add("figure", Solid(kRed));
    figure->gameObject().setLayer(Layers::kPlayer);
    EXPECT_EQ(At(0, 0), kRed);
    camera->cullingMask &= ~Layers::Bit(Layers::NameToLayer("Player"));
    Render();
    EXPECT_EQ(At(0, 0), kBlack);
}

TEST_F(RenderTest, CameraPositionAndSizeMapWorldToScreen) {
    Add("red", Solid(kRed), {10, 0, 0});
    camera->transform().setLocalPosition({10, 0, -10});
    camera->orthographicSize = 2.5f;  // 20 pixels a unit
    Render();
    EXPECT_EQ(frame->GetPixel(50, 50), kRed);
    EXPECT_EQ(frame->GetPixel(50 + 8, 50), kRed);
    EXPECT_EQ(frame->GetPixel(50 + 12, 50), kBlack);
    EXPECT_EQ(camera->WorldToScreen({10.5f, 0, 0}, renderer.screen()), (Vector2{60, 50}));
    auto w = camera->ScreenToWorld({60, 50}, renderer.screen());
    EXPECT_FLOAT_EQ(w.x, 10.5f);
}

TEST_F(RenderTest, UiDrawsOverWorldInSubmissionOrderWithClip) {
    Add("world", Solid(kRed), {0, 0, 0}, 1000)->transform().setLocalScale({10, 10, 1});
    float s = renderer.screen().scaleFactor();
    auto* ui = world.CreateGameObject("Canvas")->AddComponent<TestDrawable>();
    ui->fn = [s](DrawList& list) {
        SpriteDraw a;
        a.layer = DrawLayer::UI;
        a.rect = {40 / s, 40 / s, 20 / s, 20 / s};  // screen pixels 40..60
        a.color = Color(0, 1, 0);
        list.Add(a);
        SpriteDraw b = a;
        b.color = Color(0, 0, 1);
        b.rect = {50 / s, 40 / s, 20 / s, 20 / s};  // overlaps a's right half
        list.PushClip(DrawLayer::UI, engine::Matrix4::Identity(), {0, 0, 55 / s, 100 / s});
        list.Add(b);
        list.PopClip(DrawLayer::UI);
    };
    Render();
    EXPECT_EQ(frame->GetPixel(45, 50), kGreen);  // y flipped: row 50 is canvas y 50
    EXPECT_EQ(frame->GetPixel(52, 50), kBlue);   // later UI draw on top
    EXPECT_EQ(frame->GetPixel(57, 50), kGreen);  // clipped part of the blue one
    EXPECT_EQ(frame->GetPixel(65, 50), kRed);    // outside UI: the world shows
    EXPECT_EQ(frame->GetPixel(52, 70), kRed);
}

TEST_F(RenderTest, ImageFills) {
    float s = renderer.screen().scaleFactor();
    auto* ui = world.CreateGameObject("Canvas")->AddComponent<TestDrawable>();
    ui->fn = [s](DrawList& list) {
        SpriteDraw bar;
        bar.layer = DrawLayer::UI;
        bar.sprite = Solid(kWhite, 10, 10);
        bar.rect = {0, 0, 40 / s, 20 / s};
        bar.fill = FillMethod::Horizontal;
        bar.fillAmount = 0.5f;
        list.Add(bar);
        SpriteDraw ring = bar;
        ring.rect = {50 / s, 0, 40 / s, 40 / s};  // pixels x 50..90, canvas y 0..40 (rows 60..100)
        ring.fill = FillMethod::Radial360;
        ring.fillOrigin = 2;  // from the top, clockwise
        ring.fillAmount = 0.25f;
        list.Add(ring);
        // The same fills without a sprite, 50 pixels higher (rows 50 fewer): plain white shapes.
        for (SpriteDraw plain : {bar, ring}) {
            plain.sprite = nullptr;
            plain.rect.y += 50 / s;
            list.Add(plain);
        }
    };
    Render();
    for (int up : {0, 50}) {
        SCOPED_TRACE(up ? "without a sprite" : "with a sprite");
        EXPECT_EQ(frame->GetPixel(10, 95 - up), kWhite);
        EXPECT_EQ(frame->GetPixel(30, 95 - up), kBlack);
        // A quarter from 12 o'clock clockwise: the top-right quadrant only.
        EXPECT_EQ(frame->GetPixel(80, 65 - up), kWhite);
        EXPECT_EQ(frame->GetPixel(60, 65 - up), kBlack);
        EXPECT_EQ(frame->GetPixel(80, 95 - up), kBlack);
    }
}

TEST_F(RenderTest, WorldTextDrawsGlyphs) {
    auto* go = world.CreateGameObject("points");
    auto* text = go->AddComponent<TextRenderer>();
    text->setText("♦♠♥♣");
    text->settings.size = 2;
    text->size = {10, 3};
    Render();
    int lit = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 0; x < 100; ++x) lit += frame->GetPixel(x, y).r > 128;
    EXPECT_GT(lit, 100);
    EXPECT_EQ(frame->GetPixel(2, 2), kBlack);
}

// A figure turned round is drawn mirrored, its text never: the text sits in the mirrored box and reads
// as it does unturned.
TEST_F(RenderTest, TextUnderATurnedFigureStillReadsLeftToRight) {
    auto* figure = world.CreateGameObject("figure");
    figure->transform().setLocalPosition({1, 0, 0});
    auto* text = world.CreateGameObject("number", figure)->AddComponent<TextRenderer>();
    text->setText("F7");
    text->settings.size = 3;
    text->size = {6, 4};
    auto lit = [&] {
        Render();
        std::vector<bool> mask;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) mask.push_back(frame->GetPixel(x, y).r > 128);
        return mask;
    };
    struct Case {
        const char* name;
        Vector2 pivot, unturnedPivot;
    };
    for (auto c :
         {Case{"a centred box", {0.5f, 0.5f}, {0.5f, 0.5f}}, Case{"a box on the right", {0, 0.5f}, {1, 0.5f}},
          Case{"a box below", {0.5f, 1}, {0.5f, 1}}}) {
        SCOPED_TRACE(c.name);
        figure->transform().setLocalEulerAngles({});
        figure->transform().setLocalPosition({1, 0, 0});
        text->pivot = c.unturnedPivot;
        const auto unturned = lit();
        EXPECT_GT(std::count(unturned.begin(), unturned.end(), true), 50);
        // Turned round, the box is mirrored about the figure: a box to its right goes to its left.
        figure->transform().setLocalEulerAngles({0, 180, 0});
        ASSERT_TRUE(text->transform().IsMirrored());
        text->pivot = c.pivot;
        EXPECT_EQ(lit(), unturned);
    }
}

TEST_F(RenderTest, ScreenshotAndCaptureMatchTheFrame) {
    Add("red", Solid(kRed), {-2.5f, 0, 0});
    std::shared_ptr<Texture> captured;
    renderer.RequestCapture([&](std::shared_ptr<Texture> t) { captured = std::move(t); });
    Render();
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->width(), 100);
    EXPECT_EQ(captured->GetPixel(25, 50), kRed);
    auto file = world.persistentDataPath() / "shots" / "frame.png";
    std::string error;
    ASSERT_TRUE(renderer.SaveFrame(file, &error)) << error;
    auto loaded = Texture::Load(file, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->GetPixel(25, 50), kRed);
    EXPECT_EQ(loaded->GetPixel(75, 50), kBlack);
}

// A texture whose pixels all differ from their neighbours, so that no part of it is filled as one
// colour: every draw of it is a copy. `alpha` is the alpha of every pixel.
std::shared_ptr<Texture> Gradient(int size, std::uint8_t alpha = 255) {
    auto t = Texture::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->SetPixel(x, y,
                        {static_cast<std::uint8_t>(x * 255 / size), static_cast<std::uint8_t>(y * 255 / size),
                         static_cast<std::uint8_t>((x * 7 + y * 13) % 256), alpha});
    return t;
}

bool SameFrame(const Texture& a, const Texture& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.GetPixel(x, y) == b.GetPixel(x, y))) return false;
    return true;
}

// A sprite drawn scaled at the same size frame after frame is copied from a scaled copy made once;
// the picture is the one the direct scaled draw gives, whatever the sprite's tint, grey or place, and a
// changed texture is scaled again.
TEST(RendererCopies, ScaledCopiesLookLikeTheDirectScaledDraw) {
    struct Case {
        const char* name;
        Vector3 position;
        float alpha, grayscale;
        Color tint;
        bool flipX;
    };
    for (auto c :
         {Case{"plain", {1, 1, 0}, 1, 0, Color::White(), false},
          Case{"translucent and tinted", {-1, 2, 0}, 0.6f, 0, Color(1, 0.5f, 0.25f), false},
          Case{"grey", {0, -2, 0}, 1, 1, Color::White(), false},
          Case{"half grey", {2, 0, 0}, 1, 0.5f, Color::White(), false},
          Case{"mirrored", {-2, -1, 0}, 1, 0, Color::White(), true},
          Case{"cut by the screen edge", {4.5f, 0, 0}, 1, 0, Color::White(), false},
          Case{"mirrored and cut by the screen edge", {-4.5f, 4.5f, 0}, 1, 0, Color::White(), true}}) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto& renderer = world.Service<Renderer>();
        renderer.SetScreenSize(100, 100);
        world.CreateGameObject("Camera")->AddComponent<Camera>()->orthographicSize = 5;
        Add(world, "under", Solid(kRed), {0, 0, 0}, 0)->transform().setLocalScale({10, 10, 1});
        auto texture = Gradient(40, 200);
        // 40 texture pixels shown on 20 screen pixels.
        auto* sprite = Add(world, "scaled", Sprite::Create(texture, {0.5f, 0.5f}, 20), c.position, 1);
        sprite->SetFloat("_Alpha", c.alpha);
        sprite->SetFloat("_GrayscaleAmount", c.grayscale);
        sprite->color = c.tint;
        sprite->flipX = c.flipX;

        world.RunFrames(1);
        auto direct = renderer.ReadFrame();
        world.RunFrames(2);
        auto again = renderer.ReadFrame();
        ASSERT_TRUE(direct && again);
        EXPECT_TRUE(SameFrame(*direct, *again));
        EXPECT_GT(renderer.scaledCopies(), 0);

        // New pixels: the first frame after draws them scaled directly, the next ones from a new copy.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                texture->SetPixel(x, y, {static_cast<std::uint8_t>(255 - x * 6), 255, 0, 255});
        texture->Apply();
        world.RunFrames(1);
        auto changed = renderer.ReadFrame();
        world.RunFrames(2);
        auto changedAgain = renderer.ReadFrame();
        EXPECT_FALSE(SameFrame(*again, *changed));
        EXPECT_TRUE(SameFrame(*changed, *changedAgain));
    }
}

// The largest difference of any channel of any pixel between two frames of one size.
int MostDifferent(const Texture& a, const Texture& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            auto p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            worst = std::max(
                {worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        }
    return worst;
}

// A turned sprite that stays put is copied from a copy of its own pixels made once. The picture is
// the one the direct draw gives: the same pixels where the sprite is opaque, and within the rounding
// of the blend (3 levels) where it is see-through, whatever its tint, grey or turn; new pixels or a
// new place are drawn anew.
TEST(RendererCopies, TurnedCopiesLookLikeTheDirectTurnedDraw) {
    struct Case {
        const char* name;
        Vector3 position;
        float turn;
        std::uint8_t textureAlpha;
        float alpha, grayscale;
        Color tint;
        int within;
    };
    for (auto c : {Case{"opaque", {1, 1, 0}, 17, 255, 1, 0, Color::White(), 0},
                   Case{"see-through", {1, 1, 0}, 17, 200, 1, 0, Color::White(), 3},
                   Case{"translucent and tinted", {-1, 2, 0}, -33, 255, 0.6f, 0, Color(1, 0.5f, 0.25f), 3},
                   Case{"grey", {0, -2, 0}, 95, 255, 1, 1, Color::White(), 0},
                   Case{"half grey", {2, 0, 0}, 5, 255, 1, 0.5f, Color::White(), 3},
                   Case{"cut by the screen edge", {4.5f, 0, 0}, 40, 255, 1, 0, Color::White(), 0}}) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto& renderer = world.Service<Renderer>();
        renderer.SetScreenSize(100, 100);
        world.CreateGameObject("Camera")->AddComponent<Camera>()->orthographicSize = 5;
        Add(world, "under", Solid(kRed), {0, 0, 0}, 0)->transform().setLocalScale({10, 10, 1});
        auto texture = Gradient(20, c.textureAlpha);
        auto* sprite = Add(world, "turned", Sprite::Create(texture, {0.5f, 0.5f}, 10), c.position, 1);
        sprite->transform().setLocalEulerAngles({0, 0, c.turn});
        sprite->SetFloat("_Alpha", c.alpha);
        sprite->SetFloat("_GrayscaleAmount", c.grayscale);
        sprite->color = c.tint;

        world.RunFrames(1);
        auto direct = renderer.ReadFrame();
        world.RunFrames(2);
        auto again = renderer.ReadFrame();
        ASSERT_TRUE(direct && again);
        EXPECT_LE(MostDifferent(*direct, *again), c.within);
        EXPECT_GT(renderer.turnedCopies(), 0);

        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                texture->SetPixel(x, y, {static_cast<std::uint8_t>(255 - x * 12), 255, 0, c.textureAlpha});
        texture->Apply();
        world.RunFrames(1);
        auto changed = renderer.ReadFrame();
        world.RunFrames(2);
        EXPECT_GT(MostDifferent(*again, *changed), 60) << "the new pixels show";
        EXPECT_LE(MostDifferent(*changed, *renderer.ReadFrame()), c.within);

        // Moved by a fraction of a pixel, it is drawn where it now is, not from the old copy.
        sprite->transform().setLocalPosition({c.position.x + 0.03f, c.position.y, 0});
        world.RunFrames(1);
        auto moved = renderer.ReadFrame();
        world.RunFrames(2);
        EXPECT_LE(MostDifferent(*moved, *renderer.ReadFrame()), c.within);
    }
}

// Cut by a clip rectangle, a sprite drawn scaled shows the same pixels frame after frame (such a cut
// samples the texture differently from a cut of the whole scaled image).
TEST_F(RenderTest, ClippedScaledCopiesLookLikeTheDirectScaledDraw) {
    auto sprite = Sprite::Create(Gradient(40, 220));
    float s = renderer.screen().scaleFactor();
    auto* ui = world.CreateGameObject("Canvas")->AddComponent<TestDrawable>();
    ui->fn = [&](DrawList& list) {
        for (bool flip : {false, true}) {
            SpriteDraw d;
            d.layer = DrawLayer::UI;
            d.sprite = sprite;
            d.flipX = flip;
            float x = flip ? 55 : 10;
            d.rect = {x / s, 30 / s, 25 / s, 25 / s};  // 40 texture pixels on 25 screen pixels
            list.PushClip(DrawLayer::UI, engine::Matrix4::Identity(), {(x + 7) / s, 0, 11 / s, 100 / s});
            list.Add(d);
            list.PopClip(DrawLayer::UI);
        }
    };
    Render();
    auto direct = frame;
    world.RunFrames(2);
    Render();
    EXPECT_TRUE(SameFrame(*direct, *frame));
    EXPECT_EQ(frame->GetPixel(12, 40), kBlack);  // clipped away
}

// Fully opaque textures are copied without blending, which must look like blending them; a texture
// with any translucent pixel, or an opaque one drawn translucent, still blends with what is below.
TEST(RendererCopies, OnlyOpaqueDrawsSkipBlending) {
    struct Case {
        const char* name;
        std::uint8_t textureAlpha;
        float spriteAlpha;
        bool oneTranslucentPixel;
        bool showsRed;  // the red sprite below shows through an opaque pixel of the texture
    };
    for (auto c : {Case{"opaque", 255, 1, false, false}, Case{"translucent texture", 128, 1, false, true},
                   Case{"opaque drawn translucent", 255, 0.5f, false, true},
                   Case{"one translucent pixel", 255, 1, true, false}}) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto& renderer = world.Service<Renderer>();
        renderer.SetScreenSize(100, 100);
        world.CreateGameObject("Camera")->AddComponent<Camera>()->orthographicSize = 5;
        Add(world, "under", Solid(kRed), {0, 0, 0}, 0)->transform().setLocalScale({10, 10, 1});
        auto texture = Gradient(20, c.textureAlpha);
        if (c.oneTranslucentPixel) texture->SetPixel(0, 0, {0, 0, 0, 0});
        // Unscaled: 20 texture pixels on 20 screen pixels, at screen pixels 40..60.
        Add(world, "over", Sprite::Create(texture, {0.5f, 0.5f}, 10), {0, 0, 0}, 1)
            ->SetFloat("_Alpha", c.spriteAlpha);
        world.RunFrames(1);
        auto frame = renderer.ReadFrame();
        ASSERT_TRUE(frame);
        // Pixel (41, 40) shows texture pixel (1, 0): blue 7, green 0, red 12.
        Pixel p = frame->GetPixel(41, 40);
        EXPECT_EQ(p.r > 60, c.showsRed) << int(p.r);
        EXPECT_EQ(frame->GetPixel(40, 40) == kRed, c.oneTranslucentPixel);

        // The same texture made translucent later blends from then on.
        if (c.textureAlpha == 255 && c.spriteAlpha == 1) {
            texture->SetPixel(1, 0, {12, 0, 7, 0});
            texture->Apply();
            world.RunFrames(1);
            EXPECT_EQ(renderer.ReadFrame()->GetPixel(41, 40), kRed);
        }
    }
}

// A draw whose alpha rounds to nothing changes no pixel and is left out.
TEST_F(RenderTest, InvisibleDrawsAreLeftOut) {
    Add("under", Solid(kRed))->transform().setLocalScale({10, 10, 1});
    Render();
    int copies = renderer.stats().copies;
    auto* veil = Add("veil", Solid(kWhite), {0, 0, 0}, 1);
    veil->transform().setLocalScale({10, 10, 1});
    veil->SetFloat("_Alpha", 0.001f);
    auto* glass = Add("glass", Sprite::Create(Gradient(100, 1)), {0, 0, 0}, 2);  // faint pixels still count
    glass->transform().setLocalScale({10, 10, 1});
    Render();
    EXPECT_EQ(renderer.stats().copies, copies + 1);
    EXPECT_TRUE(Near(At(0, 0), kRed, 2));
}

TEST(RendererOutput, NoFrameBeforeFirstRenderAndBadFilesFail) {
    TestWorld world;
    auto& renderer = world.Service<Renderer>();
    EXPECT_FALSE(renderer.hasWindow());
    EXPECT_EQ(renderer.ReadFrame(), nullptr);
    std::string error;
    EXPECT_FALSE(renderer.SaveFrame(world.persistentDataPath() / "x.png", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Texture::Load(world.persistentDataPath() / "missing.png", &error), nullptr);
    EXPECT_EQ(Sprite::Load(world.persistentDataPath() / "missing.png", &error), nullptr);
    EXPECT_EQ(renderer.screen().width(), Screen::kDefaultWidth);
    EXPECT_EQ(renderer.screen().height(), Screen::kDefaultHeight);
}

TEST(RendererOutput, TextureSurvivesItsRendererAndServesAnother) {
    auto sprite = Solid(kGreen);
    for (int i = 0; i < 2; ++i) {
        TestWorld world;
        auto& renderer = world.Service<Renderer>();
        renderer.SetScreenSize(20, 20);
        world.CreateGameObject("cam")->AddComponent<Camera>()->orthographicSize = 1;
        world.CreateGameObject("s")->AddComponent<SpriteRenderer>()->sprite = sprite;
        world.RunFrames(1);
        EXPECT_EQ(renderer.ReadFrame()->GetPixel(10, 10), kGreen);
    }
}

// A turned copy that cannot be made (here its source belongs to another SDL renderer) is given up: the
// quad is drawn directly from then on instead of trying again every frame.
TEST(RendererCopies, AFailedTurnedCopyIsNotTriedAgain) {
    TestWorld world;
    auto& renderer = world.Service<Renderer>();
    renderer.SetScreenSize(20, 20);
    auto texture = Texture::Create(8, 8);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* other = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* foreign =
        other ? SDL_CreateTexture(other, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8) : nullptr;
    ASSERT_NE(foreign, nullptr) << SDL_GetError();
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex quad[4] = {
        {{4, 0}, white, {0, 0}}, {{8, 4}, white, {1, 0}}, {{4, 8}, white, {1, 1}}, {{0, 4}, white, {0, 1}}};
    for (int frame = 0; frame < 6; ++frame) {
        EXPECT_EQ(renderer.TurnedCopy(foreign, *texture, false, quad, 0, 0, 8, 8), nullptr);
        world.RunFrames(1);
    }
    EXPECT_EQ(renderer.copyAttempts(), 1) << "made the second time it is asked for, once";
    SDL_DestroyTexture(foreign);
    SDL_DestroyRenderer(other);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace platform::render
