/*
 * Makes an object follow a joint in two stages. The first frame looks up the joint and stores the
 * object's placement relative to it at rest; each late frame multiplies the joint's current
 * transform by that stored offset. When setup returns early, animator_ stays unset, and the late
 * step then does nothing.
 */
#include "platform/animation/BoneAttachment.h"

#include "platform/animation/Animator.h"
#include "platform/animation/Rig.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace rf {

void BoneAttachment::describe(TypeBuilder<BoneAttachment>& t) {
    t.field("bone", &BoneAttachment::bone);
}

void BoneAttachment::report(const std::string& why) {
    log().error("BoneAttachment on \"" + object().path() + "\": " + why +
                "; it stays where it was placed");
}

void BoneAttachment::onFirstFrame() {
    Object* parent = object().parent();
    Animator* animator = parent ? parent->get<Animator>() : nullptr;
    if (!animator) return report("its parent has no Animator");
    const Rig* rig = animator->rigAsset();
    if (!rig) return report("the parent's Animator has no rig");
    joint_ = rig->skeleton.find(bone);
    if (joint_ < 0) return report("no joint \"" + bone + "\" in " + rig->file);
    // The joint's rest place relative to the parent, walked up its chain.
    Mat4 rest = Mat4::identity();
    // Each parent multiplies from the left, and the root also brings in its fixed transform from
    // above, so the result is in the same space as the object's local placement.
    for (int32_t j = joint_; j >= 0; j = rig->skeleton.parents[static_cast<size_t>(j)]) {
        const size_t i = static_cast<size_t>(j);
        rest = toMatrix(rig->skeleton.rest[i]) * rest;
        if (rig->skeleton.parents[i] < 0) rest = rig->skeleton.above[i] * rest;
    }
    placedPosition_ = object().localPosition();
    placedRotation_ = object().localRotation();
    // With a joint resting at (0, 1, 0) and the object placed at (0, 1.5, 0), both unrotated, this
    // holds an offset of (0, 0.5, 0). A joint moved to (1, 1, 0) then puts the object at (1, 1.5,
    // 0).
    fromRest_ = rest.inverseAffine() * Mat4::trs(placedPosition_, placedRotation_, {1, 1, 1});
    animator_ = world().refTo(*animator);
}

void BoneAttachment::onLateFrame() {
    Animator* animator = world().get(animator_);
    // An unchanged pose version means the joint has not moved, so the work is skipped.
    if (!animator || joint_ < 0 || animator->poseVersion() == poseVersion_) return;
    poseVersion_ = animator->poseVersion();
    const Mat4 m = animator->jointTransform(static_cast<size_t>(joint_)) * fromRest_;
    const Vec3 x{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, y{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
        z{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    const Vec3 position{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    const Quat rotation = detail::quatFromBasis(normalize(x), normalize(y), normalize(z));
    // Untouched when unchanged: a moved collider costs the physics step a resync.
    if (!(position == object().localPosition())) object().setLocalPosition(position);
    if (!(rotation == object().localRotation())) object().setLocalRotation(rotation);
}

}  // namespace rf
