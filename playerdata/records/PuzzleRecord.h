#pragma once
#include <cstdint>
#include <string>

#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// What tells apart the records unlocked by collecting pieces (the decks, the table levels): their
// writes are otherwise the same.
struct PuzzleKind {
    const char* name;  // the first part of the path and of the labels
    const char* idField;
    const char* addLabel;  // the label of the write of added pieces
    int (IRecordCatalogue::*toUnlock)(int) const;
};

// The fields every such record has, and the writes over them.
struct PuzzleFields {
    const PuzzleKind& kind;
    const RecordLink& link;
    std::string base;
    long long id;
    std::int32_t& amount;
    bool& unlocked;
    bool& isNew;

    void SetUnlocked(bool status) const;
    // Pieces up to the catalogue's count; never unlocks. Marked new only with the gate open.
    void AddPuzzle(std::int32_t pieces) const;
    void ClearNew() const;
};

Json PuzzleJson(const PuzzleKind& kind, long long id, std::int32_t amount, bool unlocked, bool isNew);
