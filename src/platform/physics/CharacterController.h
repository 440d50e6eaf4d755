#pragma once

#include "platform/physics/Collider.h"

namespace rf {

// An upright capsule moved only by move(): it slides along walls, climbs steps up to
// `stepOffset`, refuses ground steeper than `slopeLimit` and keeps `skinWidth` away from what
// it touches. The capsule is a kinematic body: triggers, queries and dynamic bodies see it.
// The object's position plus `center` (scaled, not rotated) is the capsule's middle.
class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees from horizontal
    float skinWidth = 0.02f;

    bool isGrounded = false;  // standing on walkable ground after the last move
    // What walls, ceilings and the ground took from the last move: the motion asked less the
    // motion made. Motion that was not made with nothing in its way (a move too short for the
    // sweeps, or for a float position far from the origin) is not in it: it is carried into the
    // next move, so many short moves (a high frame rate) go as far as one long one.
    Vec3 blocked;

    // Moves by `motion` (world space, this frame's displacement, gravity included) and what
    // earlier moves owe.
    void move(Vec3 motion);

    ColliderShape shape() const override;
    bool isCharacter() const override { return true; }

    static void describe(TypeBuilder<CharacterController>& t);

private:
    void settle(Vec3 motion, Vec3 before, bool acrossClear, bool verticalClear);

    Vec3 carried_;  // motion owed from earlier moves
};

}  // namespace rf
