#pragma once
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "match/rules/MatchEnums.h"
#include "platform/engine/Math.h"

namespace Varnel::Games {

// One object of a scenery: where it sits, what it draws, what animates it and which ambience
// behaviour drives it, with its children in order (the behaviour's lists are its children).
struct SceneryObject {
    std::string name;
    platform::engine::Vector3 position{0, 0, 0};
    float scale = 1;
    std::string sprite;
    std::vector<std::string> sprites;
    int order = 0;
    bool active = true;
    std::string animator;
    std::string sound;
    std::optional<platform::engine::Vector2> tap;
    std::optional<std::string> text;
    std::string behaviour;
    std::map<std::string, float> values;
    std::vector<SceneryObject> children;

    float Value(const std::string& key, float fallback) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
};

// The scenery of one level as data: the backdrop picture, the lamps the lighting switches, one turn
// marker per table position and the living props.
class SceneryDescription {
  public:
    static constexpr int kTurns = 4;

    GameLevel level = GameLevel::NONE;
    std::string backdrop;
    std::vector<SceneryObject> lights;
    std::vector<platform::engine::Vector3> turns;
    std::vector<SceneryObject> objects;

    // The description in `data`, or none with `error` naming the first field that is wrong.
    static std::optional<SceneryDescription> Parse(const nlohmann::json& data, std::string& error);
    // A scenery that needs no file: the bar's backdrop and the four turn markers.
    static SceneryDescription Default();
};

}  // namespace Varnel::Games
