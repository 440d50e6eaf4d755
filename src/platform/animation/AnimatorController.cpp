/*
 * Turns a JSON description into an AnimatorController and caches the result by file path.
 * Parameters are read before layers, because conditions look them up by name and store an index.
 * Within a layer, state names are indexed before the states' bodies and the transitions are read.
 * Names in the file thus become indices that are known to exist, and Animator uses them without
 * range checks. The first fault ends the parse with one message giving the file and the place in
 * the document, and no controller is returned.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "platform/core/JsonReader.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneManager.h"

namespace rf {

// These strings are also the spellings accepted for "type" in a controller file, since
// parameterType matches against them. Changing one changes the file format, not just the messages.
const char* animatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enum.
    return "?";
}

namespace {

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Builds one step of an error path: at("layers", 2) gives layers[2].
std::string at(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Adds a key to an error path: member("layers[2]", "name") gives layers[2].name. At the top of the
// document the path is empty and the key stands alone, without a leading dot.
std::string member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

struct ModeName {
    const char* name;
    AnimatorConditionMode mode;
};
// The spellings accepted for a condition's "mode". conditionMode searches this table by name, so a
// mode has to be listed here before a file can use it.
constexpr ModeName kModes[] = {
    {"true", AnimatorConditionMode::IsTrue},     {"false", AnimatorConditionMode::IsFalse},
    {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
    {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual},
    {"trigger", AnimatorConditionMode::Trigger},
};

// Also decides whether a condition needs a "value": comparisons must have one, and the other modes
// must not.
bool isComparison(AnimatorConditionMode mode) {
    return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less ||
           mode == AnimatorConditionMode::Equals || mode == AnimatorConditionMode::NotEqual;
}

// Triggers accept only the trigger mode, and that matters at run time: Animator::take clears a
// value only for conditions of that mode, so a trigger tested as a plain bool would never be used
// up.
bool modeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return mode == AnimatorConditionMode::IsTrue || mode == AnimatorConditionMode::IsFalse;
        case AnimatorParameterType::Trigger:
            return mode == AnimatorConditionMode::Trigger;
        case AnimatorParameterType::Float:
        case AnimatorParameterType::Int:
            return isComparison(mode);
    }
    return false;
}

}  // namespace

// Walks the document once, filling the controller and stopping at the first fault. Every
// reader returns false after recording the error, so callers just chain them with &&.
class AnimatorController::Parser {
public:
    // The controller is filled in place and may be left half built after a fault, so the caller
    // has to discard it on failure. `error` is written only when something goes wrong.
    Parser(AnimatorController& out, std::string* error) : c_(out), error_(error) {}

    // A file without "parameters" is valid, but "layers" is required. The parameters must come
    // first, as conditions inside the layers resolve against them.
    bool document(const Json& doc) {
        if (!doc.is_object()) return fail("", "a controller is a JSON object");
        if (!keys(doc, "", {"parameters", "layers"})) return false;
        if (doc.contains("parameters") && !parameters(doc["parameters"])) return false;
        if (!doc.contains("layers")) return fail("layers", "missing");
        return layers(doc["layers"]);
    }

private:
    // Returns false so that a reader can report and leave in one statement. A message reads like:
    // file: layers[0].states[1].length: missing.
    bool fail(const std::string& path, const std::string& message) {
        *error_ = c_.file_ + ": " + (path.empty() ? "" : path + ": ") + message;
        return false;
    }

    // "comment" is allowed everywhere, so a file can explain itself.
    bool keys(const Json& node, const std::string& path, std::initializer_list<const char*> known) {
        // The node must already be known to be an object. Refusing unknown keys turns a misspelt
        // optional key, such as "sped" for "speed", into an error instead of a silently kept
        // default.
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "comment") continue;
            bool ok = std::any_of(known.begin(), known.end(),
                                  [&](const char* k) { return it.key() == k; });
            if (!ok) return fail(member(path, it.key()), "unknown key");
        }
        return true;
    }

    bool array(const Json& node, const std::string& path, bool nonEmpty) {
        if (!node.is_array()) return fail(path, "expected an array");
        if (nonEmpty && node.empty()) return fail(path, "must not be empty");
        return true;
    }

    bool object(const Json& node, const std::string& path) {
        return node.is_object() || fail(path, "expected an object");
    }

    // A missing optional key leaves *out alone, so the caller's default stands. A value of the
    // wrong type fails even when the key is optional, but an empty string is refused only when the
    // key is required.
    bool string(const Json& node, const std::string& path, std::string_view key, std::string* out,
                bool required) {
        std::string p = member(path, key);
        auto it = node.find(key);
        if (it == node.end()) return !required || fail(p, "missing");
        if (!it->is_string()) return fail(p, "expected a string");
        *out = it->get<std::string>();
        if (required && out->empty()) return fail(p, "must not be empty");
        return true;
    }

    bool number(const Json& node, const std::string& path, std::string_view key, double* out,
                bool required) {
        std::string p = member(path, key);
        auto it = node.find(key);
        if (it == node.end()) return !required || fail(p, "missing");
        // Integers count as numbers here, so 1 and 1.0 are both accepted.
        if (!it->is_number() || !std::isfinite(it->get<double>()))
            return fail(p, "expected a number");
        *out = it->get<double>();
        return true;
    }

    bool number(const Json& node, const std::string& path, std::string_view key, float* out,
                bool required) {
        // Starts from the current value, so a missing optional key writes the default back
        // unchanged. The range is tested before the cast because converting a double beyond
        // float's range is undefined; 1e39 is a finite double but fails here.
        double value = *out;
        if (!number(node, path, key, &value, required)) return false;
        if (std::abs(value) > std::numeric_limits<float>::max())
            return fail(member(path, key), "out of range");
        *out = static_cast<float>(value);
        return true;
    }

    // Has no `required` flag: a missing key keeps the default and counts as success.
    bool boolean(const Json& node, const std::string& path, std::string_view key, bool* out) {
        auto it = node.find(key);
        if (it == node.end()) return true;
        if (!it->is_boolean()) return fail(member(path, key), "expected true or false");
        *out = it->get<bool>();
        return true;
    }

    bool integer(const Json& value, const std::string& path, double* out) {
        // A number written with a fraction part, even 3.0, is refused.
        if (!value.is_number_integer()) return fail(path, "expected an integer");
        // Unsigned values are checked as unsigned, since 18446744073709551615 read as int64_t
        // would become -1 and pass the signed test.
        bool fits = value.is_number_unsigned()
                        ? value.get<uint64_t>() <= uint64_t{INT32_MAX}
                        : value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX;
        if (!fits) return fail(path, "out of the 32-bit integer range");
        *out = static_cast<double>(value.get<int64_t>());
        return true;
    }

    // --- parameters ---------------------------------------------------------------------------

    bool parameters(const Json& list) {
        if (!array(list, "parameters", false)) return false;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!parameter(list[i], at("parameters", i))) return false;
        }
        return true;
    }

    bool parameter(const Json& node, const std::string& path) {
        AnimatorParameter p;
        std::string type;
        if (!object(node, path) || !keys(node, path, {"name", "type", "default"}) ||
            !string(node, path, "name", &p.name, true) ||
            !string(node, path, "type", &type, true)) {
            return false;
        }
        // Names must be unique, because lookups go by name and a second entry could never be
        // reached.
        if (c_.parameterIndex_.contains(p.name))
            return fail(member(path, "name"), "duplicate parameter " + inQuotes(p.name));
        if (!parameterType(type, &p.type))
            return fail(member(path, "type"),
                        "unknown type " + inQuotes(type) + " (float, int, bool or trigger)");
        // Runs after the type is resolved, since the type decides which JSON values are valid
        // here.
        if (node.contains("default") && !defaultValue(node["default"], member(path, "default"), &p))
            return false;
        // The size before push_back is the slot the parameter is about to take. The name also has
        // to be copied into the index before the next line moves `p` away.
        c_.parameterIndex_.emplace(p.name, static_cast<uint32_t>(c_.parameters_.size()));
        c_.parameters_.push_back(std::move(p));
        return true;
    }

    static bool parameterType(std::string_view name, AnimatorParameterType* out) {
        for (auto t : {AnimatorParameterType::Float, AnimatorParameterType::Int,
                       AnimatorParameterType::Bool, AnimatorParameterType::Trigger}) {
            if (name == animatorParameterTypeName(t)) {
                *out = t;
                return true;
            }
        }
        return false;
    }

    bool defaultValue(const Json& value, const std::string& path, AnimatorParameter* p) {
        switch (p->type) {
            case AnimatorParameterType::Float:
                if (!value.is_number() || !std::isfinite(value.get<double>()))
                    return fail(path, "expected a number");
                // Rounded through float like the thresholds and the values from setFloat, so a
                // default of 0.1 equals a threshold of 0.1.
                p->defaultValue = static_cast<float>(value.get<double>());
                return true;
            case AnimatorParameterType::Int:
                return integer(value, path, &p->defaultValue);
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
                if (!value.is_boolean()) return fail(path, "expected true or false");
                // A trigger may start out set: with a default of true, the first transition that
                // tests it can fire without any setTrigger call.
                p->defaultValue = value.get<bool>() ? 1.0 : 0.0;
                return true;
        }
        return false;
    }

    // --- layers and states -----------------------------------------------------------------

    bool layers(const Json& list) {
        // At least one layer is required, because Animator reads layers()[0] without checking.
        if (!array(list, "layers", true)) return false;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!layer(list[i], at("layers", i))) return false;
        }
        return true;
    }

    // Builds the layer in a local and appends it only once everything in it has passed. The order
    // inside matters: names, then state bodies, then the default state and any-state transitions,
    // which refer to those names.
    bool layer(const Json& node, const std::string& path) {
        AnimatorLayer l;
        if (!object(node, path) ||
            !keys(node, path,
                  {"name", "weight", "defaultState", "states", "anyStateTransitions"}) ||
            !string(node, path, "name", &l.name, true) ||
            !number(node, path, "weight", &l.weight, false)) {
            return false;
        }
        for (const AnimatorLayer& other : c_.layers_) {
            if (other.name == l.name)
                return fail(member(path, "name"), "duplicate layer " + inQuotes(l.name));
        }
        if (l.weight < 0.0f || l.weight > 1.0f) return fail(member(path, "weight"), "not in 0..1");
        std::string statesPath = member(path, "states");
        if (!node.contains("states")) return fail(statesPath, "missing");
        const Json& states = node["states"];
        // Names first, so transitions may lead to states written after them.
        if (!array(states, statesPath, true) || !stateNames(states, statesPath, &l)) return false;
        // stateNames has already sized the vector and nothing grows it here, so the pointer to
        // each element stays valid while `l` is also read for name lookups.
        for (size_t i = 0; i < states.size(); ++i) {
            if (!state(states[i], at(statesPath, i), l, &l.states[i])) return false;
        }
        std::string defaultName;
        std::string defaultPath = member(path, "defaultState");
        if (!node.contains("defaultState")) return fail(defaultPath, "missing");
        if (!string(node, path, "defaultState", &defaultName, true)) return false;
        auto found = l.stateIndex.find(defaultName);
        if (found == l.stateIndex.end())
            return fail(defaultPath, "no state " + inQuotes(defaultName));
        // Stored as an index, which Animator::restart enters directly when the controller starts.
        l.defaultState = found->second;
        if (node.contains("anyStateTransitions") &&
            !transitions(node["anyStateTransitions"], member(path, "anyStateTransitions"), l, true,
                         &l.anyStateTransitions)) {
            return false;
        }
        c_.layers_.push_back(std::move(l));
        return true;
    }

    // Gives each state the index of its place in the array and fills in only the name; state()
    // later completes the same slot. The object check here is what allows state() to go straight
    // to reading keys.
    bool stateNames(const Json& states, const std::string& path, AnimatorLayer* l) {
        l->states.resize(states.size());
        for (size_t i = 0; i < states.size(); ++i) {
            std::string p = at(path, i);
            std::string& name = l->states[i].name;
            if (!object(states[i], p) || !string(states[i], p, "name", &name, true)) return false;
            // emplace reports false when the name is already there, which catches a duplicate
            // without a separate lookup.
            if (!l->stateIndex.emplace(name, static_cast<uint32_t>(i)).second)
                return fail(member(p, "name"), "duplicate state " + inQuotes(name));
        }
        return true;
    }

    bool state(const Json& node, const std::string& path, const AnimatorLayer& l,
               AnimatorState* s) {
        if (!keys(node, path,
                  {"name", "clip", "length", "speed", "loop", "events", "transitions"}) ||
            !string(node, path, "clip", &s->clip, false) ||
            !number(node, path, "length", &s->length, true) ||
            !number(node, path, "speed", &s->speed, false) ||
            !boolean(node, path, "loop", &s->loop)) {
            return false;
        }
        // Animator divides by the length to get normalized time and to count loop passes, so zero
        // must not get through. The check also comes before the events, whose times are bounded by
        // it.
        if (s->length <= 0.0f) return fail(member(path, "length"), "must be above 0 seconds");
        // Clip time only moves forward, and event firing depends on that. Zero is allowed and
        // freezes the state's clock, so no events fire, but conditions can still lead out of it.
        if (s->speed < 0.0f) return fail(member(path, "speed"), "must not be negative");
        if (node.contains("events") && !events(node["events"], member(path, "events"), s))
            return false;
        return !node.contains("transitions") ||
               transitions(node["transitions"], member(path, "transitions"), l, false,
                           &s->transitions);
    }

    bool events(const Json& list, const std::string& path, AnimatorState* s) {
        if (!array(list, path, false)) return false;
        for (size_t i = 0; i < list.size(); ++i) {
            std::string p = at(path, i);
            AnimatorEvent e;
            std::string operation;
            if (!object(list[i], p) || !keys(list[i], p, {"time", "operation"}) ||
                !number(list[i], p, "time", &e.time, true) ||
                !string(list[i], p, "operation", &operation, true)) {
                return false;
            }
            // Both ends are allowed: in a 2 s state, 0 and 2 are accepted and 2.1 is refused.
            if (e.time < 0.0f || e.time > s->length)
                return fail(member(p, "time"),
                            "not within the clip (0.." + std::to_string(s->length) + " seconds)");
            e.operation = operationIndex(operation);
            s->events.push_back(e);
        }
        // Files may list events in any order, but Animator::fireEvents stops at the first one past
        // its window and so needs them ascending. The stable sort keeps events that share a time
        // in file order.
        std::stable_sort(
            s->events.begin(), s->events.end(),
            [](const AnimatorEvent& a, const AnimatorEvent& b) { return a.time < b.time; });
        return true;
    }

    // Each distinct operation name is stored once and shared by the whole controller. If two
    // states both send "step", they get the same index, so Animator's "nobody takes it" message
    // appears once for the pair.
    uint32_t operationIndex(const std::string& name) {
        auto& ops = c_.operations_;
        auto it = std::find(ops.begin(), ops.end(), name);
        if (it != ops.end()) return static_cast<uint32_t>(it - ops.begin());
        ops.push_back(name);
        return static_cast<uint32_t>(ops.size() - 1);
    }

    // --- transitions ---------------------------------------------------------------------------

    bool transitions(const Json& list, const std::string& path, const AnimatorLayer& l,
                     bool fromAnyState, std::vector<AnimatorTransition>* out) {
        if (!array(list, path, false)) return false;
        for (size_t i = 0; i < list.size(); ++i) {
            AnimatorTransition t;
            if (!transition(list[i], at(path, i), l, fromAnyState, &t)) return false;
            // File order is kept because it is the priority: at run time the first ready
            // transition wins.
            out->push_back(std::move(t));
        }
        return true;
    }

    bool transition(const Json& node, const std::string& path, const AnimatorLayer& l,
                    bool fromAnyState, AnimatorTransition* t) {
        std::string to;
        if (!object(node, path)) return false;
        // canTransitionToSelf is a valid key only on any-state transitions. On a state's own
        // transition it is rejected here, so the boolean read below then finds nothing and changes
        // nothing.
        bool known = fromAnyState
                         ? keys(node, path,
                                {"to", "conditions", "exitTime", "duration", "canTransitionToSelf"})
                         : keys(node, path, {"to", "conditions", "exitTime", "duration"});
        if (!known || !string(node, path, "to", &to, true) ||
            !number(node, path, "duration", &t->duration, false) ||
            !boolean(node, path, "canTransitionToSelf", &t->canTransitionToSelf)) {
            return false;
        }
        // The index already holds all of the layer's names, so a transition may lead forwards,
        // backwards or to its own state.
        auto found = l.stateIndex.find(to);
        if (found == l.stateIndex.end())
            return fail(member(path, "to"), "no state " + inQuotes(to));
        t->to = found->second;
        if (t->duration < 0.0f) return fail(member(path, "duration"), "must not be negative");
        // Presence is kept apart from the value, because an exitTime of 0 is a real setting: it is
        // met as soon as the state is entered and is enough to make a transition without
        // conditions valid.
        t->hasExitTime = node.contains("exitTime");
        if (t->hasExitTime) {
            if (!number(node, path, "exitTime", &t->exitTime, true)) return false;
            if (t->exitTime < 0.0f) return fail(member(path, "exitTime"), "must not be negative");
        }
        if (node.contains("conditions") &&
            !conditions(node["conditions"], member(path, "conditions"), t)) {
            return false;
        }
        // Neither would fire on the very first frame and every frame after.
        if (!t->hasExitTime && t->conditions.empty())
            return fail(path, "needs conditions or an exitTime");
        return true;
    }

    // An empty list passes here; transition() then decides whether an exitTime makes up for it.
    bool conditions(const Json& list, const std::string& path, AnimatorTransition* t) {
        if (!array(list, path, false)) return false;
        for (size_t i = 0; i < list.size(); ++i) {
            AnimatorCondition cond;
            if (!condition(list[i], at(path, i), &cond)) return false;
            t->conditions.push_back(cond);
        }
        return true;
    }

    // Resolves the parameter first, then the mode, then the value, since the parameter's type
    // limits the modes and the mode decides whether a value belongs there.
    bool condition(const Json& node, const std::string& path, AnimatorCondition* out) {
        std::string name;
        std::string modeName;
        if (!object(node, path) || !keys(node, path, {"parameter", "mode", "value"}) ||
            !string(node, path, "parameter", &name, true) ||
            !string(node, path, "mode", &modeName, false)) {
            return false;
        }
        auto found = c_.parameterIndex_.find(name);
        if (found == c_.parameterIndex_.end())
            return fail(member(path, "parameter"), "no parameter " + inQuotes(name));
        out->parameter = found->second;
        // Holding a reference is fine because the parameter list is complete before any condition
        // is read.
        const AnimatorParameter& p = c_.parameters_[out->parameter];
        if (!conditionMode(node, path, modeName, p, &out->mode)) return false;
        std::string valuePath = member(path, "value");
        if (!isComparison(out->mode)) {
            return !node.contains("value") || fail(valuePath, "only comparisons take a value");
        }
        if (!node.contains("value")) return fail(valuePath, "missing");
        // An int parameter needs a whole threshold, so 2.5 is refused here rather than being
        // compared against values it could never equal.
        if (p.type == AnimatorParameterType::Int)
            return integer(node["value"], valuePath, &out->threshold);
        // Float parameters hold float values: compare against the same rounding.
        float threshold = 0.0f;
        if (!number(node, path, "value", &threshold, true)) return false;
        out->threshold = threshold;
        return true;
    }

    bool conditionMode(const Json& node, const std::string& path, const std::string& name,
                       const AnimatorParameter& p, AnimatorConditionMode* out) {
        std::string modePath = member(path, "mode");
        // Asks the node rather than testing `name`, which is empty both when "mode" is missing and
        // when it is written as an empty string. The second case goes on to the lookup and fails
        // as an unknown mode.
        if (!node.contains("mode")) {
            // Bools and triggers have an obvious default; numbers need a comparison.
            if (p.type == AnimatorParameterType::Bool)
                *out = AnimatorConditionMode::IsTrue;
            else if (p.type == AnimatorParameterType::Trigger)
                *out = AnimatorConditionMode::Trigger;
            else
                return fail(modePath, "missing (greater, less, equals or notEqual)");
            return true;
        }
        const ModeName* mode = std::find_if(std::begin(kModes), std::end(kModes),
                                            [&](const ModeName& m) { return name == m.name; });
        if (mode == std::end(kModes)) return fail(modePath, "unknown mode " + inQuotes(name));
        // A known mode can still be wrong for the type, such as "greater" on a bool.
        if (!modeFits(p.type, mode->mode))
            return fail(modePath, "mode " + inQuotes(name) + " does not apply to the " +
                                      animatorParameterTypeName(p.type) + " parameter " +
                                      inQuotes(p.name));
        *out = mode->mode;
        return true;
    }

    // A reference to the controller being built; as a nested class, Parser can write its private
    // members directly.
    AnimatorController& c_;
    std::string* error_;
};

std::unique_ptr<AnimatorController> AnimatorController::parse(const Json& doc,
                                                              const std::string& file,
                                                              std::string* error) {
    auto c = std::make_unique<AnimatorController>();
    // Set before parsing starts, because fail puts it at the front of each message.
    c->file_ = file;
    Parser parser(*c, error);
    // The half-filled controller is destroyed with the unique_ptr, so callers get a complete one
    // or null.
    if (!parser.document(doc)) return nullptr;
    return c;
}

std::unique_ptr<AnimatorController> AnimatorController::loadFile(const std::string& path,
                                                                 std::string* error) {
    Json doc;
    // A file that cannot be read or is not valid JSON reports the reader's own message; faults in
    // the content are reported by parse.
    if (JsonReadResult read = readJsonFile(path, &doc); !read.ok()) {
        if (error) *error = read.message;
        return nullptr;
    }
    return parse(doc, path, error);
}

// Returns -1 when there is no such name. Otherwise the result is the position in parameters(),
// which is also the slot in each Animator's values_.
int32_t AnimatorController::findParameter(std::string_view name) const {
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : static_cast<int32_t>(it->second);
}

// Each layer has its own index, so the same state name may occur in several layers at different
// positions. A layer past the end gives -1, the same as an unknown name.
int32_t AnimatorController::findState(size_t layer, std::string_view name) const {
    if (layer >= layers_.size()) return -1;
    const auto& index = layers_[layer].stateIndex;
    auto it = index.find(name);
    return it == index.end() ? -1 : static_cast<int32_t>(it->second);
}

// --- cache -------------------------------------------------------------------------------------

std::shared_ptr<const AnimatorController> AnimatorControllerCache::get(std::string_view name) {
    if (!SceneBuilder::safeName(name)) {
        // Not cached: an unsafe name never reaches the file system, and logging it each time a
        // caller asks is the caller's business.
        world_.log().error("bad animator controller name " + inQuotes(name));
        return nullptr;
    }
    std::string path = world_.scenes().assetsDir() + "/animators/" + std::string(name) + ".json";
    // Keyed by the full path. Animators asking for the same name share one const controller, while
    // clocks and parameter values live in each Animator.
    auto it = entries_.find(path);
    // The entry may be null, from an earlier failed load. It is returned as it is, with no second
    // read and no second log line.
    if (it != entries_.end()) return it->second;
    std::string error;
    std::shared_ptr<const AnimatorController> loaded = AnimatorController::loadFile(path, &error);
    if (!loaded) world_.log().error(error);
    // Failures are stored as well, so a broken file is logged once however many objects use it. It
    // also means that a file corrected on disk is not picked up while its entry remains.
    entries_.emplace(path, loaded);
    return loaded;
}

}  // namespace rf
