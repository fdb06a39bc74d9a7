#pragma once
#include <cstdint>

#include "playerdata/records/PuzzleRecord.h"
#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// One table level (GameLevels/{LevelID}), unlocked by collecting pieces.
class GameLevels {
  public:
    GameLevel LevelID{};
    std::int32_t PuzzleAmount = 0;
    bool Unlocked = false;
    bool IsNew = false;

    GameLevels() = default;
    GameLevels(GameLevel id, std::int32_t puzzleAmount, bool unlocked, bool isNew)
        : LevelID(id), PuzzleAmount(puzzleAmount), Unlocked(unlocked), IsNew(isNew) {}

    void SetUnlock(bool status);
    // Pieces up to the catalogue's count; never unlocks. Marked new only with the gate open.
    void AddPuzzle(std::int32_t _AuxPuzzleAmount);
    void SetIsNewGameLevel();

    Json ToJson() const;
    static GameLevels FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    std::string Base() const;
    PuzzleFields Fields();
    RecordLink link_;
};
