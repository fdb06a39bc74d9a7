/*
 * Checks the data source against a scroll list in a simulated UI world: which item comes first,
 * whether the count survives a reload, and whether each visible cell gets its own index. ListWorld
 * wires the hub, view, list and source together but adds no player records, so a test can run
 * without them or add the kind it needs.
 */
#include "framework/lists/RecyclableScrollData.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/hub/testing/MemoryRecords.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/testing/UiTestWorld.h"

using platform::engine::GameObject;
using platform::engine::World;
using platform::ui::RectTransform;
using platform::ui::RecyclableScrollRect;
using platform::ui::testing::UiTestWorld;

namespace {

// Records whose tiers a test can change between calls; the source reads them afresh each time.
struct Records : HubService<IPlayerRecords> {
    int season = 0, reward = 0;
    std::int32_t TrophyPoints() const override { return 0; }
    std::int32_t TrophyRewardTier() const override { return reward; }
    std::int32_t CurrentSeasonTier() const override { return season; }
};

struct Cell : platform::engine::Component, IRecyclableCell {
    // Starts at -1, which is no item's index, so a cell that was never configured cannot pass.
    int configured = -1;
    void ConfigureCell(int index) override { configured = index; }
};

// A 400 x 500 list of 400 x 100 cells fed by the data source.
struct ListWorld {
    // The world must be current before the hub and list are built, so the scope is set up first,
    // right after the world it refers to.
    ListWorld() : scope(world) {
        hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        auto* view = world.MakeImage("view", {540, 960}, {400, 500});
        view->gameObject().AddComponent<platform::ui::RectMask2D>();
        list = view->gameObject().AddComponent<RecyclableScrollRect>();
        list->content = world.MakeRect("content", &view->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {}, {});
        // The lambda captures this, so a ListWorld must stay where it was built for as long as the
        // list may create cells.
        list->createCell = [this](GameObject& parent) {
            auto* go = world.CreateGameObject("cell", &parent);
            go->AddComponent<RectTransform>()->setSizeDelta({400, 100});
            go->AddComponent<platform::ui::Image>();
            go->AddComponent<Cell>();
            return go;
        };
        data = view->gameObject().AddComponent<RecyclableScrollData>();
        data->_recyclableScrollRect = list;
    }

    UiTestWorld world;
    World::Scope scope;
    GameObject* hub;
    RecyclableScrollRect* list;
    RecyclableScrollData* data;
};

}  // namespace

TEST(RecyclableScrollData, FirstItemByListKind) {
    struct Case {
        int scrollType, season, reward, index;
    };
    // Each row is type, season, reward and expected index. Type 1 covers the first tier, the cap,
    // the floor and a reward that must be ignored; 0 and 7 are kinds without a rule of their own.
    const Case cases[] = {
        {1, 1, 0, 0}, {1, 50, 0, 41}, {1, 0, 0, 0},  {1, 20, 9, 19}, {2, 30, 7, 7},
        {2, 0, 0, 0}, {3, 30, 7, 1},  {4, 30, 7, 1}, {0, 30, 7, 0},  {7, 30, 7, 0},
    };
    ListWorld w;
    auto* records = w.hub->AddComponent<Records>();
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.scrollType << " season " << c.season);
        w.data->_scrollType = c.scrollType;
        records->season = c.season;
        records->reward = c.reward;
        EXPECT_EQ(w.data->GetCurrentLevelIndex(), c.index);
    }
}

// No records service at all, or the hub's stand-in until the player data comes.
TEST(RecyclableScrollData, WithoutPlayerRecordsEveryTierIsZero) {
    for (bool standIn : {false, true}) {
        SCOPED_TRACE(standIn ? "stand-in" : "no records");
        ListWorld w;
        if (standIn) w.hub->AddComponent<MemoryRecords>();
        w.data->_scrollType = 2;
        EXPECT_EQ(w.data->GetCurrentLevelIndex(), 0);
        // Type 1 subtracts one from the tier, so the 0 must not come out as -1.
        w.data->_scrollType = 1;
        EXPECT_EQ(w.data->GetCurrentLevelIndex(), 0);
    }
}

TEST(RecyclableScrollData, InitializedSetsTheCountAndReloadKeepsIt) {
    ListWorld w;
    w.data->Initialized(35);
    w.world.RunFrames(1);
    EXPECT_EQ(w.list->itemCount(), 35);
    EXPECT_EQ(w.data->GetItemCount(), 35);
    w.data->Reload();
    w.world.RunFrames(1);
    EXPECT_EQ(w.list->itemCount(), 35);
    EXPECT_EQ(w.data->GetItemCount(), 35);
    w.data->Initialized(42);
    // Checked without running a frame, so the new count must reach the list at once.
    EXPECT_EQ(w.list->itemCount(), 42);

    w.data->SetScrollInertia(false);
    EXPECT_FALSE(w.list->inertia);
    w.data->SetScrollInertia(true);
    EXPECT_TRUE(w.list->inertia);
}

TEST(RecyclableScrollData, EachCellIsConfiguredForItsItem) {
    ListWorld w;
    w.data->_scrollType = 3;
    // Twenty cells of 100 need 2000 units in a view of 500, which leaves room to start at the
    // second item.
    w.data->Initialized(20);
    w.world.RunFrames(1);
    auto cells = w.list->visibleCells();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front().first, 1);  // type 3 starts at the second item
    for (auto& [index, go] : cells) EXPECT_EQ(go->GetComponent<Cell>()->configured, index);
}
