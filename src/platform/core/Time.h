#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rf {

// Who asks the clock for a time scale. The order is the precedence: the first owner with a
// request decides the scale, so a pause stops a slowed world and slow motion overrides the
// normal speed. With no request at all the clock runs at 1.
enum class TimeOwner : uint8_t {
    Pause,       // the game's pause, at 0
    SlowMotion,  // bullet time and the slowdowns that ease back to normal speed
    Normal,      // the speed the game runs at otherwise: tools, scripts, tests
};
inline constexpr size_t kTimeOwnerCount = 3;

// The frame clock every component reads. Only the main loop advances it (World::runFrame),
// so under the virtual clock a run is exactly repeatable.
class Time {
public:
    static constexpr float kDefaultFixedStep = 0.02f;
    static constexpr int kMaxCatchUpSteps = 8;  // a long frame runs at most this many steps
    static constexpr float kSmoothing = 0.2f;   // weight of the newest frame in smoothDeltaTime

    float deltaTime() const { return deltaTime_; }  // scaled
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }  // the deciding request's scale
    double time() const { return time_; }           // scaled, since start
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return realtime_; }  // virtual under --fps
    double fixedTime() const { return fixedTime_; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Each owner sets and clears only its own request. Negative or non-finite scales are
    // refused (the request stays as it was) and reported false; a pause asks for 0.
    bool requestScale(TimeOwner owner, float scale);
    void clearScale(TimeOwner owner);
    bool hasRequest(TimeOwner owner) const { return requests_[index(owner)] >= 0.0f; }
    // The scale the owners after `owner` decide: what the clock runs at once it lets go.
    float scaleBelow(TimeOwner owner) const;
    // The owner's own request; scaleBelow(owner) while it has none.
    float requestedScale(TimeOwner owner) const;
    bool paused() const { return hasRequest(TimeOwner::Pause); }

    // 0, negative and non-finite steps are refused.
    bool setFixedDeltaTime(float step);

    // A scene that replaces the others starts at scale 1 with the default step, whatever the
    // scene before it left behind. Scene manager only.
    void startScene();

    // Main loop only.
    void beginFrame(double unscaledSeconds);
    int takeFixedSteps();  // how many fixed steps this frame owes (consumes them)
    void setInFixedStep(bool in) { inFixedStep_ = in; }
    void advanceFixedTime() { fixedTime_ += fixedDeltaTime_; }

private:
    static constexpr float kNoRequest = -1.0f;
    static size_t index(TimeOwner owner) { return static_cast<size_t>(owner); }
    float decideFrom(size_t first) const;
    void decideScale() { timeScale_ = decideFrom(0); }

    std::array<float, kTimeOwnerCount> requests_{kNoRequest, kNoRequest, kNoRequest};
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float smoothDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = kDefaultFixedStep;
    float timeScale_ = 1.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double realtime_ = 0.0;
    double fixedTime_ = 0.0;
    double accumulator_ = 0.0;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace rf
