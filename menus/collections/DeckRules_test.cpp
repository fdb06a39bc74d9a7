/*
 * Checks the deck rules on hand-made decks and plain numbers, so no profile or catalogue has to be
 * set up. One table sends each deck through button, tap, amount text and cell together, which
 * shows whether those rules agree on the same state. The remaining tests pin the Portuguese texts,
 * the suit wrap and the card paths and ids.
 */
#include "menus/collections/DeckRules.h"

#include <gtest/gtest.h>

namespace {

using DeckRules::Label;
using DeckRules::Tap;

// Name, image and puzzle icon stay empty, because the rules tested here do not read them.
DeckRules::Deck MakeDeck(int id, int pieces, int toUnlock, bool unlocked, bool isNew) {
    DeckRules::Deck d;
    d.id = id;
    d.pieces = pieces;
    d.toUnlock = toUnlock;
    d.unlocked = unlocked;
    d.isNew = isNew;
    return d;
}

// The expected values are filled in by position. lock belongs to the button and cellLock to the
// grid cell, which are worked out by different functions.
struct DeckCase {
    const char* why;
    DeckRules::Deck deck;
    int equipped;
    Label label;
    bool interactable, lock;
    Tap tap;
    const char* amount;
    bool readyMark, bar, cellLock;
};

TEST(DeckRules, ButtonTapAndCellFollowTheRecordAndTheEquippedDeck) {
    // The second and third cases differ only in isNew, which changes the ready mark and the bar
    // but neither button nor tap. The first deck has 0 of 0 pieces, which counts as complete, so
    // its bar is hidden, and it is owned although its record says locked.
    const DeckCase cases[] = {
        {"5 of 8 pieces", MakeDeck(3, 5, 8, false, false), 1, Label::Blocked, false, true,
         Tap::NotEnoughPieces, "5/8", false, true, true},
        {"8 of 8 and new", MakeDeck(3, 8, 8, false, true), 1, Label::Unlock, true, true, Tap::Unlock, "8/8",
         true, true, true},
        {"8 of 8, no longer new", MakeDeck(3, 8, 8, false, false), 1, Label::Unlock, true, true, Tap::Unlock,
         "8/8", false, false, true},
        {"unlocked, another equipped", MakeDeck(3, 8, 8, true, false), 1, Label::ToUse, true, false,
         Tap::Equip, "8/8", false, false, false},
        {"unlocked and equipped", MakeDeck(3, 8, 8, true, false), 3, Label::InUse, false, false,
         Tap::AlreadyEquipped, "8/8", false, false, false},
        {"the first deck, never unlocked in its record", MakeDeck(1, 0, 0, false, false), 2, Label::ToUse,
         true, false, Tap::Equip, "Padrão", false, false, false},
        {"the first deck equipped", MakeDeck(1, 0, 0, false, false), 1, Label::InUse, false, false,
         Tap::AlreadyEquipped, "Padrão", false, false, false},
    };
    for (const auto& c : cases) {
        // Adds the case's description to a failure, since all cases share the same checks.
        SCOPED_TRACE(c.why);
        const auto button = DeckRules::CheckButton(c.deck, c.equipped);
        EXPECT_EQ(button.label, c.label);
        EXPECT_EQ(button.interactable, c.interactable);
        EXPECT_EQ(button.lockShown, c.lock);
        EXPECT_EQ(DeckRules::EquipTap(c.deck, c.equipped), c.tap);
        EXPECT_EQ(DeckRules::AmountText(c.deck), c.amount);
        const auto cell = DeckRules::MakeCell(c.deck);
        EXPECT_EQ(cell.readyMark, c.readyMark);
        EXPECT_EQ(cell.barShown, c.bar);
        EXPECT_EQ(cell.lockShown, c.cellLock);
    }
}

// The texts are written out instead of taken from DeckTexts, so a changed wording fails here.
TEST(DeckRules, LabelsAndToastsNameTheirSide) {
    EXPECT_EQ(DeckRules::LabelText(Label::ToUse), "USAR");
    EXPECT_EQ(DeckRules::LabelText(Label::InUse), "EM USO");
    EXPECT_EQ(DeckRules::LabelText(Label::Unlock), "DESBLOQUEAR");
    EXPECT_EQ(DeckRules::LabelText(Label::Blocked), "BLOQUEADO");
    EXPECT_EQ(DeckRules::TapToast(Tap::AlreadyEquipped, CardSide::Front), "Baralho ja esta equipado!");
    EXPECT_EQ(DeckRules::TapToast(Tap::AlreadyEquipped, CardSide::Back), "Verso ja esta equipado!");
    EXPECT_EQ(DeckRules::TapToast(Tap::NotEnoughPieces, CardSide::Front),
              "Peças insuficientes para desbloquear esse baralho.");
    EXPECT_EQ(DeckRules::TapToast(Tap::NotEnoughPieces, CardSide::Back),
              "Peças insuficientes para desbloquear esse verso.");
    // Taps that are carried out have no toast, and an empty text stands for that.
    EXPECT_TRUE(DeckRules::TapToast(Tap::Equip, CardSide::Front).empty());
    EXPECT_TRUE(DeckRules::TapToast(Tap::Unlock, CardSide::Back).empty());
}

TEST(DeckRules, SuitPagesWrapBothWays) {
    // All four suits are covered: 3 to 0 is the forward wrap and 0 to 3 the backward one.
    const struct { int from, next, previous; } cases[] = {{0, 1, 3}, {1, 2, 0}, {2, 3, 1}, {3, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(DeckRules::NextSuit(c.from), c.next);
        EXPECT_EQ(DeckRules::PreviousSuit(c.from), c.previous);
    }
}

TEST(DeckRules, CardFacePathsAndIds) {
    const struct {
        int deck, number, suit;
        const char* path;
        int id;
    } cases[] = {{3, 5, 2, "Decks/Front/3/5-2", 25},
                 {1, 1, 0, "Decks/Front/1/1-0", 1},
                 {12, 10, 3, "Decks/Front/12/10-3", 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DeckRules::CardFacePath(c.deck, c.number, c.suit), c.path);
        // CardId takes the suit first, while CardFacePath takes the number first. Number 5 of suit
        // 2 tells them apart: the path ends in 5-2 and the id is 2 x 10 + 5 = 25. Swapped
        // arguments would give 52.
        EXPECT_EQ(DeckRules::CardId(c.suit, c.number), c.id);
    }
}

}  // namespace
