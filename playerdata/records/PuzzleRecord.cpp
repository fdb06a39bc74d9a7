/*
 * Changes one puzzle record through references held by PuzzleFields, then sends the matching
 * leaves under base. Memory changes first and the write follows only when the link can write, so a
 * closed gate still leaves the new amount or flag in memory.
 */
#include "playerdata/records/PuzzleRecord.h"

#include <algorithm>

#include "playerdata/records/Saturate.h"

void PuzzleFields::SetUnlocked(bool status) const {
    unlocked = status;
    if (!link.CanWrite()) return;
    link.Send(std::string(kind.name) + "/SetUnlock saved.", {{base + "Unlocked", unlocked}});
}

void PuzzleFields::AddPuzzle(std::int32_t pieces) const {
    auto* writer = link.writer();
    const std::int32_t toUnlock = writer && writer->services().catalogue
                                      ? ((*writer->services().catalogue).*kind.toUnlock)(static_cast<int>(id))
                                      : 0;
    // With a catalogue count of 10, an amount of 8 and 5 added pieces, the sum 13 is cut to 10.
    amount = std::min(toUnlock, SaturatingAdd(amount, pieces));
    if (!link.CanWrite()) return;
    isNew = true;
    link.Send(kind.addLabel, {{base + "PuzzleAmount", amount},
                              {base + "Unlocked", unlocked},
                              {base + kind.idField, id},
                              {base + "IsNew", true}});
}

void PuzzleFields::ClearNew() const {
    isNew = false;
    if (!link.CanWrite()) return;
    link.Send("", {{base + "IsNew", false}});
}

Json PuzzleJson(const PuzzleKind& kind, long long id, std::int32_t amount, bool unlocked, bool isNew) {
    return {{kind.idField, id}, {"PuzzleAmount", amount}, {"Unlocked", unlocked}, {"IsNew", isNew}};
}
