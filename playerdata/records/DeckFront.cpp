/*
 * Binds a card-front record to the shared piece-collecting logic. Fields gathers the kind, link,
 * path and live members into a temporary, and the changing methods run on that. The kind selects
 * the front-deck lookup in the catalogue.
 */
#include "playerdata/records/DeckFront.h"

using platform::engine::EnumToInt;

namespace {
const PuzzleKind kKind{"DeckFront", "DeckID", "DeckFront/SetAvaiable saved.",
                       &IRecordCatalogue::FrontDeckToUnlock};
}

std::string DeckFront::Base() const {
    // The path uses the enum's name, as in DeckFront/Deck03/, while DeckID itself is handed over
    // as a number.
    return "DeckFront/" + EnumKey(DeckID) + "/";
}

PuzzleFields DeckFront::Fields() {
    return {kKind, link_, Base(), EnumToInt(DeckID), PuzzleAmount, Unlocked, IsNew};
}

void DeckFront::SetUnlock(bool status) {
    Fields().SetUnlocked(status);
}

void DeckFront::AddPuzzle(std::int32_t _AuxPuzzleAmount) {
    Fields().AddPuzzle(_AuxPuzzleAmount);
}

void DeckFront::SetIsNewDeckFront() {
    Fields().ClearNew();
}

Json DeckFront::ToJson() const {
    return PuzzleJson(kKind, EnumToInt(DeckID), PuzzleAmount, Unlocked, IsNew);
}

DeckFront DeckFront::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    return {r.Enum<FrontCardEnum>("DeckID"), r.Int("PuzzleAmount"), r.Bool("Unlocked"), r.Bool("IsNew")};
}
