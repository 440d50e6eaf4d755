#pragma once

#include <cstdint>

namespace rf {

// The frame clock every component reads. Only the main loop advances it (World::runFrame),
// so under the virtual clock a run is exactly repeatable.
class Time {
public:
    static constexpr float kDefaultFixedStep = 0.02f;
    static constexpr int kMaxCatchUpSteps = 8;  // a long frame runs at most this many steps
    static constexpr float kSmoothing = 0.2f;   // weight of the newest frame in smoothDeltaTime

    float deltaTime() const { return deltaTime_; }                  // scaled
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    double time() const { return time_; }                      // scaled, since start
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return realtime_; }  // virtual under --fps
    double fixedTime() const { return fixedTime_; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Negative or non-finite scales are refused (kept as they were) and reported false.
    bool setTimeScale(float scale);
    // 0, negative and non-finite steps are refused.
    bool setFixedDeltaTime(float step);

    // Main loop only.
    void beginFrame(double unscaledSeconds);
    int takeFixedSteps();  // how many fixed steps this frame owes (consumes them)
    void setInFixedStep(bool in) { inFixedStep_ = in; }
    void advanceFixedTime() { fixedTime_ += fixedDeltaTime_; }

private:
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
