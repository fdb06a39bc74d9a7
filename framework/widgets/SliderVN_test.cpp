/*
 * Tests the range conversion as plain arithmetic, then the fill bar in a laid-out UI world. Both
 * tables include values below and above the range, which must be held at its ends.
 */
#include "framework/widgets/SliderVN.h"

#include <gtest/gtest.h>

#include "platform/ui/testing/UiTestWorld.h"

using platform::engine::World;
using platform::ui::testing::UiTestWorld;

TEST(SliderVN, ConvertRangeTo) {
    struct Case {
        float value, valueMax, valueMin, maximum, minimum, expected;
    };
    // The last two rows have an empty and a reversed range; both give the minimum, 0 and 3.
    const Case cases[] = {
        {50, 100, 0, 400, 0, 200},  {0, 100, 0, 400, 0, 0},     {-5, 100, 0, 400, 0, 0},
        {100, 100, 0, 400, 0, 400}, {150, 100, 0, 400, 0, 400}, {75, 100, 50, 10, 2, 7},
        {5, 5, 5, 400, 0, 0},       {5, 1, 10, 400, 3, 3},
    };
    for (auto& c : cases)
        EXPECT_FLOAT_EQ(SliderVN::ConvertRangeTo(c.value, c.valueMax, c.valueMin, c.maximum, c.minimum),
                        c.expected)
            << c.value << " in " << c.valueMin << ".." << c.valueMax;
}

TEST(SliderVN, FillGrowsFromTheLeft) {
    UiTestWorld world;
    World::Scope scope(world);
    auto* bg = world.MakeRect("bg", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {540, 960}, {400, 40});
    // The fill stretches over its whole background, so the offsets UpdateSlider sets act as insets
    // from the edges.
    auto* fill = world.MakeRect("fill", &bg->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {}, {});
    auto* slider = bg->gameObject().AddComponent<SliderVN>();
    slider->_bgRectSlider = bg;
    slider->_fillRectSlider = fill;
    struct Case {
        float current, width;
    };
    // The range is 100 to 200 on a width of 400, so 150 fills 50 * 400 / 100 = 200.
    for (auto c : {Case{150, 200}, Case{100, 0}, Case{50, 0}, Case{200, 400}, Case{500, 400}}) {
        slider->UpdateSlider(c.current, 200, 100);
        // The layout is applied before the width is read, so that it reflects the new offsets.
        fill->ApplyLayout();
        EXPECT_FLOAT_EQ(fill->width(), c.width) << c.current;
        EXPECT_FLOAT_EQ(fill->offsetMin().x, 0);
    }
}
