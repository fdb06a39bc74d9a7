#pragma once
#include <cstdint>

#include "playerdata/records/PuzzleRecord.h"
#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// One card-back deck (DeckBack/{name}), unlocked by collecting pieces.
class DeckBack {
  public:
    BackCardEnum DeckID{};
    std::int32_t PuzzleAmount = 0;
    bool Unlocked = false;
    bool IsNew = false;

    DeckBack() = default;
    DeckBack(BackCardEnum id, std::int32_t puzzleAmount, bool unlocked, bool isNew)
        : DeckID(id), PuzzleAmount(puzzleAmount), Unlocked(unlocked), IsNew(isNew) {}

    void SetUnlocked(bool status);
    // Pieces up to the catalogue's count; never unlocks. Marked new only with the gate open.
    void AddPuzzle(std::int32_t _AuxPuzzleAmount);
    void SetIsNewDeckBack();

    Json ToJson() const;
    static DeckBack FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    std::string Base() const;
    PuzzleFields Fields();
    RecordLink link_;
};
