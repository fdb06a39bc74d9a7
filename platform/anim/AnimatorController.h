#pragma once
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Clip.h"

namespace platform::anim {

struct AnimatorState {
    std::string name;
    std::shared_ptr<const Clip> clip;  // none: an empty state of length 0
    float speed = 1;
};

struct Condition {
    enum class Kind { Trigger, Bool };
    Kind kind = Kind::Trigger;
    std::string parameter;
    bool value = true;  // for a bool condition
};

struct Transition {
    std::string from;  // "*": from any state
    std::string to;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;               // normalised time of the source state
    bool canTransitionToSelf = true;  // for transitions from any state
};

// A state machine as data: states with clips, parameters and transitions (one layer). Shared by
// every animator that uses it; never changed once loaded.
class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState;
    std::vector<std::string> triggers;
    std::map<std::string, bool> bools;  // with their default values
    std::vector<Transition> transitions;

    int FindState(const std::string& state) const;
    bool HasTrigger(const std::string& trigger) const;
    bool HasBool(const std::string& parameter) const { return bools.count(parameter) > 0; }
    int defaultStateIndex() const { return FindState(defaultState); }
};

// Reads a controller. Format:
//   {"parameters": {"triggers": ["Show", "Hide"], "bools": {"Reseted": false}},
//    "clips": {"ShowClip": {...clip...}},                  (clips a state may name; optional)
//    "defaultState": "Hidden",                             (default: the first state)
//    "states": [{"name": "Hidden"}, {"name": "Shown", "clip": "ShowClip", "speed": 1},
//               {"name": "Gone", "clip": {...inline clip...}}],
//    "transitions": [{"from": "Hidden", "to": "Shown", "trigger": "Show"},
//                    {"from": "*", "to": "Shown", "trigger": "Show", "canTransitionToSelf": true},
//                    {"from": "Shown", "to": "Gone", "exitTime": 1.0},
//                    {"from": "Gone", "to": "Hidden", "conditions": [{"bool": "Reseted", "value": true}]}]}
// Every name a transition or state uses must be declared. Throws AnimDataError.
std::shared_ptr<const AnimatorController> ParseController(const nlohmann::json& json,
                                                          const std::string& name = {});
std::shared_ptr<const AnimatorController> ParseControllerText(const std::string& text,
                                                              const std::string& name = {});

}  // namespace platform::anim
