/*
 * Turns JSON into an AnimatorController and rejects bad data at load time, so that animators can
 * look up states by name without meeting a missing one. ParseControllerText parses the text and
 * passes it to ParseController, which wraps ParseChecked and turns the JSON library's exceptions
 * into AnimDataError. ParseChecked reads in order of dependence: parameters and clips first, then
 * the states that name clips, then the transitions that name states and parameters. The first
 * error throws, so a half-read controller is never returned.
 */
#include "platform/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace platform::anim {

using nlohmann::json;

int AnimatorController::FindState(const std::string& state) const {
    // Gives the position in the states list, which an animator keeps as its current state; -1
    // means there is no such state.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

bool AnimatorController::HasTrigger(const std::string& trigger) const {
    return std::find(triggers.begin(), triggers.end(), trigger) != triggers.end();
}

namespace {

std::string String(const json& j, const char* key, const std::string& where) {
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
        throw AnimDataError(where + ": '" + key + "' must be a non-empty string");
    return j[key].get<std::string>();
}

float Float(const json& j, const char* key, float fallback, const std::string& where) {
    // Only a missing key gets the fallback; a key that is present with the wrong type is an error,
    // so a typing mistake in the data does not pass as the default.
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number() || !std::isfinite(j[key].get<double>()))
        throw AnimDataError(where + ": '" + key + "' must be a number");
    return j[key].get<float>();
}

std::shared_ptr<const AnimatorController> ParseChecked(const json& j, const std::string& name) {
    if (!j.is_object()) throw AnimDataError("controller '" + name + "' must be a JSON object");
    // Filled while still mutable, then returned as a pointer to const, since many animators may
    // share it.
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    const std::string where = "controller '" + name + "'";

    if (j.contains("parameters")) {
        const json& p = j["parameters"];
        if (!p.is_object()) throw AnimDataError(where + ": parameters must be an object");
        if (p.contains("triggers")) {
            if (!p["triggers"].is_array()) throw AnimDataError(where + ": triggers must be an array");
            for (auto& t : p["triggers"]) {
                if (!t.is_string()) throw AnimDataError(where + ": a trigger name must be a string");
                c->triggers.push_back(t.get<std::string>());
            }
        }
        if (p.contains("bools")) {
            if (!p["bools"].is_object()) throw AnimDataError(where + ": bools must be an object");
            for (auto& [key, value] : p["bools"].items()) {
                if (!value.is_boolean())
                    throw AnimDataError(where + ": bool '" + key + "' needs true or false");
                c->bools[key] = value.get<bool>();
            }
        }
    }

    // Holds the named clips only during parsing. States that name the same clip share one object,
    // and a named clip that no state uses is dropped on return.
    std::map<std::string, std::shared_ptr<const Clip>> clips;
    if (j.contains("clips")) {
        if (!j["clips"].is_object()) throw AnimDataError(where + ": clips must be an object");
        for (auto& [key, value] : j["clips"].items())
            clips[key] = std::make_shared<const Clip>(ParseClip(value, key));
    }

    // At least one state is required because the first one serves as the default below.
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        throw AnimDataError(where + ": it needs at least one state");
    for (auto& sj : j["states"]) {
        if (!sj.is_object()) throw AnimDataError(where + ": a state must be an object");
        AnimatorState s;
        s.name = String(sj, "name", where);
        // Lookup by name returns the first match, so a second state of the same name could never
        // be reached.
        if (c->FindState(s.name) >= 0) throw AnimDataError(where + ": state '" + s.name + "' twice");
        s.speed = Float(sj, "speed", 1, where + " state '" + s.name + "'");
        if (sj.contains("clip")) {
            const json& cj = sj["clip"];
            // A string refers to the clips read above; any other value is parsed as an inline
            // clip, which takes the state's name.
            if (cj.is_string()) {
                auto it = clips.find(cj.get<std::string>());
                if (it == clips.end())
                    throw AnimDataError(where + ": state '" + s.name + "' names an unknown clip");
                s.clip = it->second;
            } else {
                s.clip = std::make_shared<const Clip>(ParseClip(cj, s.name));
            }
        }
        c->states.push_back(std::move(s));
    }
    c->defaultState = j.contains("defaultState") ? String(j, "defaultState", where) : c->states.front().name;
    // Keeps defaultStateIndex from returning -1 for a parsed controller; Rebind enters that index
    // without checking it.
    if (c->FindState(c->defaultState) < 0) throw AnimDataError(where + ": the default state is not a state");

    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) throw AnimDataError(where + ": transitions must be an array");
        for (auto& tj : j["transitions"]) {
            if (!tj.is_object()) throw AnimDataError(where + ": a transition must be an object");
            Transition t;
            t.from = String(tj, "from", where);
            t.to = String(tj, "to", where);
            const std::string tw = where + " transition " + t.from + "->" + t.to;
            // "*" is exempt because it stands for any state. The target has no such exception, as
            // the animator needs one definite state to enter.
            if (t.from != "*" && c->FindState(t.from) < 0) throw AnimDataError(tw + ": unknown source state");
            if (c->FindState(t.to) < 0) throw AnimDataError(tw + ": unknown target state");
            // Used by both the short form and the conditions list, so either way the trigger must
            // be declared. An undeclared one could never be set, because SetTrigger refuses it.
            auto addTrigger = [&](const std::string& trigger) {
                if (!c->HasTrigger(trigger))
                    throw AnimDataError(tw + ": undeclared trigger '" + trigger + "'");
                t.conditions.push_back({Condition::Kind::Trigger, trigger, true});
            };
            // The short form adds to the conditions list rather than replacing it: a transition
            // with "trigger" and "conditions" needs all of them to hold.
            if (tj.contains("trigger")) addTrigger(String(tj, "trigger", tw));
            if (tj.contains("conditions")) {
                if (!tj["conditions"].is_array()) throw AnimDataError(tw + ": conditions must be an array");
                for (auto& cj : tj["conditions"]) {
                    if (!cj.is_object()) throw AnimDataError(tw + ": a condition must be an object");
                    // When a condition has both keys, the trigger is used and the bool is ignored.
                    if (cj.contains("trigger")) {
                        addTrigger(String(cj, "trigger", tw));
                    } else if (cj.contains("bool")) {
                        std::string b = String(cj, "bool", tw);
                        if (!c->HasBool(b)) throw AnimDataError(tw + ": undeclared bool '" + b + "'");
                        // Leaving out "value" means the bool must be true; waiting for false has
                        // to be written out.
                        bool value = true;
                        if (cj.contains("value")) {
                            if (!cj["value"].is_boolean()) throw AnimDataError(tw + ": a bool value");
                            value = cj["value"].get<bool>();
                        }
                        t.conditions.push_back({Condition::Kind::Bool, b, value});
                    } else {
                        throw AnimDataError(tw + ": a condition names a trigger or a bool");
                    }
                }
            }
            // The key's presence turns the exit time on. Without it the transition can fire at any
            // point of the clip, whatever the default of 1 in the struct says.
            if (tj.contains("exitTime")) {
                t.hasExitTime = true;
                t.exitTime = Float(tj, "exitTime", 1, tw);
                if (t.exitTime < 0) throw AnimDataError(tw + ": negative exit time");
            }
            // The animator looks at this flag only for "*" transitions; on one with a named source
            // it has no effect.
            if (tj.contains("canTransitionToSelf")) {
                if (!tj["canTransitionToSelf"].is_boolean())
                    throw AnimDataError(tw + ": canTransitionToSelf");
                t.canTransitionToSelf = tj["canTransitionToSelf"].get<bool>();
            }
            // A transition with nothing to wait for would leave its state on every update.
            if (!t.hasExitTime && t.conditions.empty())
                throw AnimDataError(tw + ": needs a trigger, a condition or an exit time");
            // File order is kept because it decides priority: the animator takes the first
            // transition that fits.
            c->transitions.push_back(std::move(t));
        }
    }
    return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> ParseController(const json& j, const std::string& name) {
    try {
        return ParseChecked(j, name);
    } catch (const json::exception& e) {
        // Callers have one exception type to catch, and the controller's name is added to the
        // library's message.
        throw AnimDataError("controller '" + name + "': " + e.what());
    }
}

std::shared_ptr<const AnimatorController> ParseControllerText(const std::string& text,
                                                              const std::string& name) {
    // The false argument makes the parser return a discarded value on bad text instead of
    // throwing, which the next line turns into an error with the controller's name.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) throw AnimDataError("controller '" + name + "' is not valid JSON");
    return ParseController(j, name);
}

}  // namespace platform::anim
