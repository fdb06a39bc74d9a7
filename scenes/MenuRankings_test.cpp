/*
 * Runs the app as a guest against a ranking filled with stronger players, then opens and closes
 * the ranking screen by taps. PutOthers writes the entries through the local database before the
 * screen is opened, so they are there when it loads. The test then checks texts on the view's
 * objects and colours in the rendered picture.
 */
#include "scenes/MenuRankings.h"

#include <gtest/gtest.h>

#include <string>

#include "menus/rankings/RankingTexts.h"
#include "menus/rankings/RankingUIController.h"
#include "platform/backend/Backend.h"
#include "platform/backend/LocalDatabase.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::backend::Json;
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kYou = Color::FromRgb(0x2F6FB5);
const Color kGold = Color::FromRgb(0xF2C230);

// Twenty-two players ahead of the new one, so his own row is pinned below the list.
void PutOthers(AppTestWorld& w) {
    platform::backend::UpdateMap values;
    // Scores fall from 3000 to 900 in steps of 100, so index order is ranking order. Index 3
    // scores 2700 and lands in the fourth row, which is where the test looks for its markup.
    for (int i = 0; i < 22; ++i) {
        const auto account = "player" + std::to_string(i);
        values.emplace_back("Ranking/Monthly/" + account,
                            Json{{"AccountUid", account},
                                 {"FacebookID", ""},
                                 {"AvatarID", i % 5},
                                 {"Nickname", i == 3 ? "<b>Zé</b>" : "Jogador " + std::to_string(i)},
                                 {"NickColorID", i % 12},
                                 {"Subscriber", i % 2},
                                 {"Score", 3000 - i * 100}});
    }
    auto& backend = w.Service<platform::backend::Backend>();
    // The operator identity is used because the entries belong to accounts other than the
    // signed-in guest's.
    auto task = backend.localDatabase().UpdateAs(platform::backend::Identity::Operator(), {}, values);
    // The update finishes while frames run, so the world is driven until the task is done, then
    // its outcome is checked.
    w.RunUntil([&] { return task.IsDone(); }, 10);
    ASSERT_TRUE(task.IsCompleted()) << task.Failure().message;
}

TEST(MenuRankingsTest, TheRankingOpensFromTheHomeWithTheOwnRowPinned) {
    AppTestWorld w;
    ASSERT_TRUE(w.SignInAsGuest());
    w.RunFor(4);
    // Developer builds open their panel over the home.
    PutOthers(w);
    w.Render();
    EXPECT_GT(w.Share(w.PixelRect("OpenRanking"), AppTestWorld::Near(kBlue), 8), 0.5);

    w.TapOn("OpenRanking");
    w.RunFor(2);
    auto* view = w.FindObjectOfType<RankingUIController>(true);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->shown());
    auto* pinned = view->topScoreButtonPlayer.Get();
    ASSERT_NE(pinned, nullptr);
    // With 22 players ahead the guest is past twentieth place, and the row shows ">20" instead of
    // a number.
    EXPECT_EQ(pinned->positionText->text(), ">20");
    EXPECT_TRUE(pinned->own);
    auto* first = view->scoreObjects.front().Get();
    EXPECT_EQ(first->nickNameText->text(), "Jogador 0");
    // The nickname was stored with bold tags, which must not reach the label.
    EXPECT_EQ(view->scoreObjects[3]->nickNameText->text().find("<b>"), std::string::npos);

    w.Render();
    w.SaveArtifact("menus/rankings.png");
    EXPECT_GT(w.Share(w.PixelRect(pinned->imageButton->gameObject()), AppTestWorld::Near(kYou), 4), 0.5);
    EXPECT_GT(w.Share(w.PixelRect(first->positionImage->gameObject()), AppTestWorld::Near(kGold), 4), 0.6);
    EXPECT_TRUE(w.HasText("RankingTitle"));

    w.TapOn("RankingClose");
    EXPECT_FALSE(view->shown());
}

}  // namespace
