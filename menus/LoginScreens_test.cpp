/*
 * Checks that the login scene's row tables build into one canvas without throwing, and that the
 * story's pictures can be told apart by a sampled pixel. The layouts need a world and its scope;
 * the pictures are made and compared without either.
 */
#include "menus/LoginScreens.h"

#include <gtest/gtest.h>

#include "framework/widgets/ScreenTheme.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"

namespace {

using Varnel::Games::UiLayout;

TEST(LoginScreens, EveryLayoutBuilds) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<platform::ui::Canvas>();
    for (auto rows :
         {LoginScreens::StoryRows(), LoginScreens::LoginRows(), LoginScreens::EmailRows(),
          LoginScreens::NamePromptRows(), LoginScreens::RenameRows(), LoginScreens::PerfilHeaderRows()})
        EXPECT_NO_THROW(UiLayout::Build(world, *root, rows, ScreenTheme()));
}

TEST(LoginScreens, EachStoryPageHasAPictureOfItsOwn) {
    auto pictures = LoginScreens::StoryPictures();
    ASSERT_EQ(pictures.size(), 7u);
    // Starting j at i + 1 compares each pair once, 21 pairs for seven pictures, and keeps a
    // picture from being compared with itself.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i]->texture()->GetPixel(54, 2), pictures[j]->texture()->GetPixel(54, 2))
                << "pages " << i + 1 << " and " << j + 1;
}

}  // namespace
