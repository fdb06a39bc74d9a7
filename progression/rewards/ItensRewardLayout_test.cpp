#include "progression/rewards/ItensRewardLayout.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "progression/rewards/RewardsViewLayout.h"

namespace {

// A summary cell shows the amount of the kinds that count and the mark of smart points only.
TEST(ItensRewardLayout, ShowsAmountsOfTheCountedKindsOnly) {
    struct Case {
        Itens kind;
        bool amount, mark;
    };
    const Case cases[] = {
        {Itens::coins, true, false},        {Itens::smartPoints, true, true},
        {Itens::frontDeck, true, false},    {Itens::backDeck, true, false},
        {Itens::puzzlePoints, true, false}, {Itens::beans, false, false},
        {Itens::avatarImage, false, false}, {Itens::boxRadio, false, false},
    };
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<platform::ui::Canvas>();
    auto* cell = RewardsViewLayout::BuildCell(world, *canvas);
    ASSERT_NE(cell, nullptr);
    for (auto& c : cases) {
        SCOPED_TRACE(platform::engine::EnumName(c.kind));
        cell->ResetValues();
        ASSERT_TRUE(cell->ConstructCell(c.kind, 7, ""));
        EXPECT_EQ(cell->_amountText.Get()->gameObject().activeSelf(), c.amount);
        EXPECT_EQ(cell->amount, c.amount ? 7 : 0);
        EXPECT_EQ(cell->_objSmartPoint.Get()->activeSelf(), c.mark);
    }
    // A kind that does not exist (a damaged entry) is refused.
    EXPECT_FALSE(cell->ConstructCell(static_cast<Itens>(9999), 1, ""));
}

}  // namespace
