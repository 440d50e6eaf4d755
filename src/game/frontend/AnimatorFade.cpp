/*
 * Polls a bool on the object's animator every frame and turns it into gradual change: AnimatorFade
 * moves an image's alpha towards 0 or 1, FlightPath advances a clock and places the object along
 * its points. Both keep their progress in a registered state value, so a change of the bool
 * continues from where they stand.
 */
#include "game/frontend/AnimatorFade.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"

namespace game {

namespace {

// A missing or disabled animator counts as false: a fade then clears and a flight holds its place.
bool animatorSays(const rf::Object& o, const std::string& parameter) {
    rf::Animator* animator = o.get<rf::Animator>();
    return animator && animator->isActiveAndEnabled() && animator->getBool(parameter);
}

}  // namespace

void AnimatorFade::onFrame() {
    const float goal = animatorSays(object(), parameter) ? 1.0f : 0.0f;
    // A full fade covers 1.0 of alpha, so 0.1 s at 0.5 seconds moves it by 0.2. Zero seconds gives
    // a step of 1, which finishes in one frame.
    const float step = seconds > 0.0f ? time().deltaTime() / seconds : 1.0f;
    alpha = goal > alpha ? std::min(goal, alpha + step) : std::max(goal, alpha - step);
    if (rf::Image* image = object().get<rf::Image>()) image->color.a = alpha;
}

void AnimatorFade::describe(rf::TypeBuilder<AnimatorFade>& t) {
    t.field("parameter", &AnimatorFade::parameter);
    t.field("seconds", &AnimatorFade::seconds, rf::FieldLimits::range(0.0, 60.0));
    t.state("alpha", &AnimatorFade::alpha);
}

void FlightPath::onFrame() {
    // The empty check also protects place, where points.size() - 1 would wrap around.
    if (points.empty() || !animatorSays(object(), parameter)) return;
    elapsed += time().deltaTime();
    place(elapsed);
}

void FlightPath::place(float t) {
    const size_t last = points.size() - 1;
    const float span = segmentSeconds > 0.0f ? t / segmentSeconds : static_cast<float>(last);
    // With three points and 4 s segments, t = 6 gives span 1.5: from 1, to 2, halfway. Past the
    // end both indexes are the last point, so the object stays there.
    const size_t from = std::min(static_cast<size_t>(std::max(0.0f, span)), last);
    const size_t to = std::min(from + 1, last);
    const float f = std::clamp(span - static_cast<float>(from), 0.0f, 1.0f);
    const float eased = f * f * (3.0f - 2.0f * f);
    object().setLocalPosition(rf::lerp(points[from], points[to], eased));
    // Unless there is exactly one angle per point, the rotation is left alone.
    if (angles.size() == points.size()) {
        object().setRotation(
            rf::slerp(rf::Quat::fromEuler(angles[from]), rf::Quat::fromEuler(angles[to]), eased));
    }
}

void FlightPath::describe(rf::TypeBuilder<FlightPath>& t) {
    t.field("parameter", &FlightPath::parameter);
    t.field("points", &FlightPath::points);
    t.field("angles", &FlightPath::angles);
    t.field("segmentSeconds", &FlightPath::segmentSeconds, rf::FieldLimits::range(0.0, 600.0));
    t.state("elapsed", &FlightPath::elapsed);
}

}  // namespace game
