/*
 * Stores named flags and counters as lists searched by key, creating an entry with its default on
 * first lookup. The setters go through those lookups, so memory changes before any gate check;
 * then the change is sent, or for a few flags kept as a local preference. Loading can leave two
 * entries with one key, and both lookup and saving let the first win.
 */
#include "playerdata/records/GameUtils.h"

using platform::engine::EnumToInt;

::UtilsBool& GameUtils::GetUtilsBool(GameUtilsBool key) {
    for (auto& entry : UtilsBool)
        if (entry.GameUtilsBool == key) return entry;
    // Appending to a deque leaves references to its other elements valid, so a caller may hold one
    // entry while a lookup creates another.
    return UtilsBool.emplace_back(key, key == GameUtilsBool::HaveDailyReward);
}

::UtilsInt& GameUtils::GetUtilsInt(GameUtilsInt key) {
    for (auto& entry : UtilsInt)
        if (entry.GameUtilsInt == key) return entry;
    return UtilsInt.emplace_back(key, key == GameUtilsInt::WheelReward ? 4 : 0);
}

void GameUtils::SetBoolValue(GameUtilsBool _enum, bool _value) {
    GetUtilsBool(_enum).Value = _value;
    if (!link_.CanWrite()) {
        const bool kept =
            _enum == GameUtilsBool::CanChangeName || _enum == GameUtilsBool::TutorialPaulistaClean ||
            _enum == GameUtilsBool::TutorialPaulistaDirty || _enum == GameUtilsBool::TutorialMineiro;
        // KeepsFallbacks() must be true only with a writer attached, because writer() is
        // dereferenced right after it. The flag is kept as 1 or 0; other flags change in memory
        // alone.
        if (kept && link_.KeepsFallbacks()) link_.writer()->KeepPref(EnumKey(_enum), _value ? 1 : 0);
        return;
    }
    const std::string base = "GameUtils/UtilsBool/" + EnumKey(_enum) + "/";
    link_.Send("", {{base + "GameUtilsBool", EnumToInt(_enum)}, {base + "Value", _value}});
}

void GameUtils::SetIntValues(GameUtilsInt _enum, std::int32_t _value) {
    GetUtilsInt(_enum).Value = _value;
    // Stands before the gate check so that the season holder follows even when nothing can be
    // sent.
    if (_enum == GameUtilsInt::CurrentSeason && link_.writer() && link_.writer()->services().season)
        link_.writer()->services().season->SetSeasonID(_value);
    if (!link_.CanWrite()) return;
    const std::string base = "GameUtils/UtilsInt/" + EnumKey(_enum) + "/";
    link_.Send("", {{base + "GameUtilsInt", EnumToInt(_enum)}, {base + "Value", _value}});
}

Json GameUtils::ToJson() const {
    Json ints = Json::object(), bools = Json::object();
    for (auto& e : UtilsInt) {
        auto key = EnumKey(e.GameUtilsInt);
        // Keeps the first of two entries with one key: DaySaved 3 followed by DaySaved 8 saves 3,
        // the value GetUtilsInt finds.
        if (!ints.contains(key))
            ints[key] = {{"GameUtilsInt", EnumToInt(e.GameUtilsInt)}, {"Value", e.Value}};
    }
    for (auto& e : UtilsBool) {
        auto key = EnumKey(e.GameUtilsBool);
        if (!bools.contains(key))
            bools[key] = {{"GameUtilsBool", EnumToInt(e.GameUtilsBool)}, {"Value", e.Value}};
    }
    Json out = Json::object();
    if (!ints.empty()) out["UtilsInt"] = std::move(ints);
    if (!bools.empty()) out["UtilsBool"] = std::move(bools);
    return out;
}

GameUtils GameUtils::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    GameUtils out;
    r.Children("UtilsInt", [&](const std::string&, const Json& child) {
        RecordReader c(child, damaged);
        // The key is read from the child's own field and the node's name is ignored, so duplicates
        // can enter here.
        out.UtilsInt.emplace_back(c.Enum<::GameUtilsInt>("GameUtilsInt"), c.Int("Value"));
    });
    r.Children("UtilsBool", [&](const std::string&, const Json& child) {
        RecordReader c(child, damaged);
        out.UtilsBool.emplace_back(c.Enum<::GameUtilsBool>("GameUtilsBool"), c.Bool("Value"));
    });
    return out;
}
