#pragma once

namespace rf {

class Time;
class AudioSystem;

// Slow motion on request: eases the world's time scale down to `slowScale` while wanted and
// back up to 1 once it is not, at a rate measured in real (unscaled) time so the ease can
// never stall under its own slowness. The audio pitch follows the scale.
//
// A pause always wins: while the time scale is 0 nothing is touched, and whoever resumes the
// game sets the scale. Once the scale is back at 1 the time scale is left to others again.
class BulletTime {
public:
    float slowScale = 0.3f;
    float easeTime = 0.25f;  // real seconds for the whole way between 1 and slowScale

    void update(bool wanted, Time& time, AudioSystem& audio);
    // Gives the time scale back at once (the player leaves while slowed); a pause is kept.
    void release(Time& time, AudioSystem& audio);
    // Whether it is driving the time scale (slowed, or easing back).
    bool engaged() const { return engaged_; }

private:
    bool engaged_ = false;
};

}  // namespace rf
