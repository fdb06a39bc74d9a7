/*
 * Holds the chosen match settings and sends each change as enum numbers. Every setter updates
 * memory first and stops there when the link cannot write, so the choice still applies locally.
 * The four modes travel in one Send, while the level and the selected level each go alone.
 */
#include "playerdata/records/MainConfig.h"

using platform::engine::EnumToInt;

namespace {
constexpr const char* kLabel = "MainConfig/TrucoModes saved.";
}

void MainConfig::SetModes(::GameMode _gameMode, ::TrucoMode _trucoMode, ::GameRounds _gameRounds,
                          ::TeamMode _teamMode) {
    // Inside the class these names mean the fields, which hide the enum types of the same name;
    // the types therefore need the leading colons.
    GameMode = _gameMode;
    TrucoMode = _trucoMode;
    GameRounds = _gameRounds;
    TeamMode = _teamMode;
    if (!link_.CanWrite()) return;
    // Reads the fields just assigned, so what is sent matches memory.
    link_.Send(kLabel, {{"User/MainConfig/GameMode", EnumToInt(GameMode)},
                        {"User/MainConfig/TrucoMode", EnumToInt(TrucoMode)},
                        {"User/MainConfig/GameRounds", EnumToInt(GameRounds)},
                        {"User/MainConfig/TeamMode", EnumToInt(TeamMode)}});
}

void MainConfig::SetGameLevel(::GameLevel value) {
    GameLevel = value;
    if (!link_.CanWrite()) return;
    link_.Send(kLabel, {{"User/MainConfig/GameLevel", EnumToInt(GameLevel)}});
}

void MainConfig::SetLevelSelected(::LevelSelected value) {
    LevelSelected = value;
    if (!link_.CanWrite()) return;
    link_.Send(kLabel, {{"User/MainConfig/LevelSelected", EnumToInt(LevelSelected)}});
}

Json MainConfig::ToJson() const {
    return {{"TrucoMode", EnumToInt(TrucoMode)}, {"GameMode", EnumToInt(GameMode)},
            {"TeamMode", EnumToInt(TeamMode)},   {"GameRounds", EnumToInt(GameRounds)},
            {"GameLevel", EnumToInt(GameLevel)}, {"LevelSelected", EnumToInt(LevelSelected)}};
}

MainConfig MainConfig::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    // Follows the constructor's order, with the truco mode first, not the order of SetModes.
    return {r.Enum<::TrucoMode>("TrucoMode"), r.Enum<::GameMode>("GameMode"),
            r.Enum<::TeamMode>("TeamMode"),   r.Enum<::GameRounds>("GameRounds"),
            r.Enum<::GameLevel>("GameLevel"), r.Enum<::LevelSelected>("LevelSelected")};
}
