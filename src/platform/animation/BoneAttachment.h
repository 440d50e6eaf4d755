#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class Animator;

// Carries its object along with one joint of the skeleton its parent's Animator poses: where
// the object was placed is where it sits while the skeleton stands in its rest pose, and it
// moves and turns with the joint from there. Hit zones use it to follow the body they cover.
//
// Checked on the first frame: a parent without an Animator, an Animator without a rig, or a
// joint the rig lacks is logged once and the object stays where it was placed.
class BoneAttachment : public Component {
public:
    std::string bone;

    void onFirstFrame();
    void onLateFrame();
    static void describe(TypeBuilder<BoneAttachment>& t);

private:
    void report(const std::string& why);

    Ref<Animator> animator_;
    int32_t joint_ = -1;
    Mat4 fromRest_;  // the placement, seen from the joint at rest
    Vec3 placedPosition_;
    Quat placedRotation_;
    uint64_t poseVersion_ = 0;
};

}  // namespace rf
