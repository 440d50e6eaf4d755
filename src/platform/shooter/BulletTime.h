#pragma once

namespace rf {

class Time;
class AudioSystem;

// Slow motion on request: eases the clock's slow-motion request down to `slowScale` while
// wanted and back up to the normal speed once it is not, at a rate measured in real (unscaled)
// time so the ease can never stall under its own slowness. The audio pitch follows the eased
// scale.
//
// A pause always wins: while the clock is paused the ease holds where it is. Once back at the
// normal speed the request is cleared, and the time scale is left to others again.
class BulletTime {
public:
    float slowScale = 0.3f;
    float easeTime = 0.25f;  // real seconds for the whole way between 1 and slowScale

    void update(bool wanted, Time& time, AudioSystem& audio);
    // Gives the slow-motion request back at once (the player leaves while slowed).
    void release(Time& time, AudioSystem& audio);
    // Whether it holds the slow-motion request (slowed, or easing back).
    bool engaged() const { return engaged_; }

private:
    bool engaged_ = false;
};

}  // namespace rf
