#include "playerdata/records/DeckBack.h"

#include <algorithm>

#include "playerdata/records/Saturate.h"

using platform::engine::EnumToInt;

std::string DeckBack::Base() const {
    return "DeckBack/" + EnumKey(DeckID) + "/";
}

void DeckBack::SetUnlocked(bool status) {
    Unlocked = status;
    if (!link_.CanWrite()) return;
    link_.Send("DeckBack/SetUnlock saved.", {{Base() + "Unlocked", Unlocked}});
}

void DeckBack::AddPuzzle(std::int32_t _AuxPuzzleAmount) {
    auto* writer = link_.writer();
    const std::int32_t toUnlock = writer && writer->services().catalogue
                                      ? writer->services().catalogue->BackDeckToUnlock(EnumToInt(DeckID))
                                      : 0;
    PuzzleAmount = std::min(toUnlock, SaturatingAdd(PuzzleAmount, _AuxPuzzleAmount));
    if (!link_.CanWrite()) return;
    IsNew = true;
    const std::string base = Base();
    link_.Send("DeckBack/SetAvaiable saved.", {{base + "PuzzleAmount", PuzzleAmount},
                                               {base + "Unlocked", Unlocked},
                                               {base + "DeckID", EnumToInt(DeckID)},
                                               {base + "IsNew", true}});
}

void DeckBack::SetIsNewDeckBack() {
    IsNew = false;
    if (!link_.CanWrite()) return;
    link_.Send("", {{Base() + "IsNew", false}});
}

Json DeckBack::ToJson() const {
    return {{"DeckID", EnumToInt(DeckID)},
            {"PuzzleAmount", PuzzleAmount},
            {"Unlocked", Unlocked},
            {"IsNew", IsNew}};
}

DeckBack DeckBack::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    return {r.Enum<BackCardEnum>("DeckID"), r.Int("PuzzleAmount"), r.Bool("Unlocked"), r.Bool("IsNew")};
}
