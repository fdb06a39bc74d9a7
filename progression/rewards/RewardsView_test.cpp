/*
 * Plays the reward panel from opening to closing by pressing its buttons and running simulated
 * time, and checks the stage, the counter, the coins and the close callback on the way. Each test
 * makes its own PanelFixture, usually grants rewards through the service, opens the panel and
 * steps through it. Boxes go through BoxOpening, BoxAnimation, Reveal and Summary, while directly
 * granted rewards go from the reveal straight to closing. Steps driven by an animation are awaited
 * with a time limit, so a stuck panel fails the test instead of hanging it.
 */
#include "progression/rewards/RewardsView.h"

#include <gtest/gtest.h>

#include "framework/hub/IInterstitialAds.h"
#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardID.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/VNBackButton.h"
#include "platform/ads/AdsService.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/LootBoxObserver.h"
#include "progression/rewards/PendingBoxesStep.h"
#include "progression/rewards/RewardTexts.h"
#include "progression/rewards/RewardsViewLayout.h"
#include "progression/rewards/testing/RewardsPanelTesting.h"

namespace {
using namespace rewards_testing;

// Three grants of different kinds make three entries whatever their amounts, so 10 coins, 1
// mission and 3 beans count as "1/3" to "3/3".
TEST(RewardsView, DirectRewardsCountUpAndCloseWithoutSummary) {
    PanelFixture f;
    ASSERT_TRUE(f.Grant([&] {
        f.service->AddItem(Itens::coins, 0, 10, 0);
        f.service->AddItem(Itens::missions, 0, 1, 0);
        f.service->AddItem(Itens::beans, 0, 3, 0);
    }));
    f.Open();
    EXPECT_EQ(VNTools::Get<IRewardsPanel>(), static_cast<IRewardsPanel*>(f.view));
    EXPECT_TRUE(f.back->buttonBlocked);
    EXPECT_EQ(f.top.shown, std::vector<std::string>{"TESTE"});
    EXPECT_EQ(f.Count(), "1/3");
    // The back key cannot close it: the panel closes only through its flow.
    f.back->ClickReturn();
    // Frames are run before checking, so that a close put off to a later frame would show up here
    // too.
    f.backend.world.RunFrames(2);
    EXPECT_TRUE(f.view->IsOpen());
    EXPECT_EQ(f.Count(), "1/3");
    f.Next();
    EXPECT_EQ(f.Count(), "2/3");
    f.Next();
    EXPECT_EQ(f.Count(), "3/3");
    // There is no fourth entry, so this step closes the panel instead of moving the counter.
    f.Next();
    EXPECT_FALSE(f.view->IsOpen());
    EXPECT_FALSE(f.summaryShown);
    EXPECT_EQ(f.closed, 1);
    EXPECT_FALSE(f.back->buttonBlocked);
    EXPECT_TRUE(f.service->listRewards().empty());
    // The header is hidden and the character view refreshed exactly once per closing.
    EXPECT_EQ(f.top.hidden, 1);
    EXPECT_EQ(f.character.refreshed, 1);
}

// No frame runs between Open and the checks, so the close and its callback have to happen inside
// Open itself.
TEST(RewardsView, NothingToPresentClosesAtOnce) {
    PanelFixture f;
    f.Open();
    EXPECT_FALSE(f.view->IsOpen());
    EXPECT_EQ(f.closed, 1);
    EXPECT_FALSE(f.back->buttonBlocked);
}

// Two boxes granted together: the first is opened by a double tap once, its items, its summary,
// then the box-opening panel again for the second.
TEST(RewardsView, BoxesOpenOneByOneWithASummaryEach) {
    PanelFixture f;
    ASSERT_TRUE(f.Grant([&] { f.service->AddItem(Itens::boxNormal, 0, 2, 0); }));
    f.Drain();
    f.Open();
    ASSERT_EQ(f.view->stage(), RewardsView::Stage::BoxOpening);
    EXPECT_TRUE(f.view->_PanelOpenBox.Get()->activeSelf());
    // The first tap starts the animation and the second falls into it. Only one of the two boxes
    // may be used up, which leaves one in listBox.
    f.Tap(f.view->_ButtonOpenBox);
    f.Tap(f.view->_ButtonOpenBox);
    EXPECT_EQ(f.service->listBox().size(), 1u);
    EXPECT_EQ(f.view->stage(), RewardsView::Stage::BoxAnimation);
    // The box's animation ends in "FinishOpenBox", which shows the first item.
    ASSERT_TRUE(f.backend.world.RunUntil([&] { return f.view->stage() == RewardsView::Stage::Reveal; }, 3));
    // A copy, because the service's list is already empty by the time the summary's cells are
    // compared with it.
    const auto opened = f.service->listRewards();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(f.view->maxItens, static_cast<int>(opened.size()));
    EXPECT_EQ(f.Count(), "1/" + std::to_string(opened.size()));
    while (f.view->stage() == RewardsView::Stage::Reveal) f.Next();
    ASSERT_EQ(f.view->stage(), RewardsView::Stage::Summary);
    EXPECT_TRUE(f.view->ItensObj().empty());  // the cells come after 0.3 s
    // The extra 0.05 s carries the clock safely past the delay, so the check does not hang on the
    // exact frame.
    f.backend.world.RunFor(RewardsView::kSummaryDelay + 0.05f);
    EXPECT_EQ(f.view->ItensObj().size(), opened.size());
    EXPECT_TRUE(f.service->listRewards().empty());
    // One box is still waiting, so closing this summary returns to BoxOpening. The panel stays
    // open and the close callback has not run yet.
    f.Tap(f.view->_ButtonShowOverrall);
    EXPECT_EQ(f.view->stage(), RewardsView::Stage::BoxOpening);
    EXPECT_TRUE(f.view->ItensObj().empty());
    EXPECT_TRUE(f.view->IsOpen());
    EXPECT_EQ(f.closed, 0);
    f.Tap(f.view->_ButtonOpenBox);
    ASSERT_TRUE(f.backend.world.RunUntil([&] { return f.view->stage() == RewardsView::Stage::Reveal; }, 3));
    while (f.view->stage() == RewardsView::Stage::Reveal) f.Next();
    f.backend.world.RunFor(RewardsView::kSummaryDelay + 0.05f);
    f.Tap(f.view->_ButtonShowOverrall);
    EXPECT_FALSE(f.view->IsOpen());
    EXPECT_EQ(f.closed, 1);
    EXPECT_TRUE(f.service->listBox().empty());
    // Logged for the presentation's first box only.
    f.backend.world.RunFrames(2);
    // Two boxes were opened, so an event for each would give 2 * 2 = 4 lines. Two lines mean that
    // one event was logged.
    EXPECT_EQ(f.Logged("boxes_opened"), 2) << "one line for each of the log's two sinks";
}

// A box that draws nothing (every table level complete) moves on rather than wait for a tap.
TEST(RewardsView, ABoxThatGivesNothingMovesOn) {
    PanelFixture f;
    // Every level that needs puzzle pieces gets its full number of them first, which leaves the
    // puzzle box nothing to draw.
    ASSERT_TRUE(f.Grant([&] {
        for (auto& level : f.definitions.gameLevel.records())
            if (level.PuzzleToUnlock > 0)
                f.profile->GetGameLevels(level.GameLevel).AddPuzzle(level.PuzzleToUnlock);
        f.service->AddItem(Itens::boxPuzzleLevel, 0, 1, 0);
    }));
    f.Drain();
    f.Open();
    ASSERT_EQ(f.view->stage(), RewardsView::Stage::BoxOpening);
    f.Tap(f.view->_ButtonOpenBox);
    // The opening animation still plays, so the close is awaited. No next or summary button is
    // pressed, which shows that the panel moves on alone.
    ASSERT_TRUE(f.backend.world.RunUntil([&] { return !f.view->IsOpen(); }, 3));
    EXPECT_TRUE(f.service->lastOpened().empty());
    EXPECT_EQ(f.closed, 1);
    EXPECT_FALSE(f.back->buttonBlocked);
}

// With the records gone there is no box left to open: the panel closes instead of holding the menu.
TEST(RewardsView, ABoxThatCannotBeOpenedClosesThePanel) {
    PanelFixture f;
    ASSERT_TRUE(f.Grant([&] { f.service->AddItem(Itens::boxNormal, 0, 1, 0); }));
    f.Drain();
    f.Open();
    ASSERT_EQ(f.view->stage(), RewardsView::Stage::BoxOpening);
    // The records are cleared only after the panel has reached BoxOpening, so the box disappears
    // between being offered and being tapped.
    f.profile->ClearAllData();
    f.Tap(f.view->_ButtonOpenBox);
    EXPECT_FALSE(f.view->IsOpen());
    EXPECT_EQ(f.closed, 1);
    EXPECT_FALSE(f.back->buttonBlocked);
}

// The summary's coins are paid again by the doubling video, for id 5 only and once per summary.
TEST(RewardsView, DoublingPaysTheSummaryCoinsOnceForItsVideo) {
    PanelFixture f;
    // Waits for a loaded video first, as the doubling button is interactive only with one
    // available.
    f.VideosReady();
    ASSERT_TRUE(f.Grant([&] { f.service->AddItem(Itens::boxNormal, 0, 1, 0); }));
    f.Drain();
    f.view->OfferDoubling();
    f.Open();
    f.Tap(f.view->_ButtonOpenBox);
    ASSERT_TRUE(f.backend.world.RunUntil([&] { return f.view->stage() == RewardsView::Stage::Reveal; }, 3));
    while (f.view->stage() == RewardsView::Stage::Reveal) f.Next();
    f.backend.world.RunFor(RewardsView::kSummaryDelay + 0.05f);
    f.Drain();
    const int coins = f.view->countCoins;
    // The sum must be well above zero, or "paid once" and "not paid" would look the same in the
    // checks below.
    ASSERT_GE(coins, 15);
    auto* cell = f.view->itensRewardLayout1.Get();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->_amountText.Get()->text(), std::to_string(coins));
    ASSERT_TRUE(f.view->DoublingInteractive());
    const int before = f.Coins();
    auto& videos = *VNAds::Reward();
    // Not asked for yet: a completion pays nothing.
    videos.CallOnComplete(RewardsView::kDoubleCoinsVideo);
    EXPECT_EQ(f.Coins(), before);
    f.Tap(f.view->_ButtonDoubleCoins);
    EXPECT_FALSE(f.view->_ButtonDoubleCoins.Get()->gameObject().activeSelf());
    // Completions for other rewards arrive while the doubling is pending. They must neither pay
    // nor use up the request, since the right video still pays afterwards.
    for (auto id : {RewardID::None, RewardID::TrophyCharge, RewardID::TrophiesToReceive, RewardID::WonItens,
                    RewardID::UnlockWorldLevel, RewardID::DoublePuzzle, RewardID::DailyWheel}) {
        videos.CallOnComplete(static_cast<std::int32_t>(id));
        EXPECT_EQ(f.Coins(), before) << platform::engine::EnumName(id);
    }
    // The completion is reported twice and must pay once. With 15 coins in the summary the balance
    // rises by 15, not 30, while the cell shows 30 for the two payments together.
    videos.CallOnComplete(RewardsView::kDoubleCoinsVideo);
    videos.CallOnComplete(RewardsView::kDoubleCoinsVideo);
    EXPECT_EQ(f.Coins(), before + coins);
    EXPECT_EQ(cell->_amountText.Get()->text(), std::to_string(2 * coins));
    // A second tap on the (hidden) button asks for nothing more.
    f.view->DoubleCoins();
    videos.CallOnComplete(RewardsView::kDoubleCoinsVideo);
    EXPECT_EQ(f.Coins(), before + coins);
    f.Drain();
    // Read after Drain, to show that the payment reached the stored records and not just the copy
    // in memory.
    EXPECT_EQ(f.Stored("Currencies/Coins"), before + coins);
}

// Both conditions are needed: the offer without a video and the video without an offer each leave
// the button dead.
TEST(RewardsView, DoublingNeedsTheOfferAndALoadedVideo) {
    struct Case {
        bool offered, videosFail, interactive;
    };
    for (auto c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(::testing::Message() << "offered " << c.offered << ", videos fail " << c.videosFail);
        PanelFixture f(c.videosFail);
        // Videos start loading after 0.1 s and take 1 s, so 1.5 s covers both. A fixed wait is
        // used because VideosReady would fail in the case where loading fails.
        f.backend.world.RunFor(1.5f);
        ASSERT_TRUE(f.Grant([&] { f.service->AddItem(Itens::boxNormal, 0, 1, 0); }));
        f.Drain();
        if (c.offered) f.view->OfferDoubling();
        f.Open();
        f.Tap(f.view->_ButtonOpenBox);
        ASSERT_TRUE(
            f.backend.world.RunUntil([&] { return f.view->stage() == RewardsView::Stage::Reveal; }, 3));
        while (f.view->stage() == RewardsView::Stage::Reveal) f.Next();
        f.backend.world.RunFor(RewardsView::kSummaryDelay + 0.05f);
        EXPECT_EQ(f.view->DoublingInteractive(), c.interactive);
        const int before = f.Coins();
        // Calls the method directly and not through the button, so the refusal has to come from
        // DoubleCoins itself and not only from the greyed button.
        f.view->DoubleCoins();
        VNAds::Reward()->CallOnComplete(RewardsView::kDoubleCoinsVideo);
        EXPECT_EQ(f.Coins() > before, c.interactive);
    }
}

TEST(RewardsView, OneInterstitialPerPanelForFreeRewardsOnly) {
    PanelFixture f;
    // Grants one entry, opens the panel and steps until it has closed, so that the next
    // presentation starts from a shut panel.
    auto present = [&](bool isFree) {
        ASSERT_TRUE(f.Grant([&] { f.service->AddItem(Itens::coins, 0, 5, 0); }));
        f.Open(isFree);
        while (f.view->IsOpen()) f.Next();
    };
    present(false);
    EXPECT_EQ(f.interstitial->shows, 0);
    // Two free presentations on the same panel share a single interstitial, and the paid one
    // before them showed none.
    present(true);
    present(true);
    EXPECT_EQ(f.interstitial->shows, 1);
    EXPECT_EQ(f.closed, 3);
}

// A cell that cannot be made ends the summary's list; the summary still closes.
TEST(RewardsView, AFailingCellEndsTheSummaryList) {
    PanelFixture f;
    int made = 0;
    // The real factory is copied before it is replaced, since the replacement calls it for the
    // first cell and returns null from the second on.
    auto build = f.view->_itemLayout;
    f.view->_itemLayout = [&](platform::engine::GameObject& under) -> ItensRewardLayout* {
        return ++made == 1 ? build(under) : nullptr;
    };
    ASSERT_TRUE(f.Grant([&] { f.service->AddItem(Itens::boxMega, 0, 1, 0); }));
    f.Drain();
    f.Open();
    f.Tap(f.view->_ButtonOpenBox);
    ASSERT_TRUE(f.backend.world.RunUntil([&] { return f.view->stage() == RewardsView::Stage::Reveal; }, 3));
    // With fewer than two rewards the failing second cell would never be asked for and the test
    // would prove nothing.
    ASSERT_GE(f.service->listRewards().size(), 2u);
    while (f.view->stage() == RewardsView::Stage::Reveal) f.Next();
    f.backend.world.RunFor(RewardsView::kSummaryDelay + 0.05f);
    EXPECT_EQ(f.view->ItensObj().size(), 1u);
    EXPECT_TRUE(f.service->listRewards().empty());
    f.Tap(f.view->_ButtonShowOverrall);
    EXPECT_FALSE(f.view->IsOpen());
    EXPECT_EQ(f.closed, 1);
    EXPECT_FALSE(f.back->buttonBlocked);
}

// Pending boxes at the menu's start reopen the panel on them, once a scene.
TEST(RewardsView, PendingBoxesReopenThePanelOnceAScene) {
    PanelFixture f;
    FakeChain chain;
    // Two steps are needed, because each looks for pending boxes once: `empty` spends its look
    // before the grant, and `step` makes its first look after it.
    auto* step = f.world().CreateGameObject("Step")->AddComponent<PendingBoxesStep>();
    auto* empty = f.world().CreateGameObject("Empty")->AddComponent<PendingBoxesStep>();
    EXPECT_FALSE(empty->StartIfDue(chain));
    ASSERT_TRUE(f.Grant([&] { f.service->AddItem(Itens::boxNormal, 0, 1, 0); }));
    f.Drain();
    EXPECT_FALSE(empty->StartIfDue(chain));  // it looked already
    ASSERT_TRUE(step->StartIfDue(chain));
    EXPECT_EQ(f.view->stage(), RewardsView::Stage::BoxOpening);
    f.Tap(f.view->_ButtonOpenBox);
    ASSERT_TRUE(f.backend.world.RunUntil([&] { return f.view->stage() == RewardsView::Stage::Reveal; }, 3));
    while (f.view->stage() == RewardsView::Stage::Reveal) f.Next();
    f.backend.world.RunFor(RewardsView::kSummaryDelay + 0.05f);
    // The menu's chain must wait while the summary is up. It goes on only when the panel closes,
    // with exactly one CheckPoints.
    EXPECT_EQ(chain.checks, 0);
    f.Tap(f.view->_ButtonShowOverrall);
    EXPECT_EQ(chain.checks, 1);
    EXPECT_FALSE(step->StartIfDue(chain));
}

TEST(RewardsView, UnknownAnimationMessagesChangeNothing) {
    PanelFixture f;
    ASSERT_TRUE(f.Grant([&] {
        f.service->AddItem(Itens::coins, 0, 10, 0);
        f.service->AddItem(Itens::beans, 0, 3, 0);
    }));
    f.Open();
    auto* observer = f.view->_PanelCollectItem.Get()->GetComponent<LootBoxObserver>();
    ASSERT_TRUE(observer);
    observer->AlertObservers("Other");
    EXPECT_EQ(f.Count(), "1/2");
    // A box's end while no box opens is ignored.
    observer->AlertObservers(LootBoxObserver::kFinishOpenBox);
    EXPECT_EQ(f.Count(), "1/2");
    // A known message sent through the same observer does move the counter, which shows that the
    // earlier ones were ignored and not lost on a dead link.
    observer->AlertObservers(LootBoxObserver::kCollectBoxNext);
    EXPECT_EQ(f.Count(), "2/2");
}

}  // namespace
