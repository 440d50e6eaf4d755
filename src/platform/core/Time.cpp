/*
 * Decides the time scale from the owners' requests, advances the clock's counters and works out
 * how many fixed steps a frame owes. Each change to requests_ is followed by decideScale, which
 * keeps timeScale_ current. beginFrame adds scaled time to accumulator_ and takeFixedSteps draws
 * from it, so beginFrame comes first in a frame.
 */
#include "platform/core/Time.h"

#include <cassert>
#include <cmath>

namespace rf {

bool Time::requestScale(TimeOwner owner, float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) return false;
    assert(owner != TimeOwner::Pause || scale == 0.0f);
    requests_[index(owner)] = scale;
    decideScale();
    return true;
}

void Time::clearScale(TimeOwner owner) {
    requests_[index(owner)] = kNoRequest;
    decideScale();
}

float Time::requestedScale(TimeOwner owner) const {
    return hasRequest(owner) ? requests_[index(owner)] : scaleBelow(owner);
}

float Time::scaleBelow(TimeOwner owner) const {
    return decideFrom(index(owner) + 1);
}

float Time::decideFrom(size_t first) const {
    for (size_t i = first; i < requests_.size(); ++i) {
        // "No request" is stored as a negative number, so a pause at 0 still counts as a request.
        if (requests_[i] >= 0.0f) return requests_[i];
    }
    return 1.0f;
}

bool Time::setFixedDeltaTime(float step) {
    if (!std::isfinite(step) || step <= 0.0f) return false;
    fixedDeltaTime_ = step;
    return true;
}

void Time::startScene() {
    requests_.fill(kNoRequest);
    decideScale();
    fixedDeltaTime_ = kDefaultFixedStep;
}

void Time::beginFrame(double unscaledSeconds) {
    if (!std::isfinite(unscaledSeconds) || unscaledSeconds < 0.0) unscaledSeconds = 0.0;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(unscaledSeconds);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    // The first frame sets the average outright; later ones move it a fifth of the way, so 0.010
    // followed by a 0.020 frame gives 0.012.
    smoothDeltaTime_ = frameCount_ == 1
                           ? deltaTime_
                           : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * kSmoothing;
    unscaledTime_ += unscaledSeconds;
    realtime_ += unscaledSeconds;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
}

int Time::takeFixedSteps() {
    int steps = 0;
    // A small tolerance keeps 0.02 s steps from drifting a whole step late at 50 fps.
    const double step = fixedDeltaTime_;
    // What is left carries over: 0.05 s at a 0.02 step gives 2 steps and keeps 0.01.
    while (accumulator_ + 1e-9 >= step && steps < kMaxCatchUpSteps) {
        accumulator_ -= step;
        ++steps;
    }
    if (steps == kMaxCatchUpSteps && accumulator_ >= step) accumulator_ = 0.0;  // drop the backlog
    return steps;
}

}  // namespace rf
