/*
 * Exercises the holder's life in a test world, both directly and through the record adapter. One
 * test replaces a holder and then destroys the last one; the other lets a holder load the shipped
 * files.
 */
#include "playerdata/catalogue/DefinitionsController.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "playerdata/catalogue/CatalogueRecordAdapter.h"

using platform::engine::testing::TestWorld;

namespace {

// The deck is set after AddComponent because waking loads the default folder and replaces all the
// services. Afterwards Deck02 is the one front deck held.
DefinitionsController* MakeHolder(TestWorld& world, const std::string& name, int frontToUnlock) {
    auto* holder = world.CreateGameObject(name)->AddComponent<DefinitionsController>();
    FrontData deck;
    deck.Deck = FrontCardEnum::Deck02;
    deck.ToUnlock = frontToUnlock;
    holder->frontDeckService = FrontDeckService({deck});
    return holder;
}

TEST(DefinitionsController, NewestHolderWinsAndTheOlderObjectGoes) {
    TestWorld world;
    // Instance looks in the current world, so the scope must be open before it is called.
    platform::engine::World::Scope scope(world);
    EXPECT_EQ(DefinitionsController::Instance(), nullptr);

    auto* first = MakeHolder(world, "First", 30);
    EXPECT_EQ(DefinitionsController::Instance(), first);
    CatalogueRecordAdapter adapter;
    EXPECT_EQ(adapter.FrontDeckToUnlock(2), 30);

    auto* second = MakeHolder(world, "Second", 50);
    EXPECT_EQ(DefinitionsController::Instance(), second);
    // Instance switches at once, but the older object is looked for after a frame has run.
    world.RunFrames(1);
    EXPECT_EQ(world.Find("First"), nullptr);
    EXPECT_NE(world.Find("Second"), nullptr);
    EXPECT_EQ(adapter.FrontDeckToUnlock(2), 50);

    world.DestroyImmediate(&second->gameObject());
    EXPECT_EQ(DefinitionsController::Instance(), nullptr);
    // With no holder the records get the placeholders' counts.
    EXPECT_EQ(adapter.FrontDeckToUnlock(2), 0);
    EXPECT_EQ(adapter.GameLevelPuzzleToUnlock(3), 999);
    EXPECT_EQ(adapter.GetAchievement(5).Name, "No Name");
}

TEST(DefinitionsController, LoadsTheShippedCatalogueWhenItWakes) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    world.CreateGameObject("Definitions")->AddComponent<DefinitionsController>();
    CatalogueRecordAdapter adapter;
    auto* holder = DefinitionsController::Instance();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->players.GetValue(RadivuririEnum::player110).Player, RadivuririEnum::player110);
    // A loaded record is proved by 0 here, since the placeholder would answer 999. Likewise, a
    // placeholder achievement has no thresholds, not three.
    EXPECT_EQ(adapter.GameLevelPuzzleToUnlock(static_cast<int>(GameLevel::SALLOON)), 0);
    EXPECT_EQ(adapter.GetAchievement(static_cast<int>(AchievementsEnum::PlayGames)).ToUnlock.size(), 3u);
    EXPECT_EQ(adapter.GetCurrentTier(15500), 96);
    EXPECT_EQ(adapter.BadgeGroupOfTier(96), 8);
}

}  // namespace
