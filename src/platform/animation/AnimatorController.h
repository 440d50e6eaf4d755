#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace rf {

// Name maps that take a string_view without building a std::string first.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
const char* animatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    // Every type is held as a double: exact for 32-bit integers, 0 or 1 for bools and triggers.
    double defaultValue = 0.0;
};

enum class AnimatorConditionMode { IsTrue, IsFalse, Greater, Less, Equals, NotEqual, Trigger };

struct AnimatorCondition {
    uint32_t parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::IsTrue;
    double threshold = 0.0;
};

struct AnimatorTransition {
    uint32_t to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 0.0f;  // normalized time of the source state after which it may fire
    float duration = 0.0f;  // cross-fade seconds, for the renderer; the state switches at once
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorEvent {
    float time = 0.0f;       // seconds into the clip
    uint32_t operation = 0;  // index into AnimatorController::operations()
};

struct AnimatorState {
    std::string name;
    std::string clip;
    float length = 1.0f;  // clip seconds, > 0
    float speed = 1.0f;
    bool loop = false;
    std::vector<AnimatorEvent> events;  // sorted by time, authored order among equal times
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;  // kept for the renderer; nothing blends layers yet
    uint32_t defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;  // checked before the state's own
    NameMap<uint32_t> stateIndex;
};

// A parsed animator controller asset: parameters, layers of states, transitions and events,
// with every name resolved to an index so the per-frame update never looks a name up.
class AnimatorController {
public:
    // Null with `error` naming the file and the JSON path of the fault.
    static std::unique_ptr<AnimatorController> parse(const Json& doc, const std::string& file,
                                                     std::string* error);
    static std::unique_ptr<AnimatorController> loadFile(const std::string& path,
                                                        std::string* error);

    const std::string& file() const { return file_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    // Distinct event operation names; events refer to them by index.
    const std::vector<std::string>& operations() const { return operations_; }

    int32_t findParameter(std::string_view name) const;
    int32_t findState(size_t layer, std::string_view name) const;

private:
    class Parser;

    std::string file_;
    std::vector<AnimatorParameter> parameters_;
    NameMap<uint32_t> parameterIndex_;
    std::vector<AnimatorLayer> layers_;
    std::vector<std::string> operations_;
};

// The controllers of one world, loaded once per file from <assets>/animators/<name>.json and
// shared by every animator that names them. A file that fails is logged once and remembered,
// so a hundred animators naming it do not log a hundred times.
class AnimatorControllerCache : public WorldService {
public:
    explicit AnimatorControllerCache(World& world) : world_(world) {}

    // Null when the name is unsafe or the file does not load (logged the first time).
    std::shared_ptr<const AnimatorController> get(std::string_view name);
    // Forgets every loaded file, so the next get() reads it again.
    void clear() { entries_.clear(); }

private:
    World& world_;
    NameMap<std::shared_ptr<const AnimatorController>> entries_;  // by path; null: failed
};

}  // namespace rf
