/*
 * Turns JSON into clips and puts objects in the pose a clip has at a given time. Parsing checks
 * the data and sorts it: keys by time, curves by object path, events by time. The sampling side
 * leans on that order, since Evaluate searches the keys by halves and Apply handles neighbouring
 * curves of one object together. Apply first maps its time into the clip, then finds each target
 * below the root and writes only what the curves drive. Events are stored with the clip but play
 * no part in posing.
 */
#include "platform/anim/Clip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/anim/ColorAccess.h"

namespace platform::anim {

using engine::GameObject;
using nlohmann::json;

// Needs keys in time order. For keys (0, 0), (0.5, 1.2) and (1, 1), time 0.75 falls halfway
// between the last two and gives 1.1. Without keys the value is 0.
float Curve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than `time`. The two returns above rule out both ends, so `next`
    // is a real key and has one before it. Where two inner keys share a time, `prev` is the later
    // one, which makes a clean step.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    auto prev = next - 1;
    float span = next->time - prev->time;
    if (span <= 0) return next->value;
    float f = (time - prev->time) / span;
    return prev->value + (next->value - prev->value) * f;
}

// For a looping clip of length 2, elapsed 5 gives 1 and -0.5 gives 1.5, as fmod keeps the sign of
// its first argument. Exactly one length wraps to 0, so a loop shows its first pose there, not its
// last. The zero-length case returns early because fmod by zero is not a number.
float Clip::LocalTime(float elapsed) const {
    if (length <= 0) return 0;
    if (loop) {
        float t = std::fmod(elapsed, length);
        return t < 0 ? t + length : t;
    }
    return std::clamp(elapsed, 0.0f, length);
}

// Walks down one name at a time: "Head/Mouth" looks up Head, then Mouth below it. Empty names are
// skipped, so a leading or doubled slash changes nothing. The walk ends with null at the first
// child not found.
GameObject* FindPath(GameObject& root, const std::string& path) {
    GameObject* at = &root;
    size_t start = 0;
    while (at && start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) at = at->FindChild(path.substr(start, slash - start));
        start = slash + 1;
    }
    return at;
}

namespace {

// Relies on the colour channels coming last in Channel.
bool IsColor(Channel c) {
    return c >= Channel::ColorR;
}

void SetComponent(engine::Vector3& v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

}  // namespace

// Starts from the object's current values, so a component without a curve keeps what it had. If
// two curves of a group drive the same channel, the later one wins.
void Clip::Apply(GameObject& root, float time) const {
    float t = LocalTime(time);
    // Curves of one object and one property are usually adjacent; group writes per object so the
    // colour is read and written once.
    size_t i = 0;
    while (i < curves.size()) {
        const std::string& path = curves[i].path;
        size_t end = i;
        while (end < curves.size() && curves[end].path == path) ++end;
        // A missing object skips its whole group, and `i` still moves on to `end`.
        if (GameObject* target = FindPath(root, path)) {
            auto& tr = target->transform();
            auto pos = tr.localPosition();
            auto rot = tr.localEulerAngles();
            auto scale = tr.localScale();
            bool moved = false, rotated = false, scaled = false, coloured = false;
            std::optional<engine::Color> color;
            for (size_t k = i; k < end; ++k) {
                const Curve& c = curves[k];
                float v = c.Evaluate(t);
                // The ranges follow the order of Channel: 0 to 2 position, 3 to 5 rotation, 6 to 8
                // scale, then colour. RotationZ is 5, so its axis is 5 - 3 = 2. Reordering the
                // enum would send values to the wrong component.
                int index = static_cast<int>(c.channel);
                if (index <= 2) {
                    SetComponent(pos, index, v);
                    moved = true;
                } else if (index <= 5) {
                    SetComponent(rot, index - 3, v);
                    rotated = true;
                } else if (index <= 8) {
                    SetComponent(scale, index - 6, v);
                    scaled = true;
                } else if (IsColor(c.channel)) {
                    // Read once, at the first colour curve of the group, and written back once
                    // below. White stands in when the object reports no colour.
                    if (!color) color = GetColor(*target).value_or(engine::Color::White());
                    float* ch[] = {&color->r, &color->g, &color->b, &color->a};
                    *ch[index - static_cast<int>(Channel::ColorR)] = v;
                    coloured = true;
                }
            }
            if (moved) tr.setLocalPosition(pos);
            if (rotated) tr.setLocalEulerAngles(rot);
            if (scaled) tr.setLocalScale(scale);
            if (coloured) SetColor(*target, *color);
        }
        i = end;
    }
}

namespace {

// Links a property name in the file to its first channel and the number of values a key may hold.
// Value n of a key goes to channel `first` + n, so "position" with two values drives x and y and
// leaves z alone.
struct PropertyInfo {
    const char* name;
    Channel first;
    int minCount;
    int maxCount;
};

const PropertyInfo kProperties[] = {
    {"position", Channel::PositionX, 2, 3},   {"rotation", Channel::RotationX, 2, 3},
    {"scale", Channel::ScaleX, 2, 3},         {"color", Channel::ColorR, 3, 4},
    {"position.x", Channel::PositionX, 1, 1}, {"position.y", Channel::PositionY, 1, 1},
    {"position.z", Channel::PositionZ, 1, 1}, {"rotation.x", Channel::RotationX, 1, 1},
    {"rotation.y", Channel::RotationY, 1, 1}, {"rotation.z", Channel::RotationZ, 1, 1},
    {"scale.x", Channel::ScaleX, 1, 1},       {"scale.y", Channel::ScaleY, 1, 1},
    {"scale.z", Channel::ScaleZ, 1, 1},       {"color.r", Channel::ColorR, 1, 1},
    {"color.g", Channel::ColorG, 1, 1},       {"color.b", Channel::ColorB, 1, 1},
    {"color.a", Channel::ColorA, 1, 1},       {"alpha", Channel::ColorA, 1, 1},
};

// Checks the type before reading, so the error names the offending value.
float Number(const json& j, const std::string& what) {
    if (!j.is_number()) throw AnimDataError(what + " is not a number");
    double v = j.get<double>();
    if (!std::isfinite(v)) throw AnimDataError(what + " is not finite");
    return static_cast<float>(v);
}

// A bare number counts as one value, so it suits "alpha" but is refused for "scale", which needs
// at least two.
std::vector<float> Values(const json& j, const PropertyInfo& p, const std::string& what) {
    std::vector<float> out;
    if (j.is_number()) {
        out.push_back(Number(j, what));
    } else if (j.is_array()) {
        for (auto& e : j) out.push_back(Number(e, what));
    } else {
        throw AnimDataError(what + " must be a number or an array of numbers");
    }
    if (static_cast<int>(out.size()) < p.minCount || static_cast<int>(out.size()) > p.maxCount)
        throw AnimDataError(what + " has the wrong number of values for " + p.name);
    return out;
}

}  // namespace

namespace {

// May let the JSON library's own exceptions escape, for instance when "name" or "path" is not a
// string. ParseClip turns them into AnimDataError.
Clip ParseClipChecked(const json& j, const std::string& fallbackName) {
    if (!j.is_object()) throw AnimDataError("a clip must be a JSON object");
    Clip clip;
    clip.name = j.value("name", fallbackName);
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean())
            throw AnimDataError("clip '" + clip.name + "': loop must be true or false");
        clip.loop = j["loop"].get<bool>();
    }
    // Latest key or event time seen so far; it becomes the lower bound of the clip's length.
    float last = 0;
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) throw AnimDataError("clip '" + clip.name + "': curves must be an array");
        for (auto& cj : j["curves"]) {
            if (!cj.is_object()) throw AnimDataError("clip '" + clip.name + "': a curve must be an object");
            std::string path = cj.value("path", "");
            std::string property = cj.value("property", "");
            const PropertyInfo* info = nullptr;
            for (auto& p : kProperties)
                if (property == p.name) info = &p;
            if (!info) throw AnimDataError("clip '" + clip.name + "': unknown property '" + property + "'");
            if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty())
                throw AnimDataError("clip '" + clip.name + "': curve '" + property + "' has no keys");
            std::vector<Curve> parts;
            for (auto& kj : cj["keys"]) {
                if (!kj.is_array() || kj.size() != 2)
                    throw AnimDataError("clip '" + clip.name + "': a key is [time, value]");
                float time = Number(kj[0], "key time");
                if (time < 0) throw AnimDataError("clip '" + clip.name + "': negative key time");
                auto values = Values(kj[1], *info, "clip '" + clip.name + "' key of " + property);
                // The first key decides how many curves the property splits into, and later keys
                // must match it, so the parts all have a value at each key time.
                if (parts.empty()) {
                    for (size_t n = 0; n < values.size(); ++n)
                        parts.push_back({path, static_cast<Channel>(static_cast<int>(info->first) + n), {}});
                } else if (values.size() != parts.size()) {
                    throw AnimDataError("clip '" + clip.name + "': keys of " + property + " differ in size");
                }
                for (size_t n = 0; n < values.size(); ++n) parts[n].keys.push_back({time, values[n]});
                last = std::max(last, time);
            }
            for (auto& c : parts) {
                // The file may list keys in any order, but Evaluate needs them sorted. A stable
                // sort keeps keys of equal time in file order, so the later one is the value after
                // the step.
                std::stable_sort(c.keys.begin(), c.keys.end(),
                                 [](const Key& a, const Key& b) { return a.time < b.time; });
                clip.curves.push_back(std::move(c));
            }
        }
        // Brings the curves of one object together for Apply, while curves with the same path stay
        // in file order.
        std::stable_sort(clip.curves.begin(), clip.curves.end(),
                         [](const Curve& a, const Curve& b) { return a.path < b.path; });
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) throw AnimDataError("clip '" + clip.name + "': events must be an array");
        for (auto& ej : j["events"]) {
            if (!ej.is_object()) throw AnimDataError("clip '" + clip.name + "': an event must be an object");
            ClipEvent e;
            e.time = Number(ej.value("time", json(0)), "event time");
            if (e.time < 0) throw AnimDataError("clip '" + clip.name + "': negative event time");
            if (!ej.contains("function") || !ej["function"].is_string() ||
                ej["function"].get<std::string>().empty())
                throw AnimDataError("clip '" + clip.name + "': an event needs a function name");
            e.function = ej["function"].get<std::string>();
            if (ej.contains("string")) {
                if (!ej["string"].is_string()) throw AnimDataError("clip '" + clip.name + "': event string");
                e.argument = ej["string"].get<std::string>();
            }
            last = std::max(last, e.time);
            clip.events.push_back(std::move(e));
        }
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    clip.length = last;
    if (j.contains("length")) {
        float length = Number(j["length"], "clip length");
        if (length < 0) throw AnimDataError("clip '" + clip.name + "': negative length");
        // A declared length can extend the clip, holding the last pose, but cannot cut off a key
        // or event: 0.1 with an event at 0.7 becomes 0.7.
        clip.length = std::max(length, last);
    }
    return clip;
}

}  // namespace

Clip ParseClip(const json& j, const std::string& fallbackName) {
    try {
        return ParseClipChecked(j, fallbackName);
    } catch (const json::exception& e) {
        throw AnimDataError("clip '" + fallbackName + "': " + e.what());
    }
}

Clip ParseClipText(const std::string& text, const std::string& fallbackName) {
    // With exceptions turned off, bad text gives a discarded value, which is tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) throw AnimDataError("clip '" + fallbackName + "' is not valid JSON");
    return ParseClip(j, fallbackName);
}

}  // namespace platform::anim
