/*
 * Reduces a deck to three questions, whether it is equipped, owned and complete, and derives
 * button, tap result and cell marks from the answers. Read brings front and back records into the
 * common Deck form that the other rules take. Nothing is stored between calls, so results are only
 * as fresh as the Deck passed in.
 */
#include "menus/collections/DeckRules.h"

#include <fmt/format.h>

#include "menus/collections/DeckTexts.h"
#include "platform/engine/Enum.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/VNProfileController.h"

namespace DeckRules {

namespace {
// A template because front and back decks have different record and catalogue types with the same
// field names. The values are matched to Deck by position, so reordering its fields means
// reordering this list.
template <class Record, class Data>
Deck Make(int id, const Record& record, const Data& data) {
    return {id,           record.PuzzleAmount, data.ToUnlock, record.Unlocked,
            record.IsNew, data.Name,           data.Image,    data.PuzzleIcon};
}
}  // namespace

Deck Read(VNProfileController& profile, const Catalogue& catalogue, CardSide side, int id) {
    if (side == CardSide::Front) {
        const auto deck = static_cast<FrontCardEnum>(id);
        return Make(id, profile.GetDeckFront(deck), catalogue.frontDeckService.GetValue(deck));
    }
    const auto deck = static_cast<BackCardEnum>(id);
    return Make(id, profile.GetDeckBack(deck), catalogue.backDeckService.GetValue(deck));
}

int DeckCount(const Catalogue& catalogue, CardSide side) {
    return side == CardSide::Front ? catalogue.frontDeckService.GetCount()
                                   : catalogue.backDeckService.GetCount();
}

int Equipped(VNProfileController& profile, CardSide side) {
    auto* user = profile.User();
    if (!user) return 0;
    const auto& prefs = user->PreferencesData;
    return side == CardSide::Front ? platform::engine::EnumToInt(prefs.FrontDeckEquiped)
                                   : platform::engine::EnumToInt(prefs.VerseDeckEquiped);
}

// The equipped test comes first, so an equipped deck reads as in use even if its record is locked.
// Otherwise a locked deck with 5 of 8 pieces is blocked, and one with 8 of 8 can be unlocked.
Button CheckButton(const Deck& deck, int equipped) {
    if (deck.id == equipped) return {Label::InUse, false, false};
    if (!deck.Owned())
        return deck.Complete() ? Button{Label::Unlock, true, true} : Button{Label::Blocked, false, true};
    return {Label::ToUse, true, false};
}

std::string_view LabelText(Label label) {
    switch (label) {
        case Label::ToUse:
            return DeckTexts::kToUse;
        case Label::InUse:
            return DeckTexts::kInUse;
        case Label::Unlock:
            return DeckTexts::kUnlock;
        case Label::Blocked:
            return DeckTexts::kBlocked;
    }
    // Reached only by a value outside the enum.
    return DeckTexts::kToUse;
}

// Tests in the same order as CheckButton. Change both together, or the button will promise
// something the tap does not do.
Tap EquipTap(const Deck& deck, int equipped) {
    if (deck.id == equipped) return Tap::AlreadyEquipped;
    if (deck.Owned()) return Tap::Equip;
    return deck.Complete() ? Tap::Unlock : Tap::NotEnoughPieces;
}

std::string_view TapToast(Tap tap, CardSide side) {
    const bool front = side == CardSide::Front;
    if (tap == Tap::AlreadyEquipped) return front ? DeckTexts::kDeckEquiped : DeckTexts::kVerseEquiped;
    if (tap == Tap::NotEnoughPieces)
        return front ? DeckTexts::kNoPuzzlesToUnlockDeck : DeckTexts::kNoPuzzlesToUnlock;
    return {};
}

std::string AmountText(const Deck& deck) {
    if (deck.id == kFirstDeck) return std::string(DeckTexts::kStandard);
    return fmt::format("{0}/{1}", deck.pieces, deck.toUnlock);
}

Cell MakeCell(const Deck& deck) {
    Cell cell;
    cell.readyMark = deck.Complete() && deck.isNew;
    // The bar disappears only when the pieces are complete and the deck is no longer new. At 5/8
    // it shows, at 8/8 and new it shows beside the ready mark, and at 8/8 and seen it is hidden.
    cell.barShown = !(deck.Complete() && !deck.isNew);
    cell.lockShown = !deck.Owned();
    cell.pieceText = fmt::format("{0}/{1}", deck.pieces, deck.toUnlock);
    return cell;
}

// Walks the existing records instead of calling Read, so counting creates none. A missing list
// adds nothing.
int CountUnlockable(VNProfileController& profile, const Catalogue& catalogue) {
    int count = 0;
    if (auto* fronts = profile.DeckFront())
        for (const auto& d : *fronts)
            if (d.IsNew && d.PuzzleAmount >= catalogue.frontDeckService.GetValue(d.DeckID).ToUnlock) ++count;
    if (auto* backs = profile.DeckBack())
        for (const auto& d : *backs)
            if (d.IsNew && d.PuzzleAmount >= catalogue.backDeckService.GetValue(d.DeckID).ToUnlock) ++count;
    return count;
}

int NextSuit(int suit) {
    return suit + 1 >= kSuits ? 0 : suit + 1;
}

int PreviousSuit(int suit) {
    return suit - 1 < 0 ? kSuits - 1 : suit - 1;
}

std::string CardFacePath(int deck, int number, int suit) {
    return fmt::format("Decks/Front/{0}/{1}-{2}", deck, number, suit);
}

// With numbers 1 to 10 the ids do not collide: suit 0 number 10 is 10, suit 1 number 1 is 11.
int CardId(int suit, int number) {
    return suit * 10 + number;
}

}  // namespace DeckRules
