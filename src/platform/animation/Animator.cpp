/*
 * Steps one state machine per layer and derives skeleton joint matrices from the first layer's
 * state. Each frame, onFrame turns the frame time into a step, and for each layer the clock moves,
 * the events it passed fire, and then transitions are tested. Transitions and play() both change
 * state through enter, then fadeFrom records what was left behind. Loading is lazy: ensureLoaded
 * fetches the controller and restart sizes the arrays that its indices point into. Joint matrices
 * are worked out on request and cached against poseVersion_, which rises when time or state moves.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"

namespace rf {

namespace {

// currentStateName returns a reference, so its "no such state" answer needs a string that outlives
// the call.
const std::string kNoName;

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

}  // namespace

// Settings go in as fields, the first layer's mirrored values as state, and the by-name calls as
// ops. setController and the pose functions are not among the ops.
void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    t.field("rig", &Animator::rig);
    t.field("variant", &Animator::variant);
    t.state("currentState", &Animator::currentState_);
    t.state("normalizedTime", &Animator::normalizedTime_);
    t.op("setFloat", &Animator::setFloat);
    t.op("getFloat", &Animator::getFloat);
    t.op("setInteger", &Animator::setInteger);
    t.op("getInteger", &Animator::getInteger);
    t.op("setBool", &Animator::setBool);
    t.op("getBool", &Animator::getBool);
    t.op("setTrigger", &Animator::setTrigger);
    t.op("resetTrigger", &Animator::resetTrigger);
    t.op("play", &Animator::play);
    t.op("currentStateName", &Animator::currentStateName);
    t.op("currentStateNormalizedTime", &Animator::currentStateNormalizedTime);
    t.op("isInState", &Animator::isInState);
}

// --- loading -------------------------------------------------------------------------------------

void Animator::ensureLoaded() {
    // The flag is set before the load, so a missing or broken controller is tried once rather than
    // on each call; setController clears it to allow another attempt.
    if (attempted_) return;
    attempted_ = true;
    if (controller.empty()) {
        logError("no controller set");
        return;
    }
    controller_ = world().service<AnimatorControllerCache>().get(controller);
    if (controller_) restart();
}

void Animator::ensureRig() {
    // Without a controller this returns before spending the attempt, because the clip table below
    // is built from the controller's first layer. Once spent, a change to `rig` or `variant` has
    // no effect until setController resets the flag.
    if (rigAttempted_ || !controller_) return;
    rigAttempted_ = true;
    if (rig.empty()) return;
    rig_ = world().service<RigCache>().get(rig);
    if (!rig_) return;
    const AnimatorLayer& layer = controller_->layers()[0];
    stateClips_.assign(layer.states.size(), -1);
    for (size_t i = 0; i < layer.states.size(); ++i) {
        const AnimatorState& s = layer.states[i];
        stateClips_[i] = rig_->findTake(s.clip, variant);
        if (stateClips_[i] < 0)
            logError("state " + inQuotes(s.name) + " of " + controller_->file() + " plays clip " +
                     inQuotes(s.clip) + ", which " + rig_->file +
                     " does not have; it shows the rest pose");
    }
    joints_.assign(rig_->skeleton.size(), Mat4::identity());
    // poseVersion_ starts at 1 and only rises, so version 0 matches nothing and each joint is
    // computed on its first request.
    jointVersions_.assign(rig_->skeleton.size(), 0);
}

// Drops everything tied to the old controller before loading the new one, including the rig, whose
// clip table is indexed by the old states. If the load fails, layers_ and values_ stay empty and
// poseVersion_ has still moved, so holders of a copied pose notice. An event handler may call this
// in the middle of a frame.
bool Animator::setController(std::string name) {
    controller = std::move(name);
    controller_.reset();
    attempted_ = false;
    rig_.reset();
    rigAttempted_ = false;
    ++poseVersion_;
    layers_.clear();
    values_.clear();
    currentState_.clear();
    normalizedTime_ = 0.0f;
    ensureLoaded();
    return controller_ != nullptr;
}

// Needs controller_ to be set. The log-once records are emptied along with the run state, so a new
// controller's bad names are reported afresh. eventLogged_ and values_ are sized here to match the
// controller's operation and parameter indices.
void Animator::restart() {
    const AnimatorController& c = *controller_;
    values_.clear();
    for (const AnimatorParameter& p : c.parameters()) values_.push_back(p.defaultValue);
    layers_.assign(c.layers().size(), LayerRun{});
    eventLogged_.assign(c.operations().size(), 0);
    loggedParameters_.clear();
    loggedStates_.clear();
    loggedLayers_.clear();
    // Room for the longest name up front, so switching states never allocates.
    size_t longest = 0;
    for (const AnimatorState& s : c.layers()[0].states) longest = std::max(longest, s.name.size());
    currentState_.reserve(longest);
    for (size_t i = 0; i < layers_.size(); ++i) enter(i, c.layers()[i].defaultState, 0.0);
}

// --- the frame ---------------------------------------------------------------------------------

void Animator::onFrame() {
    ensureLoaded();
    if (!controller_) return;
    // A 0.02 s frame at speed 1.5 gives a step of 0.03 s. The test below is written as a negated
    // comparison so that a NaN step stands still too, along with zero and negative ones.
    double step = static_cast<double>(time().deltaTime()) * static_cast<double>(speed);
    // A paused game or a stopped animator stands still: no time, no transitions, no events.
    if (!(step > 0.0)) return;
    // An event may switch controllers; what this frame walks must outlive that.
    std::shared_ptr<const AnimatorController> keep = controller_;
    // Clip time is about to move, which changes the pose even when no layer changes state.
    ++poseVersion_;
    for (size_t i = 0; i < keep->layers().size(); ++i) {
        advanceLayer(i, step);
        // After a swap, layers_ belongs to the new controller and may be shorter than the old
        // layer count. Its layers have just been entered, so they start advancing next frame.
        if (controller_ != keep) return;
    }
    // enter sets this mirror only on a state change; here it follows the ordinary passage of time.
    normalizedTime_ = currentStateNormalizedTime(0);
}

// The state's own speed multiplies the step: 0.03 s in a state of speed 0.5 moves its clock from
// 1.0 to 1.015. The new time is stored before events fire, so a handler that calls play() is not
// overwritten afterwards.
void Animator::advanceLayer(size_t layer, double step) {
    LayerRun& run = layers_[layer];
    const AnimatorState& s = controller_->layers()[layer].states[run.state];
    const double from = run.time;
    const double to = from + step * static_cast<double>(s.speed);
    run.time = to;
    // On false, `run` may refer to an array that setController has refilled, so nothing here may
    // touch it again. A state entered by an event has its transitions tested from the next frame
    // on.
    if (!s.events.empty() && !fireEvents(layer, s, from, to)) return;
    evaluateTransitions(layer);
}

// Fires every event whose time lies in [from, to) of the clip, pass by pass for a looping
// clip, and only in the first pass for one that does not loop. Returns false when an event
// moved this layer to another state (or swapped the controller): the rest belong to a clip
// that is no longer playing.
bool Animator::fireEvents(size_t layer, const AnimatorState& s, double from, double to) {
    const double length = s.length;
    int64_t first = 0;
    int64_t last = 0;
    if (s.loop) {
        // With a 1 s loop moving from 0.9 to 2.1, first is 0 and last is 2. An event at 0.0 then
        // fires at 1.0 and 2.0, while its pass 0 time lies before `from` and is skipped.
        first = static_cast<int64_t>(std::floor(from / length));
        last = static_cast<int64_t>(std::floor(to / length));
        // Going from 0 to 100 s over a 0.5 s loop gives last = 200, and first is raised from 0 to
        // 137, which leaves 64 passes.
        first = std::max(first, last - kMaxEventPassesPerFrame + 1);
    }
    const AnimatorController* c = controller_.get();
    // An event may play the state that is already running, which leaves the state index unchanged,
    // so the entry counter is what reveals the switch.
    const uint32_t entries = layers_[layer].entries;
    for (int64_t pass = first; pass <= last; ++pass) {
        const double base = static_cast<double>(pass) * length;
        for (const AnimatorEvent& e : s.events) {
            const double when = base + static_cast<double>(e.time);
            if (when < from) continue;
            // The parser sorts events by time, so the first one at or past `to` ends the pass.
            if (when >= to) break;
            fire(s, e);
            if (controller_.get() != c || layers_[layer].entries != entries) return false;
        }
    }
    return true;
}

void Animator::fire(const AnimatorState& s, const AnimatorEvent& e) {
    const AnimatorController* c = controller_.get();
    const std::string& operation = c->operations()[e.operation];
    bool taken = world().deliver(object(), operation, {}, false);
    // The controller is compared before eventLogged_ is indexed, because a swap during delivery
    // may have resized that array for a different set of operations.
    if (taken || controller_.get() != c || eventLogged_[e.operation]) return;
    eventLogged_[e.operation] = 1;
    logError("event " + inQuotes(operation) + " of state " + inQuotes(s.name) + " in " + c->file() +
             ": no component of " + inQuotes(object().path()) + " has that operation");
}

// At most one transition is taken per layer per frame. Any-state transitions are tried before the
// state's own, each list in file order, and the first ready one wins.
void Animator::evaluateTransitions(size_t layer) {
    const AnimatorLayer& l = controller_->layers()[layer];
    const LayerRun& run = layers_[layer];
    const AnimatorState& s = l.states[run.state];
    const double normalized = run.time / static_cast<double>(s.length);
    for (const AnimatorTransition& t : l.anyStateTransitions) {
        // Without this, an any-state transition on a bool that stays true would re-enter its
        // target each frame and hold it at time 0.
        if (t.to == run.state && !t.canTransitionToSelf) continue;
        if (ready(t, normalized)) return take(layer, t);
    }
    for (const AnimatorTransition& t : s.transitions) {
        if (ready(t, normalized)) return take(layer, t);
    }
}

// Every condition must hold, and a transition with only an exit time passes once that time is
// reached. Normalized time keeps growing across loops, so an exit time of 0.75 stays met in later
// passes, and 2.5 means halfway through the third pass.
bool Animator::ready(const AnimatorTransition& t, double normalizedTime) const {
    if (t.hasExitTime && normalizedTime < static_cast<double>(t.exitTime)) return false;
    for (const AnimatorCondition& c : t.conditions) {
        const double v = values_[c.parameter];
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::IsTrue:
            case AnimatorConditionMode::Trigger:
                holds = v != 0.0;
                break;
            case AnimatorConditionMode::IsFalse:
                holds = v == 0.0;
                break;
            case AnimatorConditionMode::Greater:
                holds = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // Exact comparison works for floats because setFloat stores a widened float and
                // the parser rounds thresholds to float as well, so 0.1 matches 0.1.
                holds = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = v != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::take(size_t layer, const AnimatorTransition& t) {
    // The transition uses its triggers up, so a later one wanting the same trigger waits for
    // the next setTrigger.
    for (const AnimatorCondition& c : t.conditions) {
        // values_ is shared by the layers, so a trigger used up by layer 0 already reads 0 when
        // layer 1 is tested in the same frame.
        if (c.mode == AnimatorConditionMode::Trigger) values_[c.parameter] = 0.0;
    }
    // Copied, not referenced: enter overwrites the state and time that the fade must start from.
    const LayerRun was = layers_[layer];
    enter(layer, t.to, 0.0);
    fadeFrom(layer, was.state, was.time, t.duration);
    // This must come after enter, which sets `last` to null. The pointer leads into the
    // controller, which controller_ keeps alive.
    layers_[layer].last = &t;
}

// Call this after enter, which zeroes the fade. A negative or non-finite duration becomes 0, which
// means no fade at all.
void Animator::fadeFrom(size_t layer, uint32_t state, double time, float seconds) {
    LayerRun& run = layers_[layer];
    run.from = state;
    run.fromTime = time;
    run.fade = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
}

// The one place where a layer changes state. `state` must be a valid index in that layer and
// `time` is in clip seconds, not normalized. The pose version rises here too, because play() can
// be called after the frame's own bump and cached joints would otherwise be stale.
void Animator::enter(size_t layer, uint32_t state, double time) {
    LayerRun& run = layers_[layer];
    run.state = state;
    run.time = time;
    run.last = nullptr;
    run.fade = 0.0f;
    ++run.entries;
    ++poseVersion_;
    // The name and time mirrors describe the first layer only.
    if (layer != 0) return;
    const AnimatorState& s = controller_->layers()[0].states[state];
    currentState_.assign(s.name);
    normalizedTime_ = static_cast<float>(time / static_cast<double>(s.length));
}

// --- parameters ----------------------------------------------------------------------------------

bool Animator::firstTime(NameSet& logged, const std::string& name) {
    if (logged.contains(name)) return false;
    logged.insert(name);
    return true;
}

void Animator::logError(const std::string& message) {
    log().error(world().componentPath(*this) + ": " + message);
}

// Returns a pointer into values_, or null when the animator is inert or the name does not fit.
// restart refills that array, so callers use the pointer at once and do not keep it. A missing
// name and a wrong type share one log-once set, so a name is reported once whichever fault comes
// first.
double* Animator::parameter(const std::string& name, AnimatorParameterType type, bool triggerToo) {
    ensureLoaded();
    if (!controller_) return nullptr;
    int32_t index = controller_->findParameter(name);
    if (index < 0) {
        if (firstTime(loggedParameters_, name))
            logError("no parameter " + inQuotes(name) + " in " + controller_->file());
        return nullptr;
    }
    const AnimatorParameter& p = controller_->parameters()[static_cast<size_t>(index)];
    bool fits = p.type == type || (triggerToo && p.type == AnimatorParameterType::Trigger);
    if (!fits) {
        if (firstTime(loggedParameters_, name))
            logError("parameter " + inQuotes(name) + " is a " + animatorParameterTypeName(p.type) +
                     ", not a " + animatorParameterTypeName(type));
        return nullptr;
    }
    return &values_[static_cast<size_t>(index)];
}

void Animator::setFloat(const std::string& name, float value) {
    if (double* v = parameter(name, AnimatorParameterType::Float, false)) *v = value;
}

float Animator::getFloat(const std::string& name) {
    double* v = parameter(name, AnimatorParameterType::Float, false);
    return v ? static_cast<float>(*v) : 0.0f;
}

// A double holds each int32_t exactly, so integers pass through values_ and back without loss.
void Animator::setInteger(const std::string& name, int32_t value) {
    if (double* v = parameter(name, AnimatorParameterType::Int, false)) *v = value;
}

int32_t Animator::getInteger(const std::string& name) {
    double* v = parameter(name, AnimatorParameterType::Int, false);
    return v ? static_cast<int32_t>(*v) : 0;
}

void Animator::setBool(const std::string& name, bool value) {
    if (double* v = parameter(name, AnimatorParameterType::Bool, false)) *v = value ? 1.0 : 0.0;
}

// Passes triggerToo, so a trigger can be read here although setBool refuses one.
bool Animator::getBool(const std::string& name) {
    double* v = parameter(name, AnimatorParameterType::Bool, true);
    return v && *v != 0.0;
}

void Animator::setTrigger(const std::string& name) {
    if (double* v = parameter(name, AnimatorParameterType::Trigger, false)) *v = 1.0;
}

void Animator::resetTrigger(const std::string& name) {
    if (double* v = parameter(name, AnimatorParameterType::Trigger, false)) *v = 0.0;
}

// --- states --------------------------------------------------------------------------------------

bool Animator::validLayer(int32_t layer) {
    // A true result also promises that the controller is loaded and that `layer` indexes layers_,
    // and callers rely on both without checking again. The -1 shorthand belongs to play alone and
    // counts as invalid here.
    ensureLoaded();
    if (!controller_) return false;
    if (layer >= 0 && static_cast<size_t>(layer) < layers_.size()) return true;
    if (std::find(loggedLayers_.begin(), loggedLayers_.end(), layer) == loggedLayers_.end()) {
        loggedLayers_.push_back(layer);
        logError("no layer " + std::to_string(layer) + " in " + controller_->file() + " (it has " +
                 std::to_string(layers_.size()) + ")");
    }
    return false;
}

bool Animator::play(const std::string& state, int32_t layer, float normalizedTime) {
    ensureLoaded();
    if (!controller_) return false;
    if (layer != -1 && !validLayer(layer)) return false;
    int32_t found = -1;
    size_t target = 0;
    // Stops at the first layer with a match. When a single layer was asked for, `target` ends up
    // on it even if the search fails, which is what lets the message below name it.
    for (size_t i = 0; i < layers_.size() && found < 0; ++i) {
        if (layer != -1 && static_cast<size_t>(layer) != i) continue;
        found = controller_->findState(i, state);
        target = i;
    }
    if (found < 0) {
        if (firstTime(loggedStates_, state)) {
            std::string where =
                layer == -1 ? "any layer" : "layer " + inQuotes(controller_->layers()[target].name);
            logError("no state " + inQuotes(state) + " in " + where + " of " + controller_->file());
        }
        return false;
    }
    const AnimatorState& s = controller_->layers()[target].states[static_cast<size_t>(found)];
    // Negative and non-finite starts become 0, while values above 1 are kept. A start of 0.5 in a
    // 2 s state enters at 1.0 s.
    double start = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    const LayerRun was = layers_[target];
    enter(target, static_cast<uint32_t>(found), start * static_cast<double>(s.length));
    fadeFrom(target, was.state, was.time, kPlayCrossFade);
    return true;
}

const std::string& Animator::currentStateName(int32_t layer) {
    if (!validLayer(layer)) return kNoName;
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    return controller_->layers()[static_cast<size_t>(layer)].states[run.state].name;
}

// 3 s into a 2 s state gives 1.5.
float Animator::currentStateNormalizedTime(int32_t layer) {
    if (!validLayer(layer)) return 0.0f;
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    const AnimatorState& s = controller_->layers()[static_cast<size_t>(layer)].states[run.state];
    return static_cast<float>(run.time / static_cast<double>(s.length));
}

bool Animator::isInState(const std::string& name, int32_t layer) {
    if (!validLayer(layer)) return false;
    // The name is looked up first so that a misspelt state is logged, rather than looking like a
    // state the layer is merely not in.
    if (controller_->findState(static_cast<size_t>(layer), name) < 0) {
        if (firstTime(loggedStates_, name))
            logError("no state " + inQuotes(name) + " in layer " +
                     inQuotes(controller_->layers()[static_cast<size_t>(layer)].name) + " of " +
                     controller_->file());
        return false;
    }
    return currentStateName(layer) == name;
}

// Being const, this cannot trigger the load, so it gives null until something else has loaded the
// controller. The result points into the controller and must not outlive it.
const AnimatorState* Animator::currentState(int32_t layer) const {
    if (!controller_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return nullptr;
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    return &controller_->layers()[static_cast<size_t>(layer)].states[run.state];
}

const AnimatorTransition* Animator::lastTransition(int32_t layer) const {
    if (!controller_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return nullptr;
    return layers_[static_cast<size_t>(layer)].last;
}

// --- the pose ------------------------------------------------------------------------------------

const Rig* Animator::rigAsset() {
    ensureLoaded();
    ensureRig();
    return rig_.get();
}

// A looping state wraps round its clip; any other holds the clip's last frame once past it.
float Animator::clipSeconds(uint32_t state, double time) const {
    // The rig's clip is stretched over the state's length. With a 2 s state, a 3 s clip and time
    // 2.5, t is 1.25: a loop wraps it to 0.25 and samples at 0.75 s, while a state that does not
    // loop clamps it to 1 and samples at 3 s.
    const AnimatorState& s = controller_->layers()[0].states[state];
    const int32_t clip = stateClips_[state];
    if (clip < 0) return 0.0f;
    double t = time / static_cast<double>(s.length);
    t = s.loop ? t - std::floor(t) : std::clamp(t, 0.0, 1.0);
    return static_cast<float>(t) * rig_->clips[static_cast<size_t>(clip)].duration;
}

JointPose Animator::localPose(size_t joint) const {
    const LayerRun& run = layers_[0];
    const auto at = [&](uint32_t state, double time) {
        const int32_t clip = stateClips_[state];
        return clip < 0 ? rig_->skeleton.rest[joint]
                        : rig_->sample(rig_->clips[static_cast<size_t>(clip)], joint,
                                       clipSeconds(state, time));
    };
    const JointPose now = at(run.state, run.time);
    // With a 0.2 s fade and 0.05 s on the new state's clock, the weight is 0.25. No fade counts as
    // fully arrived, which also avoids dividing by zero.
    const double weight = run.fade > 0.0f ? run.time / static_cast<double>(run.fade) : 1.0;
    if (weight >= 1.0) return now;
    // The state left behind keeps playing under the fade: if it was left at 1.2 s, it is sampled
    // at 1.25 s once the new state has run for 0.05 s.
    return blend(at(run.from, run.fromTime + run.time), now, static_cast<float>(weight));
}

const Mat4& Animator::jointTransform(size_t joint) {
    static const Mat4 kIdentity;
    if (!rigAsset() || layers_.empty() || joint >= joints_.size()) return kIdentity;
    if (jointVersions_[joint] == poseVersion_) return joints_[joint];
    // Recurses up the parents until one is already current or the root is reached, where the
    // skeleton's own `above` matrix takes the parent's place. Siblings therefore share their
    // ancestors' work within one pose version.
    const int32_t parent = rig_->skeleton.parents[joint];
    const Mat4 above =
        parent < 0 ? rig_->skeleton.above[joint] : jointTransform(static_cast<size_t>(parent));
    joints_[joint] = above * toMatrix(localPose(joint));
    jointVersions_[joint] = poseVersion_;
    return joints_[joint];
}

bool Animator::pose(std::span<Mat4> out) {
    // rigAsset has to run first, because it is what sizes joints_. On false `out` is left
    // untouched, and a longer span keeps its extra entries as they were.
    if (!rigAsset() || layers_.empty() || out.size() < joints_.size()) return false;
    // Parents come first in a skeleton, so each joint finds its parent already done.
    for (size_t i = 0; i < joints_.size(); ++i) out[i] = jointTransform(i);
    return true;
}

}  // namespace rf
