#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// A full-screen fade driven by its object's animator: while the bool `parameter` is true the
// Image on the object darkens to opaque, otherwise it clears, over `seconds` each way. The
// intro's fades are set this way, as the animator parameter "fade".
class AnimatorFade : public rf::Component {
public:
    std::string parameter = "fade";
    float seconds = 0.5f;

    float alpha = 0.0f;  // state: how far the fade has gone, 0 clear to 1 opaque

    void onFrame();

    static void describe(rf::TypeBuilder<AnimatorFade>& t);
};

// A scripted flight driven by its object's animator: once the bool `parameter` is true the
// object moves (relative to its parent) through `points` (and turns through `angles`, Euler
// degrees, one per point), `segmentSeconds` from one to the next, easing in and out of each, and
// stays at the last.
class FlightPath : public rf::Component {
public:
    std::string parameter = "flyNow";
    std::vector<rf::Vec3> points;
    std::vector<rf::Vec3> angles;
    float segmentSeconds = 4.0f;

    float elapsed = 0.0f;  // state: seconds flown

    void onFrame();

    static void describe(rf::TypeBuilder<FlightPath>& t);

private:
    void place(float t);
};

}  // namespace game
