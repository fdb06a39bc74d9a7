/*
 * Attaches a moved, turned and scaled card to a slot, then detaches it, checking the parent and
 * what was reset.
 */
#include "framework/utils/TransformExtensions.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;
using namespace Varnel::Games;
using platform::engine::testing::TestWorld;

TEST(TransformExtensions, AttachToParentsAndZeroesKeepingTheScale) {
    TestWorld world;
    auto* slot = world.CreateGameObject("slot");
    slot->transform().setLocalPosition({5, 5, 0});
    auto* card = world.CreateGameObject("card");
    card->transform().setLocalPosition({1, 2, 3});
    card->transform().setLocalEulerAngles({0, 180, 30});
    // Uneven values, one of them 0, would reveal a scale that had been reset to 1.
    card->transform().setLocalScale({0.5f, 0, 1});
    TransformExtensions::AttachTo(card->transform(), &slot->transform());
    EXPECT_EQ(card->parent(), slot);
    EXPECT_EQ(card->transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(card->transform().localEulerAngles(), Vector3(0, 0, 0));
    EXPECT_EQ(card->transform().localScale(), Vector3(0.5f, 0, 1));
    // The slot is at (5, 5, 0) and the card has no offset, so both share one world position.
    EXPECT_EQ(card->transform().position(), Vector3(5, 5, 0));

    TransformExtensions::AttachTo(card->transform(), nullptr);
    EXPECT_EQ(card->parent(), nullptr);
}
