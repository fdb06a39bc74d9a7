#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "playerdata/records/RecordEnums.h"

struct Catalogue;
class VNProfileController;

// What the decks screen shows and does for one deck, as pure functions of its record and catalogue
// entry, so both tabs share one set of rules.
namespace DeckRules {

// The first deck of each kind is always owned.
inline constexpr int kFirstDeck = 1;
inline constexpr int kSuits = 4;
inline constexpr int kCardNumbers = 10;

// One deck of one side, read from the player's record and the catalogue.
struct Deck {
    int id = 0;
    std::int32_t pieces = 0;
    std::int32_t toUnlock = 0;
    bool unlocked = false;
    bool isNew = false;
    std::string name, image, puzzleIcon;

    bool Owned() const { return unlocked || id == kFirstDeck; }
    bool Complete() const { return pieces >= toUnlock; }
};

// Reads deck `id` of `side`; a missing record is created locked without pieces (in memory only)
// and a deck the catalogue lacks takes its placeholder.
Deck Read(VNProfileController& profile, const Catalogue& catalogue, CardSide side, int id);
int DeckCount(const Catalogue& catalogue, CardSide side);
// The equipped deck of `side` (0 without a user record).
int Equipped(VNProfileController& profile, CardSide side);

enum class Label { ToUse, InUse, Unlock, Blocked };
struct Button {
    Label label = Label::ToUse;
    bool interactable = true;
    bool lockShown = false;
};
Button CheckButton(const Deck& deck, int equipped);
std::string_view LabelText(Label label);

// What a tap on the equip button does.
enum class Tap { AlreadyEquipped, Equip, NotEnoughPieces, Unlock };
Tap EquipTap(const Deck& deck, int equipped);
// The toast of a refused tap (empty for the others).
std::string_view TapToast(Tap tap, CardSide side);

// "Padrão" for the first deck, else pieces "/" the pieces that unlock it.
std::string AmountText(const Deck& deck);

struct Cell {
    bool readyMark = false;
    bool barShown = true;
    bool lockShown = false;
    std::string pieceText;
};
Cell MakeCell(const Deck& deck);

// Decks of both sides whose pieces are complete and still marked new.
int CountUnlockable(VNProfileController& profile, const Catalogue& catalogue);

// Suit pages wrap 3 -> 0 and 0 -> 3.
int NextSuit(int suit);
int PreviousSuit(int suit);
// "Decks/Front/{deck}/{number}-{suit}".
std::string CardFacePath(int deck, int number, int suit);
// suit x 10 + number.
int CardId(int suit, int number);

}  // namespace DeckRules
