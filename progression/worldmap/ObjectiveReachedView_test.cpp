#include "progression/worldmap/ObjectiveReachedView.h"

#include <gtest/gtest.h>

#include "framework/monetisation/RewardID.h"
#include "framework/widgets/ScreenTheme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "progression/menu/IMenuController.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/trophyroad/testing/TrophyTesting.h"
#include "progression/worldmap/LevelRewardButton.h"

namespace {
using platform::engine::GameObject;
using trophy_testing::MenuFixture;
using S = LevelStatus;
using L = LevelSelected;
namespace ui = platform::ui;

constexpr auto kDoublePuzzle = static_cast<std::int32_t>(RewardID::DoublePuzzle);

// A bad row in either table should throw while the layout is built, so this catches it without
// opening the panel.
TEST(ObjectiveReachedViewTest, EveryLayoutBuilds) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<ui::Canvas>();
    for (auto rows : {ObjectiveReachedView::PanelRows(), ObjectiveReachedView::FlyRows()})
        EXPECT_NO_THROW(UiLayout::Build(world, *root, rows, ScreenTheme()));
}

// Counts how often the panel hands control back, which is how the tests tell one close from two.
struct Chain : IMenuController {
    int checks = 0;
    void CheckPoints() override { ++checks; }
};
// Registered as the map's controller, so RefreshMap takes this path and not its direct fallback.
struct Map : worldmap::IWorldMapController {
    int refreshes = 0;
    void CheckWorldMap() override { ++refreshes; }
};
// Outlive the hub that reads them.
struct Seams {
    Chain chain;
    Map map;
};

// The order of the bases matters: Seams is constructed before MenuFixture and destroyed after it,
// so the registered pointers stay valid while the fixture is torn down.
struct Panel : Seams, MenuFixture {
    Panel() {
        VNTools::Register<IMenuController>(&chain);
        VNTools::Register<worldmap::IWorldMapController>(&map);
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        view = &ObjectiveReachedView::Build(world(), *canvas);
        backend.world.RunFrames(1);
    }
    // Writes straight into the profile, so a case can start from a state without playing its way
    // there.
    void SetLevel(L level, S status, int points) {
        auto& r = profile->GetWorldLevel(level);
        r.LevelStatusEnum = status;
        r.Points = points;
    }
    S Status(L level) { return profile->GetWorldLevel(level).LevelStatusEnum; }
    // Knows just the two levels used for payments: levelPuzzle170 counts the pieces of player170,
    // and any other level reads the SCHOOL table.
    int Pieces(L level) {
        if (level == L::levelPuzzle170) return profile->GetTruqueiro(RadivuririEnum::player170).PuzzleAmount;
        return profile->GetGameLevels(GameLevel::SCHOOL).PuzzleAmount;  // level3's table
    }
    std::string Text(const platform::engine::Ref<ui::Label>& label) { return label.Get()->text(); }
    bool Active(const platform::engine::Ref<GameObject>& o) { return o.Get()->activeSelf(); }
    // Invokes the click event directly without asking whether the button is interactable, so the
    // view's own guards are put to the test.
    void Tap(const platform::engine::Ref<ui::Button>& button) { button.Get()->onClick.Invoke(); }

    GameObject* canvas = nullptr;
    ObjectiveReachedView* view = nullptr;
};

// Covers both sides of the target: 49 of 50 changes nothing, while 50 of 50 completes level1 and
// makes level2 and levelPuzzle120 unlockable. The level20 case has 3100 points, more than the 3000
// its goal asks for.
TEST(ObjectiveReachedViewTest, AReachedObjectiveCompletesTheLevelAndOpensTheNextOnes) {
    struct Case {
        const char* name;
        L level;
        int points;
        bool opens;
        std::vector<L> unlocked;
        const char* header;
        const char* goal;
        const char* description;
        bool puzzleSection;
    } cases[] = {
        {"49 of 50", L::level1, 49, false, {}, "", "", "", false},
        {"50 of 50",
         L::level1,
         50,
         true,
         {L::level2, L::levelPuzzle120},
         "FASE 1",
         "GANHE 50 TROFÉUS",
         "OBJETIVO CONCLUÍDO,  AGORA VOCE PODE PROSSEGUIR NO MAPA",
         false},
        {"level19",
         L::level19,
         3000,
         true,
         {L::level20, L::levelPuzzle190},
         "FASE 19",
         "GANHE 3000 TROFÉUS",
         "OBJETIVO CONCLUÍDO,  AGORA VOCE PODE PROSSEGUIR NO MAPA",
         false},
        {"level20",
         L::level20,
         3100,
         true,
         {L::level21},
         "FASE 20",
         "GANHE 3000 TROFÉUS",
         "OBJETIVO CONCLUÍDO,  AGORA VOCE PODE PROSSEGUIR NO MAPA",
         false},
        {"a puzzle level won",
         L::levelPuzzle170,
         1,
         true,
         {},
         "FASE - PONTOS DE TRUQUEIRO",
         "VENÇA A PARTIDA",
         "OBJETIVO CONCLUÍDO,  ESCOLHA SUA RECOMPENSA!",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Panel f;
        // The level starts as available, so a completed status afterwards can only come from the
        // call under test.
        f.SetLevel(c.level, S::available, c.points);
        EXPECT_EQ(f.view->GetWorldMapProgress(c.level, false), c.opens);
        f.Drain();
        EXPECT_EQ(f.view->shown(), c.opens);
        EXPECT_EQ(f.Status(c.level), c.opens ? S::completed : S::available);
        // Completion uses up the points: 50 becomes 0, whereas the refused case keeps its 49.
        EXPECT_EQ(f.profile->GetWorldLevel(c.level).Points, c.opens ? 0 : c.points);
        // One refresh for one completion; continuing without a reward adds no second one.
        EXPECT_EQ(f.map.refreshes, c.opens ? 1 : 0);
        for (L next : c.unlocked) EXPECT_EQ(f.Status(next), S::canUnlock) << static_cast<int>(next);
        if (!c.opens) {
            // One point short must leave the next level locked, not merely keep the panel closed.
            EXPECT_EQ(f.Status(L::level2), S::locked);
            continue;
        }
        EXPECT_EQ(f.Text(f.view->_MainHeaderText), c.header);
        EXPECT_EQ(f.Text(f.view->_GoalText), c.goal);
        EXPECT_EQ(f.Text(f.view->_DescObjectiveCompleted), c.description);
        // In these cases exactly one of the two sections shows: the level section for trophy
        // levels, the puzzle section for a puzzle level.
        EXPECT_EQ(f.Active(f.view->bottomLevelPanel), !c.puzzleSection);
        EXPECT_EQ(f.Active(f.view->bottomPuzzlePanel), c.puzzleSection);
        EXPECT_TRUE(f.Active(f.view->particlesObj));
        // Read from the map entry, so the bar is compared with the target and not with the points
        // set by the case.
        const int target = worldmap::MapEntry(c.level).objectiveAmount;
        EXPECT_EQ(f.Text(f.view->_textTotal), std::to_string(target) + "/" + std::to_string(target));
        EXPECT_EQ(f.view->_sliderTotal.Get()->value(), static_cast<float>(target));
        // Completed now, the level opened from the map no longer opens the panel.
        f.Tap(f.view->_ClickButton);
        // The request comes from the level panel, so checkedOnce is not what refuses it; the
        // level's completed status is.
        EXPECT_FALSE(f.view->GetWorldMapProgress(c.level, true));
    }
}

// The three cases differ in one condition each: the same completed level opens for the chain, but
// not for the level panel, and not once its table is unlocked.
TEST(ObjectiveReachedViewTest, ACompletedLevelOffersItsTablePiecesOnlyThroughTheChain) {
    struct Case {
        const char* name;
        bool fromLevelPanel;
        bool tableComplete;
        bool opens;
    } cases[] = {
        {"won again, from the chain", false, false, true},
        {"opened from the map", true, false, false},
        {"the table complete", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Panel f;
        f.SetLevel(L::level3, S::completed, 8);
        // With the table unlocked there are no pieces left to win, so the chain gets no panel
        // either.
        if (c.tableComplete) f.profile->GetGameLevels(GameLevel::SCHOOL).Unlocked = true;
        EXPECT_EQ(f.view->GetWorldMapProgress(L::level3, c.fromLevelPanel), c.opens);
        EXPECT_EQ(f.view->shown(), c.opens);
        // Opening an offer must not change the status; only collecting moves it on.
        EXPECT_EQ(f.Status(L::level3), S::completed);
        if (!c.opens) continue;
        EXPECT_EQ(f.Text(f.view->_MainHeaderText), "FASE - PONTOS DE FASE");
        EXPECT_EQ(f.Text(f.view->_GoalText), "VENÇA A PARTIDA");
        EXPECT_TRUE(f.Active(f.view->bottomLevelPanel));
        EXPECT_TRUE(f.Active(f.view->bottomPuzzlePanel));
        EXPECT_EQ(f.view->itemReward, Itens::backgroundPuzzlePoints);
        EXPECT_EQ(f.view->puzzleID, static_cast<int>(GameLevel::SCHOOL));
        // The amount is drawn at random here, so the labels are checked against it: whatever the
        // plain one shows, the other shows twice that.
        const int amount = f.view->amountToWin;
        EXPECT_EQ(f.view->levelRewardButtonFree.Get()->_AmountText.Get()->text(),
                  "x" + std::to_string(amount));
        EXPECT_EQ(f.view->levelRewardButtonReward.Get()->_AmountText.Get()->text(),
                  "x" + std::to_string(amount * 2));
    }
}

// Fixes the random draw to get known amounts: 0.2 gives 1 piece and 0.7 gives 2, which the video
// turns into 2 and 4.
TEST(ObjectiveReachedViewTest, PiecesArePaidOncePlainOrDoubledByTheVideo) {
    struct Case {
        const char* name;
        L level;
        S status;
        int points;
        double draw;
        bool video;
        int pieces;
    } cases[] = {
        {"one character piece", L::levelPuzzle170, S::available, 1, 0.2, false, 1},
        {"two character pieces", L::levelPuzzle170, S::available, 1, 0.7, false, 2},
        {"the video doubles one", L::levelPuzzle170, S::available, 1, 0.2, true, 2},
        {"the video doubles two", L::levelPuzzle170, S::available, 1, 0.7, true, 4},
        {"two table pieces", L::level3, S::completed, 1, 0.7, false, 2},
        {"four table pieces", L::level3, S::completed, 1, 0.7, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Panel f;
        f.SetLevel(c.level, c.status, c.points);
        // Must be set before the panel opens, because the offer draws its amount at that point.
        f.draws->next = {c.draw};
        // Payments are measured as a difference, so the result doesn't depend on what the profile
        // holds at the start.
        const int before = f.Pieces(c.level);
        // Readied ahead of the opening, since the double button is enabled only while a video is
        // available.
        if (c.video) {
            ASSERT_TRUE(f.VideoReady());
        }
        ASSERT_TRUE(f.view->GetWorldMapProgress(c.level, false));
        const bool table = c.level == L::level3;
        // Picks the controller that should run for this kind of piece; the other one is not looked
        // at.
        auto* fly = table ? f.view->moveTowardsPuzzleLevels.Get() : f.view->moveTowardsPuzzlePlayers.Get();
        if (c.video) {
            EXPECT_TRUE(f.view->_RewardPuzzleButton.Get()->interactable());
            f.Tap(f.view->_RewardPuzzleButton);
            // Waits for the offer to be paid and not for a fixed time, with 10 as the limit.
            ASSERT_TRUE(f.backend.world.RunUntil([&] { return f.view->offer().collected(); }, 10));
        } else {
            f.Tap(f.view->_PuzzleButton);
            // The second tap comes straight after the first and must find the offer closed to it,
            // so the pieces are counted once.
            f.Tap(f.view->_PuzzleButton);
        }
        f.Drain();
        EXPECT_EQ(f.Pieces(c.level) - before, c.pieces);
        // Collecting moves both kinds of level on to the same status, whether they started as
        // available or as completed.
        EXPECT_EQ(f.Status(c.level), S::gamePuzzleCompleted);
        EXPECT_FALSE(f.view->shown());
        EXPECT_TRUE(fly->runing) << "the pieces fly in";
        // The fly-in must carry the doubled number as well: a draw of 2 paid by video flies 4.
        EXPECT_EQ(fly->points, c.pieces);
        EXPECT_EQ(f.chain.checks, 1);
        // Another completion of the same video pays nothing.
        f.view->OnRewardedFinish(kDoublePuzzle);
        f.Drain();
        EXPECT_EQ(f.Pieces(c.level) - before, c.pieces);
    }
}

// Takes the plain collect while a video is running, so two payments compete for one offer.
TEST(ObjectiveReachedViewTest, ThePlainCollectStaysUntilTheVideoPays) {
    Panel f;
    f.SetLevel(L::levelPuzzle170, S::available, 1);
    f.draws->next = {0.7};
    const int before = f.Pieces(L::levelPuzzle170);
    ASSERT_TRUE(f.VideoReady());
    ASSERT_TRUE(f.view->GetWorldMapProgress(L::levelPuzzle170, false));
    f.Tap(f.view->_RewardPuzzleButton);
    EXPECT_TRUE(f.view->videoPressed());
    // Pressing for the video locks that button alone; the plain one still answers below.
    EXPECT_FALSE(f.view->_RewardPuzzleButton.Get()->interactable());
    // The video has not paid yet: the plain collect still pays the plain amount.
    f.Tap(f.view->_PuzzleButton);
    f.Drain();
    // A draw of 0.7 is worth 2 pieces. Reading 4 here would mean the pending video had already
    // doubled them.
    EXPECT_EQ(f.Pieces(L::levelPuzzle170) - before, 2);
    // The video's pay then finds the offer paid.
    f.backend.world.RunFor(8);
    // Gives the video time to finish after the offer was paid; the count must still be 2, and the
    // chain must not be called again.
    f.Drain();
    EXPECT_EQ(f.Pieces(L::levelPuzzle170) - before, 2);
    EXPECT_EQ(f.chain.checks, 1);
}

// Each way of closing, including two in a row, must call the chain exactly once, or not at all
// when the level panel did the opening.
TEST(ObjectiveReachedViewTest, TheChainGoesOnOnceHoweverThePanelCloses) {
    enum class Close { continueTwice, back, collect, continueThenBack };
    struct Case {
        const char* name;
        Close close;
        bool fromLevelPanel;
        int checks;
    } cases[] = {
        {"the continue button, pressed twice", Close::continueTwice, false, 1},
        {"the back key", Close::back, false, 1},
        {"a collect", Close::collect, false, 1},
        {"continue, then the back key", Close::continueThenBack, false, 1},
        {"opened from the level panel", Close::continueTwice, true, 0},
        {"a collect, opened from the level panel", Close::collect, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Panel f;
        f.SetLevel(L::levelPuzzle170, S::available, 1);
        ASSERT_TRUE(f.view->GetWorldMapProgress(L::levelPuzzle170, c.fromLevelPanel));
        switch (c.close) {
            case Close::continueTwice:
                f.Tap(f.view->_ClickButton);
                f.Tap(f.view->_ClickButton);
                break;
            case Close::back:
                // Raises the base view's event to stand for the back key, so this close doesn't
                // pass through the continue button's clickedOnce guard.
                f.view->m_MyEvent->Invoke();
                break;
            case Close::collect:
                f.Tap(f.view->_PuzzleButton);
                break;
            case Close::continueThenBack:
                f.Tap(f.view->_ClickButton);
                // The first close has already run, so only the shown() test in CheckClosePanel
                // keeps the chain from being called a second time.
                f.view->m_MyEvent->Invoke();
                break;
        }
        f.Drain();
        EXPECT_FALSE(f.view->shown());
        EXPECT_FALSE(f.Active(f.view->particlesObj));
        EXPECT_EQ(f.chain.checks, c.checks);
        EXPECT_TRUE(f.view->checkedOnce);
        EXPECT_FALSE(f.view->buttonClick);
        // Closed once, the chain never opens it again; the level panel still asks.
        f.SetLevel(L::level3, S::completed, 1);
        EXPECT_FALSE(f.view->GetWorldMapProgress(L::level3, false));
        f.SetLevel(L::level1, S::available, 50);
        // A second opening on the same view shows that the flags of the first, such as
        // clickedOnce, were reset.
        EXPECT_TRUE(f.view->GetWorldMapProgress(L::level1, true));
        f.Tap(f.view->_ClickButton);
        EXPECT_FALSE(f.view->shown()) << "a later opening closes by its continue button too";
        // The second opening came from the level panel, so closing it leaves the count where it
        // was.
        EXPECT_EQ(f.chain.checks, c.checks);
    }
}

// Completing level4 opens the panel just to tell the player, with an empty offer and no puzzle
// section.
TEST(ObjectiveReachedViewTest, ATrophyLevelsFirstCompletionOffersNoPieces) {
    Panel f;
    f.SetLevel(L::level4, S::available, 200);
    ASSERT_TRUE(f.view->GetWorldMapProgress(L::level4, false));
    EXPECT_TRUE(f.view->offer().empty());
    EXPECT_FALSE(f.Active(f.view->bottomPuzzlePanel));
    const int coins = f.profile->Currencies()->Coins;
    // Called directly, as the section holding the button is hidden. With nothing to pay, the call
    // only closes the panel.
    f.view->PuzzleButton();
    // No video was pressed in this opening, so this finish must be dropped without any payment.
    f.view->OnRewardedFinish(kDoublePuzzle);
    f.Drain();
    // The status stays at completed, since only a collected offer moves it to gamePuzzleCompleted.
    EXPECT_EQ(f.Status(L::level4), S::completed) << "no cooldown starts without a reward";
    EXPECT_EQ(f.profile->Currencies()->Coins, coins);
}

}  // namespace
