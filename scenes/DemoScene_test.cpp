/*
 * Loads the demo scene into a world with no real display or sound and checks it from outside:
 * pixels of a rendered frame for what is drawn, component state for what a press, tap or typed
 * text changes. The fixture loads the scene, converts world and canvas points into frame pixels,
 * and keeps the last frame read, which the pixel helpers share. A test therefore has to render
 * again after a change before it looks at colours. The last test builds its own world and sends
 * input through SDL's event queue instead of calling the input service.
 */
#include "scenes/DemoScene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/testing/DummyDevices.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/RichText.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {
using namespace platform;
using engine::Color;
using engine::Vector2;
using engine::Vector3;
using render::Pixel;
using render::Rect;

// Compares channel by channel after scaling the float colour to bytes, and ignores alpha. A
// channel of 0.5 becomes 128, so bytes from 124 to 132 pass with the default tolerance.
bool Near(Pixel p, Color c, int tolerance = 4) {
    auto d = [](std::uint8_t a, float b) { return std::abs(a - static_cast<int>(std::lround(b * 255))); };
    return d(p.r, c.r) <= tolerance && d(p.g, c.g) <= tolerance && d(p.b, c.b) <= tolerance;
}
// The limits of this test and of IsDark cannot both hold, since red must be above 150 here and
// below 80 there. Blended edge pixels between the ranges count for neither.
bool IsRed(Pixel p) {
    return p.r > 150 && p.g < 90 && p.b < 90;
}
bool IsDark(Pixel p) {
    return p.r < 80 && p.g < 80 && p.b < 80;
}

// The demo scene loaded as the app loads it, in a headless world on the default 540 x 960 screen.
class DemoSceneTest : public ::testing::Test {
  protected:
    // The scene is looked up after two frames have run, so the tests start from objects that have
    // been through their first updates. The pointer is borrowed from the world and stays null if
    // the load failed, which the first test asserts.
    DemoSceneTest() {
        DemoScene::Register(world);
        world.scenes().LoadScene(0);
        world.RunFrames(2);
        scene = world.FindObjectOfType<DemoScene>();
    }
    render::Renderer& renderer() { return world.Service<render::Renderer>(); }
    ui::InputService& input() { return world.Service<ui::InputService>(); }

    // Runs one more frame before reading, so input sent just before is taken into account. The
    // assertion leaves this helper but not the calling test.
    void Render() {
        world.RunFrames(1);
        frame = renderer().ReadFrame();
        ASSERT_TRUE(frame);
    }
    // SDL pixels (origin top-left) of a world point and of a canvas point.
    Vector2 WorldPixel(Vector3 p) {
        auto s = scene->camera->WorldToScreen(p, renderer().screen());
        return {s.x, renderer().screen().height() - s.y};
    }
    // Screen points have their origin at the bottom and frame pixels at the top, hence the flip:
    // on a screen 960 high, a y of 900 becomes row 60.
    Vector2 CanvasPixel(Vector2 p) {
        auto s = renderer().screen().CanvasToScreen(p);
        return {s.x, renderer().screen().height() - s.y};
    }
    Pixel At(Vector2 pixel) { return frame->GetPixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y)); }
    // The pixel rectangle (origin top-left) a UI graphic covers.
    Rect PixelRect(const ui::Graphic& g) {
        // Corner 1 is the top left and corner 3 the bottom right. After the flip in CanvasPixel
        // the top has the smaller y, so width and height come out positive.
        Vector2 c[4];
        g.rectTransform()->GetWorldCorners(c);
        auto a = CanvasPixel(c[1]), b = CanvasPixel(c[3]);
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    Vector2 Center(const ui::Graphic& g) {
        auto r = PixelRect(g);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // The right and bottom edges are excluded, and coordinates are cut down to whole pixels.
    // Nothing is clamped to the frame, so the rectangle has to lie inside it.
    int Count(Rect r, const std::function<bool(Pixel)>& test) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                n += test(frame->GetPixel(x, y));
        return n;
    }
    // Keeps the frame in the build tree for a person to look at.
    void SaveArtifact(const char* name) {
        std::filesystem::path dir(TRUCO_ARTIFACTS_DIR);
        std::error_code ec;
        // The error code is not looked at, because a directory that could not be made shows up as
        // a failed save below.
        std::filesystem::create_directories(dir, ec);
        std::string error;
        EXPECT_TRUE(frame->SavePng(dir / name, &error)) << error;
    }
    // Press and release both go in before the frame runs, so a tap leaves no time for a pressed
    // look. Tests that need one send the two halves apart.
    void Tap(Vector2 pixel) {
        input().PointerDown(0, pixel);
        input().PointerUp(0, pixel);
        world.RunFrames(1);
    }

    engine::testing::TestWorld world;
    // Declared after the world, so it is destroyed first and does not outlast the world it refers
    // to.
    engine::World::Scope scope{world};
    DemoScene* scene = nullptr;
    std::shared_ptr<render::Texture> frame;
};

TEST_F(DemoSceneTest, DrawsTheTableAndThePanel) {
    ASSERT_NE(scene, nullptr);
    Render();
    SaveArtifact("demo.png");

    // Each played card: a white face, and a big suit in the middle, red for ♦ ♥ and black for ♠ ♣.
    ASSERT_EQ(scene->playedCards.size(), 4u);
    for (int suit = 0; suit < 4; ++suit) {
        SCOPED_TRACE(suit);
        auto* card = scene->playedCards[suit].Get();
        ASSERT_TRUE(card && card->sprite) << "the generated card art is missing";
        Vector3 c = card->transform().position();
        EXPECT_TRUE(Near(At(WorldPixel(c + Vector3{0.5f, 0.8f, 0})), Color::White()));
        auto middle = WorldPixel(c);
        // The square holds 24 x 24 = 576 pixels, so more than 200 means over a third is covered by
        // the suit. The zero checks below also fail if a suit is drawn in the other colour.
        Rect around{middle.x - 12, middle.y - 12, 24, 24};
        int red = Count(around, IsRed), dark = Count(around, IsDark);
        if (suit % 2 == 0) {
            EXPECT_GT(red, 200);
            EXPECT_EQ(dark, 0);
        } else {
            EXPECT_GT(dark, 200);
            EXPECT_EQ(red, 0);
        }
    }
    // Felt beside the cards, and the figure's shirt (the generated green of character 110).
    EXPECT_TRUE(Near(At(WorldPixel({4.7f, 1.8f, 0})), Color::FromRgb(0x1F7A3F)));
    auto shirt = At(WorldPixel(scene->figure->transform().position() + Vector3{0, 0.55f, 0}));
    // Compares green with the other channels instead of an exact colour, so shading does not
    // matter as long as green leads by more than 60.
    EXPECT_GT(shirt.g, shirt.r + 60);
    EXPECT_GT(shirt.g, shirt.b + 60);

    // The panel between its rows, and text drawn in the title: light letters and red suits.
    EXPECT_TRUE(Near(At(CanvasPixel({540, 703})), Color::FromRgb(0x1E2838)));
    EXPECT_TRUE(Near(At(CanvasPixel({540, 447})), Color::FromRgb(0x1E2838)));
    auto title = PixelRect(*scene->title);
    // Blue is left out of the condition, so warm, yellowish letters count as light too. Red suits
    // fail the green limit and are counted separately.
    EXPECT_GT(Count(title, [](Pixel p) { return p.r > 200 && p.g > 180; }), 300);
    EXPECT_GT(Count(title, IsRed), 50);
    EXPECT_GT(Count(PixelRect(*scene->status), [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }),
              200);

    // The list shows its first items in a few cells of its own.
    auto cells = scene->list->visibleCells();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front().first, 0);
    // With 40 items in the list, fewer than 6 created cells shows that cells are reused and not
    // made one per item.
    EXPECT_LT(scene->list->createdCells(), 6);
    EXPECT_EQ(cells.front().second->GetComponentInChildren<ui::Label>()->text(), DemoScene::ItemText(0));
}

TEST_F(DemoSceneTest, ButtonTintsWhilePressedAndATapAsksForTruco) {
    auto* image = scene->button->GetComponent<ui::Image>();
    auto r = PixelRect(*image);
    Vector2 plain{r.x + 16, r.y + r.height / 2};  // inside the button, left of its text
    Render();
    // Copied before the press, so the later comparisons have the resting colour to measure
    // against.
    const Color gold = image->color;
    EXPECT_TRUE(Near(At(plain), gold));

    input().PointerDown(0, Center(*image));
    world.RunFor(0.2f);  // past the tint's fade
    Render();
    EXPECT_TRUE(Near(At(plain), {gold.r * 0.6f, gold.g * 0.6f, gold.b * 0.6f}, 5)) << int(At(plain).r);
    // Holding the button down does not count as a request; the count moves on the release.
    EXPECT_EQ(scene->trucoCount(), 0);

    input().PointerUp(0, Center(*image));
    world.RunFrames(1);
    EXPECT_EQ(scene->trucoCount(), 1);
    EXPECT_EQ(scene->status->text(), "<b>TRUCO!</b> pedido 1 vez");
    world.RunFrames(1);
    EXPECT_EQ(scene->headAnimator->currentStateName(), "Speak_CLIP");
    // The banner flashes gold and its colour tween brings it back.
    EXPECT_GT(scene->banner->color.r, 0.5f);
    world.RunFor(0.7f);
    EXPECT_EQ(scene->banner->color, Color(0, 0, 0, 0.45f));
    Render();
    EXPECT_TRUE(Near(At(plain), gold, 5)) << "back to normal after the release";
}

TEST_F(DemoSceneTest, ToggleAndSliderSetTheVolume) {
    auto& sound = *scene->sound;
    EXPECT_FLOAT_EQ(sound.volume(), 0.5f);
    Tap(Center(*scene->toggle->GetComponent<ui::Image>()));
    EXPECT_FALSE(scene->toggle->isOn());
    EXPECT_EQ(scene->toggleText->text(), "Som desligado");
    EXPECT_FLOAT_EQ(sound.volume(), 0);

    // Switched on again before the slider is tried, because the toggle has just brought the volume
    // to 0.
    Tap(Center(*scene->toggle->GetComponent<ui::Image>()));
    auto r = PixelRect(*scene->slider->GetComponent<ui::Image>());
    // Three quarters along the bar should give 0.75; the 0.01 margin below absorbs pixel rounding.
    Tap({r.x + r.width * 0.75f, r.y + r.height / 2});
    EXPECT_NEAR(scene->slider->value(), 0.75f, 0.01f);
    EXPECT_EQ(scene->volumeText->text(), "75%");
    EXPECT_NEAR(sound.volume(), 0.75f, 0.01f);
}

TEST_F(DemoSceneTest, TypedNamesKeepTheirAccentsAndCannotRestyleTheGreeting) {
    auto* box = scene->nameField->GetComponent<ui::Image>();
    Render();
    auto inside = PixelRect(*box);
    // The empty box may already hold dark pixels, so the typed text is measured as an increase
    // over this count.
    const int darkBefore = Count(inside, IsDark);

    Tap(Center(*box));
    ASSERT_TRUE(scene->nameField->isFocused());
    input().TextInput("Você");
    input().TextInput(" Ação");
    Render();
    EXPECT_EQ(scene->nameField->text(), "Você Ação");
    EXPECT_EQ(scene->status->text(), DemoScene::Greeting("Você Ação"));
    EXPECT_GT(Count(inside, IsDark), darkBefore + 100) << "the typed text is drawn";
    SaveArtifact("demo-typed.png");

    input().TextInput("<i>");
    world.RunFrames(1);
    // Stripping removes real markup, so the typed tag survives here only if the greeting escaped
    // it.
    EXPECT_EQ(render::StripRichText(scene->status->text()), "Olá, Você Ação<i>!");
}

// What ./play relies on: events from SDL's own queue, pumped by a windowed renderer, reach the controls
// (clicks through the mouse events, typing through SDL's text input, which is on by default).
TEST(DemoSceneWindow, SdlEventsReachTheControls) {
    // Outside the inner block, so the devices outlive the world that uses them.
    engine::testing::DummyDevices devices;
    {
        engine::World world(devices.WindowOptions());
        engine::World::Scope scope(world);
        auto& renderer = world.Service<render::Renderer>();
        if (!renderer.hasWindow()) GTEST_SKIP() << "no window on the dummy video driver";
        DemoScene::Register(world);
        world.scenes().LoadScene(0);
        auto frame = [&] { world.Frame(1.0f / 60); };
        frame();
        frame();
        auto* scene = world.FindObjectOfType<DemoScene>();
        ASSERT_NE(scene, nullptr);

        auto click = [&](const ui::Graphic& g) {
            Vector2 c[4];
            g.rectTransform()->GetWorldCorners(c);
            auto& screen = renderer.screen();
            auto p = screen.CanvasToScreen((c[0] + c[2]) * 0.5f);
            // One event serves for both halves of the click: SDL copies it when pushed, so
            // changing the type afterwards keeps the same button and position for the release.
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(p.x);
            e.button.y = static_cast<int>(screen.height() - p.y);
            SDL_PushEvent(&e);
            e.type = SDL_MOUSEBUTTONUP;
            SDL_PushEvent(&e);
            frame();
        };
        click(*scene->button->GetComponent<ui::Image>());
        EXPECT_EQ(scene->trucoCount(), 1);

        click(*scene->nameField->GetComponent<ui::Image>());
        ASSERT_TRUE(scene->nameField->isFocused());
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        // SDL's text event holds a fixed array, so the copy is bounded by its size and ends with a
        // terminator.
        std::snprintf(text.text.text, sizeof text.text.text, "%s", "Você");
        SDL_PushEvent(&text);
        frame();
        EXPECT_EQ(scene->nameField->text(), "Você");
    }
}

}  // namespace
