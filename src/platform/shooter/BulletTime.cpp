/*
 * Moves the world's time scale and the audio pitch together, one step per update, and remembers in
 * engaged_ whether it is the one moving them. release() ends the effect in one step instead of
 * easing.
 */
#include "platform/shooter/BulletTime.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace rf {

void BulletTime::update(bool wanted, Time& time, AudioSystem& audio) {
    const float scale = time.timeScale();
    if (scale <= 0.0f) return;  // paused: the pause owns the clock
    if (!wanted && !engaged_) return;
    engaged_ = true;

    const float low = std::clamp(slowScale, 0.01f, 1.0f);
    const float target = wanted ? low : 1.0f;
    // With slowScale 0.3 and easeTime 0.25 the rate is 0.7 / 0.25 = 2.8 per real second, so a
    // frame of 0.05 s takes the scale from 1 to 0.86. An easeTime of zero gets a rate so high that
    // the change is practically immediate.
    const float rate = easeTime > 0.0f ? (1.0f - low) / easeTime : 1e6f;
    const float next = moveTowards(scale, target, rate * time.unscaledDeltaTime());
    time.setTimeScale(next);
    audio.setGlobalPitch(next);
    if (!wanted && next == 1.0f) engaged_ = false;
}

void BulletTime::release(Time& time, AudioSystem& audio) {
    if (!engaged_) return;
    engaged_ = false;
    if (time.timeScale() <= 0.0f) return;
    time.setTimeScale(1.0f);
    audio.setGlobalPitch(1.0f);
}

}  // namespace rf
