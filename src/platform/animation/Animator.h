#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/Rig.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rf {

// Runs an animator controller on one object: parameters set by game code, a current state per
// layer advancing with scaled time, transitions, and clip events delivered as messages to the
// object's components.
//
// With a rig (a glTF file under <assets>/models/ holding a skeleton and clips), the first
// layer's states also pose that skeleton: each state plays the clip its "clip" names (or that
// clip's take `variant`, see Rig::findTake) over the state's length, and a state entered
// through a transition cross-fades from the one before it over the transition's duration
// (play() fades over kPlayCrossFade). The pose is part of the simulation: it depends on the
// state machine alone, and is worked out only for the joints someone asks for.
//
// The controller loads on the first frame, or on the first call below if that comes earlier.
// A controller that fails to load leaves the animator inert: every call does nothing and
// returns a default, and the file's error is logged once.
//
// The reads are not const: they may load the controller, and they log a bad name once. They
// are also operations, so scripts can call them.
class Animator : public Component {
public:
    // A frame far longer than a short looping clip must not spin through thousands of passes;
    // past this many, only the latest passes fire their events.
    static constexpr int64_t kMaxEventPassesPerFrame = 64;
    static constexpr float kPlayCrossFade = 0.1f;  // seconds

    std::string controller;  // asset name: <assets>/animators/<name>.json
    float speed = 1.0f;
    std::string rig;      // model file under <assets>/models/; empty for no pose
    int32_t variant = 0;  // which take of each clip this character plays

    static void describe(TypeBuilder<Animator>& t);

    void onFirstFrame() { ensureLoaded(); }
    void onFrame();

    // Switches to another controller: every layer restarts in its default state and every
    // parameter takes its default. False when it does not load.
    bool setController(std::string name);
    const AnimatorController* controllerAsset() const { return controller_.get(); }

    // Parameters by name. A missing one, or one of another type, is logged once per name.
    // getBool also reads whether a trigger is set.
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name);
    void setInteger(const std::string& name, int32_t value);
    int32_t getInteger(const std::string& name);
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name);
    // A trigger stays set until a transition that tests it fires (which clears it) or until
    // it is reset.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);

    // Enters `state` at once, at `normalizedTime` of its clip. Layer -1 means the first layer
    // that has such a state. False (logged once per name) when there is none.
    bool play(const std::string& state, int32_t layer = -1, float normalizedTime = 0.0f);
    // Empty when inert or the layer does not exist.
    const std::string& currentStateName(int32_t layer = 0);
    // Clip time over clip length; it keeps growing past 1, looping or not.
    float currentStateNormalizedTime(int32_t layer = 0);
    bool isInState(const std::string& name, int32_t layer = 0);

    // For the renderer: the state a layer is in, and the transition that brought it there
    // (null after play() or a restart), whose duration is the cross-fade to show.
    const AnimatorState* currentState(int32_t layer = 0) const;
    const AnimatorTransition* lastTransition(int32_t layer = 0) const;

    // --- the pose ----------------------------------------------------------------------------
    // Null without a rig, when it does not load, or while the animator is inert.
    const Rig* rigAsset();
    // Where `joint` of the rig's skeleton is now, relative to the object; identity without a
    // pose or for a joint past the skeleton. Kept until the pose changes, so the joints that
    // several callers share are worked out once.
    const Mat4& jointTransform(size_t joint);
    // Every joint's, in skeleton order, into `out` (at least the skeleton's size); false
    // without a pose.
    bool pose(std::span<Mat4> out);
    // Changes whenever the pose may have: a caller holding a copy compares it.
    uint64_t poseVersion() const { return poseVersion_; }

private:
    struct LayerRun {
        uint32_t state = 0;
        double time = 0.0;     // seconds into the current state's clip
        uint32_t entries = 0;  // bumped on each state change, so events see a switch
        const AnimatorTransition* last = nullptr;
        // The state the pose fades from, its clip time when it was left, and the fade's
        // seconds (0: none).
        uint32_t from = 0;
        double fromTime = 0.0;
        float fade = 0.0f;
    };
    using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

    void ensureLoaded();
    void restart();
    bool validLayer(int32_t layer);
    double* parameter(const std::string& name, AnimatorParameterType type, bool triggerToo);
    static bool firstTime(NameSet& logged, const std::string& name);
    void logError(const std::string& message);

    void advanceLayer(size_t layer, double step);
    bool fireEvents(size_t layer, const AnimatorState& s, double from, double to);
    void fire(const AnimatorState& s, const AnimatorEvent& e);
    void evaluateTransitions(size_t layer);
    bool ready(const AnimatorTransition& t, double normalizedTime) const;
    void take(size_t layer, const AnimatorTransition& t);
    void enter(size_t layer, uint32_t state, double time);
    void fadeFrom(size_t layer, uint32_t state, double time, float seconds);

    void ensureRig();
    float clipSeconds(uint32_t state, double time) const;
    JointPose localPose(size_t joint) const;

    std::shared_ptr<const AnimatorController> controller_;
    bool attempted_ = false;
    std::vector<double> values_;  // per parameter, as AnimatorParameter::defaultValue
    std::vector<LayerRun> layers_;
    std::vector<uint8_t> eventLogged_;  // per event operation: "nobody takes it" was logged
    NameSet loggedParameters_;
    NameSet loggedStates_;
    std::vector<int32_t> loggedLayers_;

    std::shared_ptr<const Rig> rig_;
    bool rigAttempted_ = false;
    std::vector<int32_t> stateClips_;  // per state of the first layer: its rig clip, or -1
    uint64_t poseVersion_ = 1;
    std::vector<Mat4> joints_;
    std::vector<uint64_t> jointVersions_;

    // Runtime state of the first layer, for scripts and tools.
    std::string currentState_;
    float normalizedTime_ = 0.0f;
};

}  // namespace rf
