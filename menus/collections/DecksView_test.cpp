/*
 * Drives the decks screen the way a player would and checks its labels, toasts, card pictures and
 * stored records. DecksFixture builds everything in order: the player's records, the hub with its
 * services and toast, then the view. A test calls Open, picks the face or back tab and acts on it
 * through the shared DecksTabController type. After a tap that may write, records.Drain must run
 * before the stored values are read. Closing and card flips need frames or time to pass before
 * their results show.
 */
#include "menus/collections/DecksView.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "progression/menu/IItemInfo.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {

namespace ui = platform::ui;

// Keeps only the kind of each ShowItem call and drops the three numbers, so a test can tell both
// how often the info button fired and for what.
struct FakeItemInfo : IItemInfo {
    std::vector<Itens> shown;
    void ShowItem(Itens kind, int, int, int) override { shown.push_back(kind); }
};

// The decks screen over a signed-in player's records on the on-device backend and the shipped
// catalogue; deck 2 of each side has its pieces complete and is marked new.
struct DecksFixture {
    // Must stay the first member: scope is initialised from its world, and members are destroyed
    // in reverse order, so the scope ends while that world still exists.
    rewards_testing::RewardsFixture records;
    platform::engine::World::Scope scope{records.world()};
    DecksView* view = nullptr;
    ui::Label* toast = nullptr;
    FakeItemInfo info;

    // Deck 2 is changed before the view is built, so the first count of the badge already includes
    // it.
    explicit DecksFixture(bool completeDeckTwo = true) {
        records.Start();
        if (completeDeckTwo) {
            auto& front = records.profile->GetDeckFront(FrontCardEnum::Deck02);
            // The amount is exactly what the catalogue asks for: enough to unlock, while the deck
            // itself stays locked until the button is tapped.
            front.PuzzleAmount =
                records.definitions.frontDeckService.GetValue(FrontCardEnum::Deck02).ToUnlock;
            front.IsNew = true;
            auto& back = records.profile->GetDeckBack(BackCardEnum::Verse02);
            back.PuzzleAmount = records.definitions.backDeckService.GetValue(BackCardEnum::Verse02).ToUnlock;
            back.IsNew = true;
        }
        auto* hub = world().CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        VNTools::Register<VNProfileController>(records.profile.get());
        VNTools::Register<IItemInfo>(&info);
        hub->AddComponent<DefinitionsController>();
        auto* toastObject = world().CreateGameObject("Toast", hub);
        // The label is kept in the fixture so that tests read a refusal's message straight from
        // it.
        toast = toastObject->AddComponent<ui::Label>();
        auto* toastView = toastObject->AddComponent<ToastView>();
        toastView->_DescText = toast;
        hub->AddComponent<VNMessages>()->toast = toastView;
        auto* canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        view = DecksView::Build(world(), *canvas, *canvas);
        // The unlocking test reads the badge right after this single frame, before it calls Open.
        world().RunFrames(1);
    }
    // The registry was given the address of a member, so the entry has to go before that member
    // does. The destructor's body runs before the members are destroyed.
    ~DecksFixture() { VNTools::Unregister<IItemInfo>(&info); }

    platform::engine::testing::TestWorld& world() { return records.backend.world; }
    DecksFrontController& front() { return *view->decksFrontController.Get(); }
    DecksBackController& back() { return *view->decksBackController.Get(); }
    // The text read here tells the state of the opened deck: DESBLOQUEAR while it can be unlocked,
    // USAR once owned, EM USO once equipped.
    static std::string Label(DecksTabController& tab) { return tab._InfoButtonText.Get()->text(); }
    static bool Interactable(DecksTabController& tab) { return tab._EquipDeckButton.Get()->interactable(); }
    // A hidden amount counts as 0. The visibility check comes first because std::stoi throws on
    // text that is not a number.
    int Badge() {
        return view->_alarmView.Get()->_amount.Get()->gameObject().activeInHierarchy()
                   ? std::stoi(view->_alarmView.Get()->_amount.Get()->text())
                   : 0;
    }
    // Two frames pass after Show, so callers can check the screen as soon as this returns.
    void Open() {
        view->Show();
        world().RunFrames(2);
    }
};

// The fixture equips nothing itself, so deck 1 is the player's starting deck. Its button has
// nothing left to do and is therefore not interactable.
TEST(DecksView, OpensOnTheFaceTabWithTheEquippedDeckInUse) {
    DecksFixture f;
    f.Open();
    EXPECT_EQ(f.view->focusedTab(), 0);
    EXPECT_EQ(f.front().deckOpened, 1);
    EXPECT_EQ(DecksFixture::Label(f.front()), "EM USO");
    EXPECT_FALSE(DecksFixture::Interactable(f.front()));
    EXPECT_EQ(f.front()._amountText.Get()->text(), "Padrão");
    EXPECT_FALSE(f.front()._lockedImage.Get()->activeSelf()) << "the first deck is always owned";
    // Reopened at once: suit 0 of the equipped deck on every card, without flipping.
    for (auto* card : f.front()._cards) EXPECT_EQ(card->_suit, 0);
    // The path is made of the deck, the card's index plus one and the suit: deck 1, index 4 and
    // suit 0 give 1/5-0.
    EXPECT_EQ(f.front()._cards[4]->shownPath(), "Decks/Front/1/5-0");
    f.front()._InfoButton.Get()->Press();
    ASSERT_EQ(f.info.shown.size(), 1u);
    EXPECT_EQ(f.info.shown[0], Itens::cardsInfo);
}

// Each case gets a fresh fixture, so no toast or record carries over from the one before. Deck 1
// is refused because it is in use, deck 3 because the fixture gives it no pieces.
TEST(DecksView, TheEquippedDeckAndAShortDeckRefuseWithTheirToastAndChangeNothing) {
    struct Case {
        const char* why;
        CardSide side;
        int deck;
        const char* toast;
    } cases[] = {
        {"face in use", CardSide::Front, 1, "Baralho ja esta equipado!"},
        {"back in use", CardSide::Back, 1, "Verso ja esta equipado!"},
        {"face short of pieces", CardSide::Front, 3, "Peças insuficientes para desbloquear esse baralho."},
        {"back short of pieces", CardSide::Back, 3, "Peças insuficientes para desbloquear esse verso."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DecksFixture f;
        f.Open();
        if (c.side == CardSide::Back) f.view->OpenBackTab();
        DecksTabController& tab = c.side == CardSide::Front ? static_cast<DecksTabController&>(f.front())
                                                            : static_cast<DecksTabController&>(f.back());
        tab.OpenDeck(c.deck);
        // Taken after OpenDeck, so the comparison covers only what the equip tap itself writes.
        const auto before = f.records.Stored();
        // Called directly instead of pressing the button, because the button is not interactable
        // while the equipped deck is open.
        tab.EquipDeckButton();
        // Lets pending writes land first; otherwise a wrong write still on its way would escape
        // the comparison.
        f.records.Drain();
        EXPECT_EQ(f.toast->text(), c.toast);
        EXPECT_EQ(f.records.Stored(), before);
        EXPECT_EQ(DeckRules::Equipped(*f.records.profile, c.side), 1);
    }
}

// The same button is tapped twice with different results: the first tap unlocks the deck, the
// second equips it. The stored records are checked after each, on both sides.
TEST(DecksView, UnlockingClearsTheNewMarkWithoutEquippingAndTheNextTapEquips) {
    for (CardSide side : {CardSide::Front, CardSide::Back}) {
        SCOPED_TRACE(EnumKey(side));
        DecksFixture f;
        // One face deck and one back deck are ready, which makes 2 before the screen has even been
        // opened.
        EXPECT_EQ(f.Badge(), 2) << "both decks 2 are ready and new";
        f.Open();
        if (side == CardSide::Back) f.view->OpenBackTab();
        DecksTabController& tab = side == CardSide::Front ? static_cast<DecksTabController&>(f.front())
                                                          : static_cast<DecksTabController&>(f.back());
        tab.OpenDeck(2);
        EXPECT_EQ(DecksFixture::Label(tab), "DESBLOQUEAR");
        EXPECT_TRUE(tab._lockedImage.Get()->activeSelf());
        EXPECT_TRUE(tab.referenceCell.Get()->_readyMark.Get()->activeSelf());

        tab._EquipDeckButton.Get()->Press();
        f.records.Drain();
        const std::string node = side == CardSide::Front ? "DeckFront/Deck02" : "DeckBack/Verse02";
        const auto stored = f.records.Stored(node);
        // Each fallback is the opposite of the expected value, so a field missing from the record
        // fails the check instead of passing by default.
        EXPECT_EQ(stored.value("Unlocked", false), true);
        EXPECT_EQ(stored.value("IsNew", true), false);
        EXPECT_EQ(DeckRules::Equipped(*f.records.profile, side), 1) << "unlocking does not equip";
        EXPECT_EQ(DecksFixture::Label(tab), "USAR");
        EXPECT_FALSE(tab._lockedImage.Get()->activeSelf());
        EXPECT_FALSE(tab.referenceCell.Get()->_readyMark.Get()->activeSelf());

        tab._EquipDeckButton.Get()->Press();
        f.records.Drain();
        EXPECT_EQ(DeckRules::Equipped(*f.records.profile, side), 2);
        const char* key = side == CardSide::Front ? "FrontDeckEquiped" : "VerseDeckEquiped";
        EXPECT_EQ(f.records.Stored("User/PreferencesData/" + std::string(key)), 2);
        EXPECT_EQ(DecksFixture::Label(tab), "EM USO");
        EXPECT_FALSE(DecksFixture::Interactable(tab));

        // The badge drops at the close's recount.
        f.view->Hide(false);
        f.world().RunFrames(2);
        // Only this side's deck was unlocked, so the other side's deck 2 still counts: 2 - 1 = 1.
        EXPECT_EQ(f.Badge(), 1);
    }
}

// Deck ids start at 1 and list indexes at 0, so opening deck 3 must give the cell index 2.
TEST(DecksView, TheReferenceCellTakesTheListIndexOfTheOpenedDeck) {
    DecksFixture f;
    f.Open();
    f.front().OpenDeck(3);
    auto* cell = f.front().referenceCell.Get();
    EXPECT_EQ(cell->CellIndex, 2);
    EXPECT_EQ(cell->deckID, 3);
}

// The count is checked against the whole catalogue, but the marks only on the cells currently
// visible.
TEST(DecksView, TheListShowsEveryCatalogueDeckWithItsIndexPlusOne) {
    DecksFixture f;
    f.Open();
    auto* list = f.front().recyclableDecksData.Get()->_recyclableScrollRect.Get();
    EXPECT_EQ(list->itemCount(), f.records.definitions.frontDeckService.GetCount());
    // With no visible cells the loop below would pass without checking anything.
    ASSERT_FALSE(list->visibleCells().empty());
    for (auto& [index, object] : list->visibleCells()) {
        auto* cell = object->GetComponent<DeckCell>();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->deckID, index + 1);
        EXPECT_EQ(cell->_readyMark.Get()->activeSelf(), index == 1) << "deck 2 is ready and new";
        EXPECT_EQ(cell->_lockObj.Get()->activeSelf(), index != 0);
    }
    // A cell's tap opens its deck on the tab.
    for (auto& [index, object] : list->visibleCells())
        if (index == 1) object->GetComponent<DeckCell>()->_clickButton.Get()->Press();
    // Deck 1 is open until a cell is tapped, so this also fails if the cell at index 1 was not
    // visible.
    EXPECT_EQ(f.front().deckOpened, 2);
    EXPECT_EQ(DecksFixture::Label(f.front()), "DESBLOQUEAR");
}

// The suit pages wrap at both ends: back from 0 gives 3, and forward from 3 gives 0.
TEST(DecksView, SuitArrowsFlipEveryCardToTheNewSuit) {
    DecksFixture f;
    f.Open();
    f.front()._previousSuitButton.Get()->Press();
    EXPECT_EQ(f.front().suitPage, 3);
    // The page number changes at the tap, the cards only as their flips run, hence the polling.
    // With steps timing out the new suit would take about two seconds, as in the last test, and
    // miss this limit.
    ASSERT_TRUE(f.world().RunUntil(
        [&] {
            for (auto* card : f.front()._cards)
                if (card->_suit != 3) return false;
            return true;
        },
        1.5f))
        << "the animator's states are reached well before any step gives up";
    EXPECT_EQ(f.front()._cards[9]->shownPath(), "Decks/Front/1/10-3");
    f.front()._nextSuitButton.Get()->Press();
    EXPECT_EQ(f.front().suitPage, 0);
}

TEST(DecksView, ReopeningShowsSuitZeroOfTheEquippedDeckAtOnce) {
    DecksFixture f;
    f.Open();
    f.front().NextSuitPage();
    f.front().NextSuitPage();
    // Leaves time for the flips of both page changes to finish before the cards are read.
    f.world().RunFor(2);
    EXPECT_EQ(f.front()._cards[0]->_suit, 2);
    f.view->Hide(false);
    f.world().RunFrames(2);
    f.Open();
    // Open runs only two frames, so suit 0 has to be set directly here and not reached through a
    // flip.
    for (auto* card : f.front()._cards) EXPECT_EQ(card->_suit, 0);
    EXPECT_EQ(f.front()._cards[0]->shownPath(), "Decks/Front/1/1-0");
}

// With every step timing out, the steps end at about 1, 2 and 3 seconds. The checks fall at 0.9,
// 1.1 and 2.1 seconds, just before the first end and just after the first two.
TEST(DecksView, AFlipWaitsASecondAtMostForAStateItsAnimatorNeverReaches) {
    DecksFixture f;
    f.Open();
    // Without a controller no state is ever named: each of the three steps waits its full second.
    for (auto* card : f.front()._cards) card->_cardAnim.Get()->SetController(nullptr);
    auto* first = f.front()._cards[0];
    f.front().NextSuitPage();
    f.world().RunFor(0.9f);
    EXPECT_EQ(first->shownPath(), "Decks/Front/1/1-0") << "still waiting for step 1";
    f.world().RunFor(0.2f);
    EXPECT_EQ(first->shownPath(), "Decks/Verse/verse-1") << "step 1 gave up and showed the back";
    f.world().RunFor(1.0f);
    EXPECT_EQ(first->shownPath(), "Decks/Front/1/1-1") << "step 2 gave up and showed the new face";
    EXPECT_EQ(first->_suit, 1);
}

}  // namespace
