#pragma once
#include <nlohmann/json_fwd.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace platform::anim {

// Malformed animation data (a clip or a controller file).
class AnimDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What one curve of a clip drives: one component of the local position, Euler rotation or scale,
// or one channel of the object's colour.
enum class Channel {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
};

struct Key {
    float time = 0;
    float value = 0;
};

// Keys in time order, linearly interpolated; held flat before the first and after the last.
struct Curve {
    std::string path;  // child path from the animated object ("" is the object itself, "Head/Mouth")
    Channel channel = Channel::PositionX;
    std::vector<Key> keys;

    float Evaluate(float time) const;
};

// A named call at a clip time: the receiver `function` on the animated object gets `argument`.
struct ClipEvent {
    float time = 0;
    std::string function;
    std::string argument;
};

// A keyframed clip: curves over local position, rotation, scale and colour, plus events.
struct Clip {
    std::string name;
    float length = 0;  // seconds; at least the time of the last key or event
    bool loop = false;
    std::vector<Curve> curves;
    std::vector<ClipEvent> events;  // in time order

    // Puts `root` (and the children the curves name) in the pose at `time`, clamped to the clip
    // (wrapped when it loops). Curves whose object is missing are skipped.
    void Apply(engine::GameObject& root, float time) const;
    // The time inside the clip for an elapsed time: clamped, or wrapped for a looping clip.
    float LocalTime(float elapsed) const;
};

// Reads a clip. Format:
//   {"name": "Show", "length": 0.5, "loop": false,
//    "curves": [{"path": "", "property": "scale", "keys": [[0, [0, 0, 1]], [0.5, [1, 1, 1]]]},
//               {"path": "Glow", "property": "alpha", "keys": [[0, 0], [0.5, 1]]}],
//    "events": [{"time": 0.5, "function": "AlertObservers", "string": "ShowDone"}]}
// Properties: position, rotation, scale (2 or 3 numbers), position.x ... scale.z, color (3 or 4
// numbers 0..1), color.r ... color.a, alpha. Throws AnimDataError.
Clip ParseClip(const nlohmann::json& json, const std::string& fallbackName = {});
Clip ParseClipText(const std::string& text, const std::string& fallbackName = {});

// The object at `path` below `root` ("" is root itself), or null.
engine::GameObject* FindPath(engine::GameObject& root, const std::string& path);

}  // namespace platform::anim
