#include "playerdata/records/GameLevels.h"

#include <algorithm>

#include "playerdata/records/Saturate.h"

using platform::engine::EnumToInt;

std::string GameLevels::Base() const {
    return "GameLevels/" + DecimalKey(EnumToInt(LevelID)) + "/";
}

void GameLevels::SetUnlock(bool status) {
    Unlocked = status;
    if (!link_.CanWrite()) return;
    link_.Send("GameLevels/SetUnlock saved.", {{Base() + "Unlocked", Unlocked}});
}

void GameLevels::AddPuzzle(std::int32_t _AuxPuzzleAmount) {
    auto* writer = link_.writer();
    const std::int32_t toUnlock =
        writer && writer->services().catalogue
            ? writer->services().catalogue->GameLevelPuzzleToUnlock(EnumToInt(LevelID))
            : 0;
    PuzzleAmount = std::min(toUnlock, SaturatingAdd(PuzzleAmount, _AuxPuzzleAmount));
    if (!link_.CanWrite()) return;
    IsNew = true;
    const std::string base = Base();
    link_.Send("GameLevels/AddPuzzle saved.", {{base + "PuzzleAmount", PuzzleAmount},
                                               {base + "Unlocked", Unlocked},
                                               {base + "LevelID", EnumToInt(LevelID)},
                                               {base + "IsNew", true}});
}

void GameLevels::SetIsNewGameLevel() {
    IsNew = false;
    if (!link_.CanWrite()) return;
    link_.Send("", {{Base() + "IsNew", false}});
}

Json GameLevels::ToJson() const {
    return {{"LevelID", EnumToInt(LevelID)},
            {"PuzzleAmount", PuzzleAmount},
            {"Unlocked", Unlocked},
            {"IsNew", IsNew}};
}

GameLevels GameLevels::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    return {r.Enum<GameLevel>("LevelID"), r.Int("PuzzleAmount"), r.Bool("Unlocked"), r.Bool("IsNew")};
}
