/*
 * Runs the toast on simulated time to show that a second message replaces the text but leaves the
 * first hide where it was.
 */
#include "framework/widgets/ToastNameView.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/TestWorld.h"

using platform::engine::World;
using platform::engine::testing::TestWorld;

TEST(ToastNameView, ShowsForThreeSecondsFromTheFirstMessage) {
    TestWorld world(TestWorld::Settings{.frameDelta = 0.05f});
    World::Scope scope(world);
    auto* go = world.CreateGameObject("Toast");
    auto* toast = go->AddComponent<ToastNameView>();
    toast->canvasGroup = go->AddComponent<platform::ui::CanvasGroup>();
    toast->_ToastText = world.CreateGameObject("Text", go)->AddComponent<platform::ui::Label>();
    auto& group = *toast->canvasGroup;

    toast->ToastMessage("Nome muito curto");
    EXPECT_EQ(group.alpha, 1);
    EXPECT_TRUE(group.interactable);
    EXPECT_TRUE(group.blocksRaycasts);
    EXPECT_EQ(toast->_ToastText->text(), "Nome muito curto");
    // The first hide is due at 3 s, the second message's own at 5 s.
    world.RunFor(2);
    // The second message keeps the first one's hide: it goes 1 s later, then its own hide is harmless.
    toast->ToastMessage("Nome indisponível");
    // One 0.05 s frame past the due time, so the hide has surely run.
    world.RunFor(1.05f);
    EXPECT_EQ(group.alpha, 0);
    EXPECT_FALSE(group.interactable);
    EXPECT_FALSE(group.blocksRaycasts);
    EXPECT_EQ(toast->_ToastText->text(), "Nome indisponível");
    // Now at 6.05 s, beyond the second hide, which finds the group already shut.
    world.RunFor(3);
    EXPECT_EQ(group.alpha, 0);
}
