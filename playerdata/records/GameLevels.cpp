/*
 * Binds a table-level record to the shared piece-collecting logic. The changing methods go through
 * a temporary PuzzleFields built over this record's members, while PuzzleJson and RecordReader
 * handle saving and loading. The kind supplies the field names, label and catalogue lookup.
 */
#include "playerdata/records/GameLevels.h"

using platform::engine::EnumToInt;

namespace {
const PuzzleKind kKind{"GameLevels", "LevelID", "GameLevels/AddPuzzle saved.",
                       &IRecordCatalogue::GameLevelPuzzleToUnlock};
}

std::string GameLevels::Base() const {
    // Levels are keyed by number, so MOON lives under GameLevels/21/, whereas decks use the enum's
    // name.
    return "GameLevels/" + DecimalKey(EnumToInt(LevelID)) + "/";
}

PuzzleFields GameLevels::Fields() {
    return {kKind, link_, Base(), EnumToInt(LevelID), PuzzleAmount, Unlocked, IsNew};
}

void GameLevels::SetUnlock(bool status) {
    Fields().SetUnlocked(status);
}

void GameLevels::AddPuzzle(std::int32_t _AuxPuzzleAmount) {
    Fields().AddPuzzle(_AuxPuzzleAmount);
}

void GameLevels::SetIsNewGameLevel() {
    Fields().ClearNew();
}

Json GameLevels::ToJson() const {
    return PuzzleJson(kKind, EnumToInt(LevelID), PuzzleAmount, Unlocked, IsNew);
}

GameLevels GameLevels::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    return {r.Enum<GameLevel>("LevelID"), r.Int("PuzzleAmount"), r.Bool("Unlocked"), r.Bool("IsNew")};
}
