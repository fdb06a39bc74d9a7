/*
 * Binds a card-back record to the shared piece-collecting logic. Each change builds a temporary
 * PuzzleFields over the record's own members and link, and calls one operation on it. Saving and
 * loading use the same field names, so both must change together.
 */
#include "playerdata/records/DeckBack.h"

using platform::engine::EnumToInt;

namespace {
const PuzzleKind kKind{"DeckBack", "DeckID", "DeckBack/SetAvaiable saved.",
                       &IRecordCatalogue::BackDeckToUnlock};
}

std::string DeckBack::Base() const {
    return "DeckBack/" + EnumKey(DeckID) + "/";
}

PuzzleFields DeckBack::Fields() {
    // Unlocked and IsNew are adjacent bools, so swapping them would compile unnoticed.
    return {kKind, link_, Base(), EnumToInt(DeckID), PuzzleAmount, Unlocked, IsNew};
}

void DeckBack::SetUnlocked(bool status) {
    Fields().SetUnlocked(status);
}

void DeckBack::AddPuzzle(std::int32_t _AuxPuzzleAmount) {
    Fields().AddPuzzle(_AuxPuzzleAmount);
}

void DeckBack::SetIsNewDeckBack() {
    Fields().ClearNew();
}

Json DeckBack::ToJson() const {
    return PuzzleJson(kKind, EnumToInt(DeckID), PuzzleAmount, Unlocked, IsNew);
}

DeckBack DeckBack::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    // The identity comes from the DeckID field, not from the node's name.
    return {r.Enum<BackCardEnum>("DeckID"), r.Int("PuzzleAmount"), r.Bool("Unlocked"), r.Bool("IsNew")};
}
