/*
 * Turns a scenery's JSON into a SceneryDescription and refuses it at the first wrong field. Parse
 * checks level, backdrop and turns, which are required, then has Reader walk the optional lamps
 * and props depth first. One Reader serves one parse: it holds the caller's error text and an
 * object count shared by both lists. A failed check goes through Fail, and its false travels up
 * the nested calls until Parse returns no value and drops the half-filled description. Keys the
 * code does not look for are ignored.
 */
#include "table/level/SceneryDescription.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Enum.h"

namespace Varnel::Games {

namespace {

using nlohmann::json;
using platform::engine::Vector3;

// A scenery never needs more; a deeper or larger file is refused rather than built.
constexpr int kMaxDepth = 6;
// Counts lamps, props and all their children together: the 400th object is accepted, the 401st
// refused.
constexpr std::size_t kMaxObjects = 400;
// Limits positions, tap sizes and scales to 100. Plain numbers, such as those in "values", may go
// a hundred times further, to 10000 either way.
constexpr float kMaxCoordinate = 100;

// The reading methods share one contract: true means the field was taken or, where it is optional,
// is absent; false means `error` is set. After false the output may be partly filled and must not
// be used. Success leaves `error` as it was.
struct Reader {
    std::string& error;
    std::size_t objects = 0;

    // Returns false so that a check can report and give up in one statement. `where` grows with
    // the nesting, giving messages like "objects[2].children[0].scale: scale out of range".
    bool Fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }

    bool Number(const json& v, const std::string& where, float& out) {
        if (!v.is_number()) return Fail(where, "expected a number");
        double d = v.get<double>();
        // Written as a negated "inside the range" so that NaN, for which both comparisons are
        // false, is refused too. The test comes before the cast because a double too large for a
        // float must not be converted.
        if (!(d >= -kMaxCoordinate * 100 && d <= kMaxCoordinate * 100))
            return Fail(where, "number out of range");
        out = static_cast<float>(d);
        return true;
    }

    bool Point(const json& v, const std::string& where, Vector3& out) {
        if (!v.is_array() || v.size() < 2 || v.size() > 3) return Fail(where, "expected [x, y] or [x, y, z]");
        // The zeros supply a missing z: [1.5, -2] gives (1.5, -2, 0).
        float c[3] = {0, 0, 0};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!Number(v[i], where, c[i])) return false;
            if (c[i] < -kMaxCoordinate || c[i] > kMaxCoordinate)
                return Fail(where, "coordinate out of range");
        }
        out = {c[0], c[1], c[2]};
        return true;
    }

    bool Text(const json& o, const char* key, const std::string& where, std::string& out) {
        // An absent key keeps the field's default, but a key that is present with null is refused
        // as not being a text.
        if (!o.contains(key)) return true;
        if (!o[key].is_string()) return Fail(where + "." + key, "expected a text");
        out = o[key].get<std::string>();
        return true;
    }

    bool Object(const json& o, const std::string& where, int depth, SceneryObject& out) {
        if (!o.is_object()) return Fail(where, "expected an object");
        // Objects in the top lists have depth 1, so five generations of children fit below them
        // and a seventh level is refused. Testing this before the children are read also bounds
        // the recursion.
        if (depth > kMaxDepth) return Fail(where, "objects nested too deeply");
        if (++objects > kMaxObjects) return Fail(where, "too many objects");
        if (!o.contains("name") || !o["name"].is_string() || o["name"].get<std::string>().empty())
            return Fail(where + ".name", "expected a name");
        out.name = o["name"].get<std::string>();
        if (o.contains("position") && !Point(o["position"], where + ".position", out.position)) return false;
        if (o.contains("scale")) {
            if (!Number(o["scale"], where + ".scale", out.scale)) return false;
            if (out.scale <= 0 || out.scale > kMaxCoordinate)
                return Fail(where + ".scale", "scale out of range");
        }
        if (!Text(o, "sprite", where, out.sprite) || !Text(o, "animator", where, out.animator) ||
            !Text(o, "sound", where, out.sound) || !Text(o, "behaviour", where, out.behaviour))
            return false;
        if (o.contains("sprites")) {
            if (!o["sprites"].is_array()) return Fail(where + ".sprites", "expected a list of texts");
            for (auto& s : o["sprites"]) {
                if (!s.is_string()) return Fail(where + ".sprites", "expected a list of texts");
                out.sprites.push_back(s.get<std::string>());
            }
        }
        if (o.contains("order")) {
            if (!o["order"].is_number_integer()) return Fail(where + ".order", "expected a whole number");
            out.order = o["order"].get<int>();
            if (out.order < -1000 || out.order > 1000) return Fail(where + ".order", "order out of range");
        }
        if (o.contains("active")) {
            if (!o["active"].is_boolean()) return Fail(where + ".active", "expected true or false");
            out.active = o["active"].get<bool>();
        }
        if (o.contains("tap")) {
            Vector3 size;
            // Borrows Point for its checks, so each side is at most 100. A third number is
            // accepted but dropped: [2, 3, 9] gives a 2 by 3 area.
            if (!Point(o["tap"], where + ".tap", size)) return false;
            if (size.x <= 0 || size.y <= 0) return Fail(where + ".tap", "expected a positive size");
            out.tap = platform::engine::Vector2{size.x, size.y};
        }
        if (o.contains("text")) {
            if (!o["text"].is_string()) return Fail(where + ".text", "expected a text");
            // Held as an optional, so a text that is given but empty stays distinct from no text
            // at all.
            out.text = o["text"].get<std::string>();
        }
        if (o.contains("values")) {
            if (!o["values"].is_object()) return Fail(where + ".values", "expected named numbers");
            // Names are not checked here; a behaviour reads its numbers through Value, which falls
            // back when a name is missing.
            for (auto& [key, value] : o["values"].items()) {
                float f = 0;
                if (!Number(value, where + ".values." + key, f)) return false;
                out.values[key] = f;
            }
        }
        if (o.contains("children")) {
            if (!o["children"].is_array()) return Fail(where + ".children", "expected a list");
            for (std::size_t i = 0; i < o["children"].size(); ++i) {
                SceneryObject child;
                // The child's path extends the parent's, and the object count carries on through
                // the same Reader. Children keep their order from the file, because behaviours
                // take their lists from it.
                if (!Object(o["children"][i], where + ".children[" + std::to_string(i) + "]", depth + 1,
                            child))
                    return false;
                out.children.push_back(std::move(child));
            }
        }
        return true;
    }

    bool Objects(const json& data, const char* key, std::vector<SceneryObject>& out) {
        if (!data.contains(key)) return true;
        if (!data[key].is_array()) return Fail(key, "expected a list");
        for (std::size_t i = 0; i < data[key].size(); ++i) {
            SceneryObject o;
            if (!Object(data[key][i], std::string(key) + "[" + std::to_string(i) + "]", 1, o)) return false;
            out.push_back(std::move(o));
        }
        return true;
    }
};

}  // namespace

std::optional<SceneryDescription> SceneryDescription::Parse(const json& data, std::string& error) {
    Reader r{error};
    SceneryDescription d;
    if (!data.is_object()) {
        r.Fail("scenery", "expected an object");
        return std::nullopt;
    }
    if (!data.contains("level") || !data["level"].is_string()) {
        r.Fail("level", "expected the level's name");
        return std::nullopt;
    }
    auto level = platform::engine::EnumFromName<GameLevel>(data["level"].get<std::string>());
    // NONE has to be refused separately, since it is a real enum value that the name lookup can
    // return.
    if (!level || *level == GameLevel::NONE) {
        r.Fail("level", "unknown level '" + data["level"].get<std::string>() + "'");
        return std::nullopt;
    }
    d.level = *level;
    if (!data.contains("backdrop") || !data["backdrop"].is_string() ||
        data["backdrop"].get<std::string>().empty()) {
        r.Fail("backdrop", "expected the backdrop's picture");
        return std::nullopt;
    }
    d.backdrop = data["backdrop"].get<std::string>();
    if (!data.contains("turns") || !data["turns"].is_array() || data["turns"].size() != kTurns) {
        r.Fail("turns", "expected one marker per table position (4)");
        return std::nullopt;
    }
    // The array was checked to hold exactly kTurns entries, so the index is in range. Order
    // matters: entry i is the marker of table position i.
    for (std::size_t i = 0; i < kTurns; ++i) {
        Vector3 p;
        if (!r.Point(data["turns"][i], "turns[" + std::to_string(i) + "]", p)) return std::nullopt;
        d.turns.push_back(p);
    }
    // Lamps are read first, so a bad lamp is reported before a bad prop, and they use up the
    // shared limit: 150 lamp objects leave room for 250 among the props.
    if (!r.Objects(data, "lights", d.lights) || !r.Objects(data, "objects", d.objects)) return std::nullopt;
    return d;
}

// Bypasses Parse, so edits here must keep its rules by hand: a level other than NONE, a backdrop
// and exactly four turns. The markers run bottom, right, top, left.
SceneryDescription SceneryDescription::Default() {
    SceneryDescription d;
    d.level = GameLevel::BAR;
    d.backdrop = "Levels/level-bar";
    d.turns = {{0, -5.2f, 0}, {4.1f, 0.4f, 0}, {0, 6.0f, 0}, {-4.1f, 0.4f, 0}};
    return d;
}

}  // namespace Varnel::Games
