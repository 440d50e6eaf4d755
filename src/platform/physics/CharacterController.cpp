#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace rf {

namespace {

constexpr Vec3 kUp{0, 1, 0};
constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-5f;
// Owed motion is rounding and moves too short to sweep; more than this is not, and is dropped.
constexpr float kMaxCarry = 1e-3f;
constexpr float kMinSkin = 0.001f;
// A steep contact can be the rim of a step: a short ray just past it, from a little above,
// tells the rim (flat ground there) from a slope (the same steep face).
constexpr float kRimReach = 0.02f;
constexpr float kRimRise = 0.05f;

Vec3 across(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// One attempt at a move: up (the step, and any upward motion), across (sliding along walls),
// then down (falling, landing, and following the ground down steps and slopes).
class Mover {
public:
    struct Result {
        Vec3 position;
        bool grounded = false;
        bool steppedOntoSteep = false;  // the step up led onto ground too steep: undo it
        // Nothing was met across the ground / up or down: what was not made of that part was
        // lost to rounding or shortness, not taken.
        bool acrossClear = true;
        bool verticalClear = true;
    };

    Mover(const PhysicsWorld& physics, const PhysicsBody& body, float skin, float slopeLimit)
        : physics_(physics),
          body_(body),
          skin_(skin),
          minGroundUp_(std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDegToRad)) {
        btVector3 lo, hi;
        body.btShape->getAabb(btTransform::getIdentity(), lo, hi);
        footDepth_ = -lo.y();
    }

    Result run(Vec3 start, Vec3 motion, float climb, float snap) const {
        Result r;
        const float rising = std::max(motion.y, 0.0f);
        const Vec3 sideways = across(motion);
        if (lengthSquared(sideways) < kMinMove * kMinMove) climb = 0.0f;

        Vec3 pos = start;
        const float risen = reach(pos, kUp * (climb + rising), &r.verticalClear);
        pos += kUp * risen;
        const float stepBack = std::max(0.0f, risen - rising);

        pos = slide(pos, sideways, true, &r.acrossClear);

        const float fall = stepBack + std::max(-motion.y, 0.0f);
        // Rising leaves the ground, however little: looking a skin further down would find it
        // again after any rise shorter than the skin, and a jump at a high frame rate would
        // never take off.
        const float probe = fall + snap + (rising > 0.0f ? 0.0f : 2.0f * skin_);
        const auto hit = physics_.sweepController(body_, pos, pos - kUp * probe);
        if (!hit) {
            r.position = pos - kUp * fall;
            return r;
        }
        r.verticalClear = false;
        const float distance = hit->fraction * probe;
        // A rim only counts as a step when it is no higher than the step allowed.
        const float highestRim = start.y - footDepth_ + climb + skin_;
        if (standsOn(*hit, pos - kUp * distance, highestRim)) {
            r.position = pos - kUp * std::max(0.0f, distance - skin_);
            r.grounded = true;
            return r;
        }
        if (climb > 0.0f) {
            r.steppedOntoSteep = true;
            return r;
        }
        const float drop = std::min(std::max(0.0f, distance - skin_), fall);
        pos -= kUp * drop;
        // The rest of the fall runs down the steep face.
        Vec3 rest = kUp * -(fall - drop);
        rest -= hit->normal * dot(rest, hit->normal);
        r.position = slide(pos, rest, false, nullptr);
        return r;
    }

private:
    // One straight sweep: how far along `dir` the capsule can go, up to `len`, and stay
    // skinWidth short of what it meets. It looks a skin past the end: a move shorter than the
    // skin would otherwise creep up to a wall until it touched.
    struct Leg {
        float travel = 0.0f;
        std::optional<PhysicsWorld::SweepHit> hit;
    };
    Leg leg(Vec3 from, Vec3 dir, float len) const {
        const float look = len + skin_;
        auto hit = physics_.sweepController(body_, from, from + dir * look);
        if (!hit) return {len, std::nullopt};
        return {std::clamp(hit->fraction * look - skin_, 0.0f, len), hit};
    }

    // How far the capsule can go along `motion`; `clear` turns false when it meets something.
    float reach(Vec3 from, Vec3 motion, bool* clear) const {
        const float len = length(motion);
        if (len < kMinMove) return 0.0f;
        const Leg l = leg(from, motion / len, len);
        if (l.hit) *clear = false;
        return l.travel;
    }

    // Moves along `motion`, turning along each surface met. Across the ground, surfaces too
    // steep to stand on act as vertical walls, so sliding along them never climbs them.
    Vec3 slide(Vec3 pos, Vec3 motion, bool keepLevelOnSteep, bool* clear) const {
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = length(motion);
            if (len < kMinMove) break;
            const Vec3 dir = motion / len;
            const Leg l = leg(pos, dir, len);
            if (!l.hit) return pos + motion;
            if (clear) *clear = false;
            const float travel = l.travel;
            pos += dir * travel;
            Vec3 n = l.hit->normal;
            if (keepLevelOnSteep && dot(n, kUp) < minGroundUp_) {
                n = normalize(across(n));
                if (n == Vec3{}) break;  // a flat ceiling: nowhere to slide
            }
            const Vec3 rest = dir * (len - travel);
            motion = rest - n * dot(rest, n);
        }
        return pos;
    }

    bool standsOn(const PhysicsWorld::SweepHit& hit, Vec3 centerThen, float highestRim) const {
        const float up = dot(hit.normal, kUp);
        if (up >= minGroundUp_) return true;
        if (up <= 0.0f || hit.point.y > highestRim) return false;
        const Vec3 outward = normalize(across(hit.point - centerThen));
        if (outward == Vec3{}) return false;
        const Vec3 from = hit.point + outward * kRimReach + kUp * kRimRise;
        const auto below = physics_.groundNormal(body_, from, 2.0f * kRimRise);
        return below && dot(*below, kUp) >= minGroundUp_;
    }

    const PhysicsWorld& physics_;
    const PhysicsBody& body_;
    float skin_;
    float minGroundUp_;
    float footDepth_ = 0.0f;  // from the capsule's middle down to its lowest point
};

}  // namespace

ColliderShape CharacterController::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = 1;
    return s;
}

void CharacterController::move(Vec3 next) {
    if (!isActiveAndEnabled() || !finite(next)) return;
    const Vec3 motion = carried_ + next;
    const Vec3 before = object().position();
    PhysicsWorld& physics = world().service<PhysicsWorld>();
    const PhysicsBody* body = physics.prepareController(*this);
    if (!body) {  // no valid capsule (already reported): nothing to collide with
        object().translate(motion);
        settle(motion, before, true, true);
        return;
    }
    const Vec3 start = toRf(body->object->getWorldTransform().getOrigin());
    const Mover mover(physics, *body, std::max(skinWidth, kMinSkin), slopeLimit);
    const float step = std::max(stepOffset, 0.0f);
    const float snap = isGrounded && motion.y <= 0.0f ? step : 0.0f;
    Mover::Result r = mover.run(start, motion, step, snap);
    if (r.steppedOntoSteep) r = mover.run(start, motion, 0.0f, snap);
    object().translate(r.position - start);
    isGrounded = r.grounded;
    settle(motion, before, r.acrossClear, r.verticalClear);
    physics.controllerMoved(*this);
}

// Splits what the move did not make into what was in the way (blocked) and what it owes:
// `acrossClear` and `verticalClear` say nothing was met across the ground, or up and down.
void CharacterController::settle(Vec3 motion, Vec3 before, bool acrossClear, bool verticalClear) {
    const Vec3 left = motion - (object().position() - before);
    Vec3 owed{acrossClear ? left.x : 0.0f, verticalClear ? left.y : 0.0f,
              acrossClear ? left.z : 0.0f};
    if (lengthSquared(owed) > kMaxCarry * kMaxCarry) owed = {};
    carried_ = owed;
    blocked = left - owed;
}

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
    t.base<Collider>();
    t.field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth);
    t.state("isGrounded", &CharacterController::isGrounded)
        .state("blocked", &CharacterController::blocked);
    t.op("move", &CharacterController::move);
}

}  // namespace rf
