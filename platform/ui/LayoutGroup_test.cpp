/*
 * Checks where row, column and grid groups put their children, by comparing rectangles after a
 * layout pass. A fixture holds the panel and its children; a test adds a group component, sets its
 * fields, then runs the pass and reads back lower-left corners and sizes. Since y points up while
 * groups fill from the top, the first row has the largest y.
 */
#include "platform/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace platform::ui {
namespace {
using testing::UiTestWorld;
using testing::WorldRect;

// A 500 x 200 panel with its lower-left corner at the canvas origin, and children of their own sizes.
struct LayoutFixture {
    // Must stay declared before the panel, whose initialiser already uses the world.
    UiTestWorld world;
    RectTransform* panel = world.MakeRect("panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {500, 200});
    std::vector<RectTransform*> children;

    // Children start anchored to the panel's centre, so a group has to change their anchors as
    // well as their positions to pass.
    void AddChildren(std::initializer_list<Vector2> sizes) {
        for (auto s : sizes)
            children.push_back(world.MakeRect("c", &panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                              {0.5f, 0.5f}, {0, 0}, s));
    }
    // Lower-left corners and sizes after a layout pass.
    std::vector<Rect> Layout() {
        // Runs the pass directly, without a frame, so that fields set after the group was added
        // take effect.
        panel->ApplyLayout();
        std::vector<Rect> out;
        for (auto* c : children) out.push_back(WorldRect(*c));
        return out;
    }
};

void ExpectRects(const std::vector<Rect>& actual, const std::vector<Rect>& expected, const char* name) {
    // Ends this helper when the counts differ, which keeps the loop below from reading past the
    // end of `expected`.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 0.01) << name << " child " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 0.01) << name << " child " << i;
        EXPECT_NEAR(actual[i].width, expected[i].width, 0.01) << name << " child " << i;
        EXPECT_NEAR(actual[i].height, expected[i].height, 0.01) << name << " child " << i;
    }
}

// The row has 480 x 190 of room inside the padding and its content is 100 + 100 + 60 + 2 * 20 =
// 300 wide. Centring puts half of the spare 180 on the left: 10 + 90 = 100. Controlled widths
// share what the spacing leaves: (480 - 40) / 3 = 146.667. Expanded slots get 60 more each, so the
// second child starts at 10 + 160 + 20 = 190 but keeps its own width. At the top, a child 50 high
// has y = 200 - 5 - 50 = 145.
TEST(HorizontalOrVerticalLayoutGroup, LinesChildrenUpByPaddingSpacingAlignmentAndSizeControl) {
    struct Case {
        const char* name;
        bool vertical;
        TextAnchor alignment;
        bool controlWidth, controlHeight, expandWidth, expandHeight;
        std::vector<Rect> expected;
    };
    // Padding left 10, right 10, top 5, bottom 5; spacing 20; children 100x50, 100x50, 60x30.
    const Case cases[] = {
        {"row, upper left, own sizes",
         false,
         TextAnchor::UpperLeft,
         false,
         false,
         false,
         false,
         {{10, 145, 100, 50}, {130, 145, 100, 50}, {250, 165, 60, 30}}},
        {"row, centred",
         false,
         TextAnchor::MiddleCenter,
         false,
         false,
         false,
         false,
         {{100, 75, 100, 50}, {220, 75, 100, 50}, {340, 85, 60, 30}}},
        {"row, lower right",
         false,
         TextAnchor::LowerRight,
         false,
         false,
         false,
         false,
         {{190, 5, 100, 50}, {310, 5, 100, 50}, {430, 5, 60, 30}}},
        {"row, controlled sizes",
         false,
         TextAnchor::UpperLeft,
         true,
         true,
         true,
         true,
         {{10, 5, 146.667f, 190}, {176.667f, 5, 146.667f, 190}, {343.333f, 5, 146.667f, 190}}},
        {"row, expanded slots",
         false,
         TextAnchor::UpperLeft,
         false,
         false,
         true,
         false,
         {{10, 145, 100, 50}, {190, 145, 100, 50}, {370, 165, 60, 30}}},
        {"column, upper left",
         true,
         TextAnchor::UpperLeft,
         false,
         false,
         false,
         false,
         {{10, 145, 100, 50}, {10, 75, 100, 50}, {10, 25, 60, 30}}},
        {"column, controlled width",
         true,
         TextAnchor::UpperCenter,
         true,
         false,
         false,
         false,
         {{10, 145, 480, 50}, {10, 75, 480, 50}, {10, 25, 480, 30}}},
    };
    for (auto& c : cases) {
        LayoutFixture f;
        f.AddChildren({{100, 50}, {100, 50}, {60, 30}});
        // The two branches give pointers to different classes, so one is cast to the common base
        // to give the expression a single type.
        HorizontalOrVerticalLayoutGroup* g =
            c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(
                             f.panel->gameObject().AddComponent<VerticalLayoutGroup>())
                       : f.panel->gameObject().AddComponent<HorizontalLayoutGroup>();
        g->padding = {10, 10, 5, 5};
        g->spacing = 20;
        g->childAlignment = c.alignment;
        g->childControlWidth = c.controlWidth;
        g->childControlHeight = c.controlHeight;
        g->childForceExpandWidth = c.expandWidth;
        g->childForceExpandHeight = c.expandHeight;
        ExpectRects(f.Layout(), c.expected, c.name);
    }
}

TEST(HorizontalOrVerticalLayoutGroup, SkipsInactiveChildrenAndStopsWhenDisabled) {
    LayoutFixture f;
    f.AddChildren({{100, 50}, {100, 50}, {100, 50}});
    auto* g = f.panel->gameObject().AddComponent<HorizontalLayoutGroup>();
    // Without expansion the children are packed from the left, which makes the expected positions
    // plain sums of widths.
    g->childForceExpandWidth = false;
    f.children[1]->gameObject().SetActive(false);
    auto rects = f.Layout();
    EXPECT_NEAR(rects[0].x, 0, 0.01);
    // The inactive child takes up no room: the third starts where the first one ends.
    EXPECT_NEAR(rects[2].x, 100, 0.01);

    g->setEnabled(false);
    // The anchors are still at the upper left, where the group put them, so x counts from the
    // panel's left edge. The frame that follows would undo the move if the group were still at
    // work.
    f.children[2]->setAnchoredPosition({300, -25});
    f.world.RunFrames(1);
    // The group no longer moves it: its centre stays where it was put.
    EXPECT_NEAR(WorldRect(*f.children[2]).x + 50, 300, 0.01);
}

// The start corner changes the order of filling, not the place of the block: from the upper right
// the first child goes to column 2 at x 220, and the block still begins at x 0. With two fixed
// rows and the vertical axis, five children fill each column downwards and need three columns.
TEST(GridLayoutGroup, FillsCellsFromTheStartCornerAlongTheStartAxis) {
    struct Case {
        const char* name;
        GridLayoutGroup::Constraint constraint;
        int count;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        std::vector<Vector2> cells;  // column, row of each child
    };
    using C = GridLayoutGroup::Constraint;
    using K = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::Axis;
    const Case cases[] = {
        // 340 wide with 100 cells and 10 spacing: three columns fit.
        {"flexible", C::Flexible, 0, K::UpperLeft, A::Horizontal, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"two columns",
         C::FixedColumnCount,
         2,
         K::UpperLeft,
         A::Horizontal,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {"from the upper right",
         C::Flexible,
         0,
         K::UpperRight,
         A::Horizontal,
         {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
        {"two rows, columns first",
         C::FixedRowCount,
         2,
         K::UpperLeft,
         A::Vertical,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
    };
    for (auto& c : cases) {
        LayoutFixture f;
        f.panel->setSizeDelta({340, 400});
        // Children of 1 x 1 show that the size comes from the cell and not from the child.
        f.AddChildren({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
        auto* g = f.panel->gameObject().AddComponent<GridLayoutGroup>();
        g->cellSize = {100, 100};
        g->spacing = {10, 10};
        g->constraint = c.constraint;
        g->constraintCount = c.count;
        g->startCorner = c.corner;
        g->startAxis = c.axis;
        std::vector<Rect> expected;
        // A cell plus its spacing is 110. In the 400-high panel row 0 has y 300 and row 1 has y
        // 190.
        for (auto cell : c.cells) expected.push_back({cell.x * 110, 400 - 100 - cell.y * 110, 100, 100});
        ExpectRects(f.Layout(), expected, c.name);
    }
}

// The one row of 50 in a height of 200 leaves 75 below it, which is the expected y; there is no
// vertical padding to shift it.
TEST(GridLayoutGroup, CentresTheBlockOfCellsByAlignment) {
    LayoutFixture f;
    f.AddChildren({{1, 1}, {1, 1}});
    auto* g = f.panel->gameObject().AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->childAlignment = TextAnchor::MiddleCenter;
    g->padding = {20, 0, 0, 0};
    // 2 cells of 100 in 480 of room: 140 on each side after the padding.
    ExpectRects(f.Layout(), {{160, 75, 100, 50}, {260, 75, 100, 50}}, "centred");
}

}  // namespace
}  // namespace platform::ui
