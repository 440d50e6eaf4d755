/*
 * Steps the slow-motion request towards its target on each update and sets the audio pitch to
 * match, until release gives both back.
 */
#include "platform/shooter/BulletTime.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace rf {

void BulletTime::update(bool wanted, Time& time, AudioSystem& audio) {
    if (time.paused()) return;
    if (!wanted && !engaged_) return;
    engaged_ = true;

    // It eases from and back to the speed beneath it, normally 1.
    const float normal = time.scaleBelow(TimeOwner::SlowMotion);
    const float low = std::clamp(slowScale, 0.01f, 1.0f);
    const float target = wanted ? low : normal;
    // With slowScale 0.3 and easeTime 0.25 this is 0.7 / 0.25 = 2.8 per real second; without an
    // easeTime the huge rate makes it a jump.
    const float rate = easeTime > 0.0f ? (1.0f - low) / easeTime : 1e6f;
    const float from = time.requestedScale(TimeOwner::SlowMotion);
    const float next = moveTowards(from, target, rate * time.unscaledDeltaTime());
    audio.setGlobalPitch(next);
    if (!wanted && next == normal) {
        release(time, audio);
        return;
    }
    time.requestScale(TimeOwner::SlowMotion, next);
}

void BulletTime::release(Time& time, AudioSystem& audio) {
    // Without this check, a release while not engaged would still reset the global pitch.
    if (!engaged_) return;
    engaged_ = false;
    time.clearScale(TimeOwner::SlowMotion);
    audio.setGlobalPitch(1.0f);
}

}  // namespace rf
