/*
 * Builds small row tables on a test canvas and compares the outcome: rectangles for each anchor,
 * components and style values, the slider's fill and the texts of build errors. LayoutWorld
 * updates the canvas before rows are built and runs one frame after a build, so a test reads
 * rectangles that are already laid out.
 */
#include "framework/widgets/UiLayout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/testing/UiTestWorld.h"

using platform::engine::Color;
using platform::engine::World;
using platform::ui::testing::UiTestWorld;
using platform::ui::testing::WorldRect;
using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using Varnel::Games::UiStyle;
using Varnel::Games::UiTheme;
using K = UiRow::Kind;
using A = UiRow::Anchor;

namespace {

// Tests pick styles by index as well as by name, so the order matters: kStyles[1] is plain. The
// slider row also needs group and bar.back.
constexpr UiStyle kStyles[] = {
    {"group", Color::Clear(), false, Color::White(), 36, false},
    {"plain", Color::FromRgb(0x336699), false, Color::White(), 30, false},
    {"round", Color::FromRgb(0xF2B632), true, Color::Black(), 44, true},
    {"bar.back", Color::FromRgb(0x0A2A1C), true, Color::White(), 36, false},
};
const UiTheme kTheme{kStyles, "test layout"};

struct LayoutWorld {
    LayoutWorld() : scope(world) { world.canvas->UpdateLayout(); }
    UiLayout Build(std::span<const UiRow> rows) {
        auto layout = UiLayout::Build(world, world.canvas->gameObject(), rows, kTheme);
        world.RunFrames(1);
        return layout;
    }
    // Declared before scope, which is constructed from it and has to be destroyed first.
    UiTestWorld world;
    World::Scope scope;
};

}  // namespace

// The canvas is 1080 x 1920 with y up; rows count y down from a top edge or the centre, up from the bottom.
TEST(UiLayout, EachAnchorPlacesItsRowOnTheCanvas) {
    struct Case {
        UiRow row;
        platform::render::Rect expected;
    };
    // Expected values are the lower left corner and the size. Stretch: 1080 - 2 * 10 = 1060 wide,
    // 1920 - 2 * 20 = 1880 high. Center: x 540 + 100 - 100 = 540, y 960 - 50 - 50 = 860. Top: x
    // 540 - 50 = 490, y 1920 - 40 - 100 = 1780. Bottom: x 540 + 10 - 50 = 500. TopLeft: y 1920 -
    // 40 - 50 = 1830.
    const Case cases[] = {
        {{"Stretch", K::Group, "", A::Stretch, 10, 20, 0, 0, "group"}, {10, 20, 1060, 1880}},
        {{"Center", K::Group, "", A::Center, 100, 50, 200, 100, "group"}, {540, 860, 200, 100}},
        {{"Top", K::Group, "", A::Top, 0, 40, 100, 100, "group"}, {490, 1780, 100, 100}},
        {{"Bottom", K::Group, "", A::Bottom, 10, 20, 100, 50, "group"}, {500, 20, 100, 50}},
        {{"TopLeft", K::Group, "", A::TopLeft, 30, 40, 100, 50, "group"}, {30, 1830, 100, 50}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.row.id);
        // A new world for each case, so no case sees objects of the one before.
        LayoutWorld w;
        auto layout = w.Build({&c.row, 1});
        auto* object = layout.Find(c.row.id);
        ASSERT_NE(object, nullptr);
        auto rect = WorldRect(*object->GetComponent<platform::ui::RectTransform>());
        EXPECT_NEAR(rect.x, c.expected.x, 0.01f);
        EXPECT_NEAR(rect.y, c.expected.y, 0.01f);
        EXPECT_NEAR(rect.width, c.expected.width, 0.01f);
        EXPECT_NEAR(rect.height, c.expected.height, 0.01f);
    }
}

TEST(UiLayout, RowsTakeTheirStyleAndNestUnderTheirParent) {
    // Panel has to come first, because the other two rows name it as their parent.
    const UiRow rows[] = {
        {"Panel", K::Image, "", A::Center, 0, 0, 400, 400, "plain"},
        {"Caption", K::Label, "Panel", A::Top, 0, 0, 400, 80, "round", "Olá"},
        {"Ok", K::Button, "Panel", A::Bottom, 0, 0, 200, 80, "round", "Jogar", "play"},
    };
    LayoutWorld w;
    auto layout = w.Build(rows);

    auto* panel = layout.Get<platform::ui::Image>("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->color, kStyles[1].fill);
    EXPECT_EQ(panel->sprite, nullptr);

    auto* caption = layout.Get<platform::ui::Label>("Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Olá");
    // A label draws with the style's text colour, not its fill.
    EXPECT_EQ(caption->color, Color::Black());
    EXPECT_EQ(layout.At("Caption").parent(), &layout.At("Panel"));

    // A rounded button draws a sliced sprite and carries its caption on a child; its action is listed.
    auto* image = layout.Get<platform::ui::Image>("Ok");
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->type, platform::ui::Image::Type::Sliced);
    auto* text = layout.At("Ok").FindChild("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<platform::ui::Label>()->text(), "Jogar");
    ASSERT_EQ(layout.actions().count("play"), 1u);
    // The action map and the lookup by id have to lead to the same component.
    EXPECT_EQ(layout.actions().at("play").Get(), layout.Get<platform::ui::Button>("Ok"));
}

TEST(UiLayout, ASliderRowFillsItsTrackBandByValue) {
    const UiRow rows[] = {{"Volume", K::Slider, "", A::Center, 0, 0, 400, 100, "plain"}};
    LayoutWorld w;
    auto layout = w.Build(rows);
    auto* slider = layout.Get<platform::ui::Slider>("Volume");
    ASSERT_NE(slider, nullptr);
    // Halfway between the limits whatever the slider's range is, so half of the row's 400 units
    // should be filled.
    slider->setValue(slider->minValue() + (slider->maxValue() - slider->minValue()) / 2);
    w.world.RunFrames(1);
    // The row is centred on 540, 960: its left edge is 540 - 200 = 340 and its bottom 960 - 50 =
    // 910. The band starts 30% of 100 above that, at 940, and is 40 high.
    auto fill = WorldRect(*slider->fillRect.Get());
    // The track band is the middle 40% of the row's height.
    EXPECT_NEAR(fill.x, 340, 0.01f);
    EXPECT_NEAR(fill.width, 200, 0.01f);
    EXPECT_NEAR(fill.y, 940, 0.01f);
    EXPECT_NEAR(fill.height, 40, 0.01f);
}

TEST(UiLayout, AnUnknownStyleParentOrRowIsNamedInTheError) {
    LayoutWorld w;
    // Gives the error's text, or an empty string when nothing is thrown, so a build that wrongly
    // succeeds fails the comparison.
    auto message = [&](const UiRow& row) {
        try {
            w.Build({&row, 1});
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message({"A", K::Image, "", A::Center, 0, 0, 10, 10, "no.such"}), "test layout: unknown style no.such");
    EXPECT_EQ(message({"B", K::Image, "Nowhere", A::Center, 0, 0, 10, 10, "plain"}),
              "test layout: unknown parent Nowhere");
    // An empty table is valid and gives a layout that knows no id: Find answers null where At
    // throws.
    auto layout = w.Build({});
    EXPECT_EQ(layout.Find("C"), nullptr);
    EXPECT_THROW(layout.At("C"), std::out_of_range);
}
