/*
 * Checks fitted cells against hand-worked numbers, in both padding modes, and that refits stop
 * while the component is disabled. Adding the component in GridWorld already causes the first fit,
 * so each test starts from cells of 100 x 100.
 */
#include "framework/widgets/SmartGridLayout.h"

#include <gtest/gtest.h>

#include "platform/ui/testing/UiTestWorld.h"

using platform::engine::World;
using platform::ui::GridLayoutGroup;
using platform::ui::testing::UiTestWorld;
using Varnel::Games::SmartGridLayout;

namespace {
struct GridWorld {
    GridWorld() : scope(world) {
        rect =
            world.MakeRect("grid", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {540, 960}, {320, 600});
        grid = rect->gameObject().AddComponent<GridLayoutGroup>();
        // Values the first fit has to overwrite: the padding becomes 5 and the cell height 100.
        grid->padding = {7, 9, 1, 1};
        grid->cellSize = {10, 42};
        smart = rect->gameObject().AddComponent<SmartGridLayout>();
    }
    UiTestWorld world;
    World::Scope scope;
    platform::ui::RectTransform* rect;
    GridLayoutGroup* grid;
    SmartGridLayout* smart;
};
}  // namespace

TEST(SmartGridLayout, DefaultsGiveSquareCellsAndCopyTheSpacing) {
    GridWorld w;
    EXPECT_FLOAT_EQ(w.grid->cellSize.x, 100);
    EXPECT_FLOAT_EQ(w.grid->cellSize.y, 100);
    EXPECT_FLOAT_EQ(w.grid->spacing.x, 5);
    EXPECT_FLOAT_EQ(w.grid->padding.left, 5);
    EXPECT_FLOAT_EQ(w.grid->padding.bottom, 5);
}

TEST(SmartGridLayout, OwnPaddingCountsWithoutTheCopy) {
    GridWorld w;
    w.smart->PaddingCopySpacing = false;
    w.smart->Square = false;
    w.grid->padding = {7, 9, 1, 1};
    w.smart->OnRectTransformDimensionsChange();
    // gaps 5 * 2 + 7 + 9 = 26: (320 - 26) / 3
    EXPECT_FLOAT_EQ(w.grid->cellSize.x, 98);
    EXPECT_FLOAT_EQ(w.grid->cellSize.y, 100);  // unchanged from before
    EXPECT_FLOAT_EQ(w.grid->padding.left, 7);
}

TEST(SmartGridLayout, FollowsSizeChangesWhileEnabled) {
    GridWorld w;
    // The gaps take 20: (620 - 20) / 3 = 200.
    w.rect->setSizeDelta({620, 600});
    w.rect->ApplyLayout();
    EXPECT_FLOAT_EQ(w.grid->cellSize.x, 200);
    w.smart->setEnabled(false);
    // A refit at this width would give 100 again, so cells still at 200 show that the disabled
    // component no longer listens.
    w.rect->setSizeDelta({320, 600});
    w.rect->ApplyLayout();
    EXPECT_FLOAT_EQ(w.grid->cellSize.x, 200);
    w.smart->Columns = 0;  // a bad setting leaves the grid alone
    // Enabling refits at once, but zero columns return before the division.
    w.smart->setEnabled(true);
    EXPECT_FLOAT_EQ(w.grid->cellSize.x, 200);
}
