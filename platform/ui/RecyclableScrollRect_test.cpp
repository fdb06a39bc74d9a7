/*
 * Checks a scrolling list that keeps objects only for the rows in its viewport, by comparing the
 * shown indexes with the number of objects made. Each test builds a ListFixture and calls
 * Initialize, changing the Source first when the starting layout depends on it. Later steps move
 * the content or reload the data. The `made` counter and the `setUps` log then tell reused cells
 * from new ones.
 */
#include "platform/ui/RecyclableScrollRect.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/ui/RectMask2D.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace platform::ui {
namespace {
using testing::UiTestWorld;

struct TestCell : engine::Component, ICell {
    int index = -1;
};

struct Source : IRecyclableScrollRectDataSource {
    int count = 100;
    int first = 0;
    std::vector<int> setUps;
    int GetItemCount() override { return count; }
    int GetCurrentLevelIndex() override { return first; }
    void SetCell(ICell& cell, int index) override {
        dynamic_cast<TestCell&>(cell).index = index;
        setUps.push_back(index);
    }
};

// A 400 x 500 viewport; cells 400 x 100 with 0 spacing: five in view, six when one is cut.
struct ListFixture {
    // The world must come first: members are initialised in declaration order, and the view and
    // list are built from it.
    UiTestWorld world;
    Image* view = world.MakeImage("view", {540, 960}, {400, 500});
    RecyclableScrollRect* list = view->gameObject().AddComponent<RecyclableScrollRect>();
    Source source;
    int made = 0;
    ListFixture() {
        view->gameObject().AddComponent<RectMask2D>();
        auto* content = world.MakeRect("content", &view->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {}, {});
        list->content = content;
        // The lambda holds this fixture's address, so the fixture must not be copied or moved.
        list->createCell = [this](engine::GameObject& parent) {
            ++made;
            auto* go = world.CreateGameObject("cell", &parent);
            go->AddComponent<RectTransform>()->setSizeDelta({400, 100});
            go->AddComponent<Image>();
            go->AddComponent<TestCell>();
            return go;
        };
    }
    // Also checks that each object was last set up for the index it is listed under, which catches
    // a recycled cell that missed its SetCell call.
    std::vector<int> Visible() {
        std::vector<int> out;
        for (auto& [index, go] : list->visibleCells()) {
            EXPECT_EQ(go->GetComponent<TestCell>()->index, index);
            EXPECT_TRUE(go->activeSelf());
            out.push_back(index);
        }
        return out;
    }
};

TEST(RecyclableScrollRect, CreatesOnlyTheCellsInView) {
    ListFixture f;
    f.list->Initialize(f.source);
    EXPECT_EQ(f.Visible(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(f.made, 5);
    EXPECT_NEAR(f.list->content->rect().height, 100 * 100, 0.01);
}

TEST(RecyclableScrollRect, ReusesCellsWhileScrolling) {
    ListFixture f;
    f.list->Initialize(f.source);
    std::map<engine::GameObject*, int> objects;
    for (auto& [i, go] : f.list->visibleCells()) objects[go] = i;

    f.list->setVerticalNormalizedPosition(0.5f);  // 4750 of 9500 hidden
    f.world.RunFrames(1);
    // Row 47 covers 4700 to 4800 and the view ends at 5250, inside row 52, so both end rows are
    // cut.
    EXPECT_EQ(f.Visible(), (std::vector<int>{47, 48, 49, 50, 51, 52}));
    f.list->content->setAnchoredPosition({0, 4800});
    f.world.RunFrames(1);
    EXPECT_EQ(f.Visible(), (std::vector<int>{48, 49, 50, 51, 52}));
    // A few cells made for the partial row; none for the rest of the hundred items.
    EXPECT_LE(f.made, 6);
    EXPECT_EQ(f.list->createdCells(), f.made);

    // Dragging up by 250 shows the next items in cells taken from the pool.
    f.source.setUps.clear();
    f.world.Down({540, 960});
    f.world.Move({540, 1210});
    f.world.Up({540, 1210});
    f.world.RunFrames(1);
    f.list->StopMovement();
    EXPECT_EQ(f.Visible().front(), 50);
    EXPECT_LE(f.made, 6);
    EXPECT_FALSE(f.source.setUps.empty());
    // Rows 50 to 52 were already in view, so an index below 52 would mean a row was filled again
    // needlessly.
    for (int i : f.source.setUps) EXPECT_GE(i, 52);
}

TEST(RecyclableScrollRect, StartsAtTheSourcesIndexClampedToTheEnd) {
    struct Case {
        int count, first;
        float contentY;
        std::vector<int> visible;
    };
    // The offset is the index times 100, limited to the hidden length: 98 would need 9800, but
    // only 9500 is hidden. Three items make 300, less than the view, so the offset is 0.
    const Case cases[] = {
        {100, 10, 1000, {10, 11, 12, 13, 14}},
        {100, 98, 9500, {95, 96, 97, 98, 99}},
        {3, 2, 0, {0, 1, 2}},
        {0, 0, 0, {}},
        {100, -5, 0, {0, 1, 2, 3, 4}},
    };
    for (auto& c : cases) {
        ListFixture f;
        f.source.count = c.count;
        f.source.first = c.first;
        f.list->Initialize(f.source);
        EXPECT_NEAR(f.list->content->anchoredPosition().y, c.contentY, 0.01) << c.count << "/" << c.first;
        EXPECT_EQ(f.Visible(), c.visible) << c.count << "/" << c.first;
    }
}

TEST(RecyclableScrollRect, ReloadSetsUpTheVisibleCellsAgainForANewCount) {
    ListFixture f;
    f.list->Initialize(f.source);
    f.source.setUps.clear();
    f.list->ReloadData();
    EXPECT_EQ(f.source.setUps, (std::vector<int>{0, 1, 2, 3, 4}));
    f.source.count = 2;
    f.list->ReloadData();
    EXPECT_EQ(f.Visible(), (std::vector<int>{0, 1}));
    // The two remaining rows took existing objects, so the count has not grown.
    EXPECT_EQ(f.made, 5);
}

}  // namespace
}  // namespace platform::ui
