#include "playerdata/records/DeckFront.h"

#include <algorithm>

#include "playerdata/records/Saturate.h"

using platform::engine::EnumToInt;

std::string DeckFront::Base() const {
    return "DeckFront/" + EnumKey(DeckID) + "/";
}

void DeckFront::SetUnlock(bool status) {
    Unlocked = status;
    if (!link_.CanWrite()) return;
    link_.Send("DeckFront/SetUnlock saved.", {{Base() + "Unlocked", Unlocked}});
}

void DeckFront::AddPuzzle(std::int32_t _AuxPuzzleAmount) {
    auto* writer = link_.writer();
    const std::int32_t toUnlock = writer && writer->services().catalogue
                                      ? writer->services().catalogue->FrontDeckToUnlock(EnumToInt(DeckID))
                                      : 0;
    PuzzleAmount = std::min(toUnlock, SaturatingAdd(PuzzleAmount, _AuxPuzzleAmount));
    if (!link_.CanWrite()) return;
    IsNew = true;
    const std::string base = Base();
    link_.Send("DeckFront/SetAvaiable saved.", {{base + "PuzzleAmount", PuzzleAmount},
                                                {base + "Unlocked", Unlocked},
                                                {base + "DeckID", EnumToInt(DeckID)},
                                                {base + "IsNew", true}});
}

void DeckFront::SetIsNewDeckFront() {
    IsNew = false;
    if (!link_.CanWrite()) return;
    link_.Send("", {{Base() + "IsNew", false}});
}

Json DeckFront::ToJson() const {
    return {{"DeckID", EnumToInt(DeckID)},
            {"PuzzleAmount", PuzzleAmount},
            {"Unlocked", Unlocked},
            {"IsNew", IsNew}};
}

DeckFront DeckFront::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    return {r.Enum<FrontCardEnum>("DeckID"), r.Int("PuzzleAmount"), r.Bool("Unlocked"), r.Bool("IsNew")};
}
