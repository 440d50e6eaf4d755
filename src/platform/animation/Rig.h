#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace rf {

inline constexpr size_t kMaxRigJoints = 128;
inline constexpr size_t kMaxClipKeys = 1u << 20;  // per channel

// A joint's place relative to its parent: scale, then rotation, then translation.
struct JointPose {
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

Mat4 toMatrix(const JointPose& pose);
// Translation and scale lerped, rotation slerped; `weight` 0 gives a, 1 gives b.
JointPose blend(const JointPose& a, const JointPose& b, float weight);

// The joints of a glTF file's skins in an order where every parent comes before its children,
// in the game's axes (the file's +X mirrored, as meshes are).
struct Skeleton {
    std::vector<std::string> names;
    std::vector<int32_t> parents;  // -1 for a root
    std::vector<JointPose> rest;
    // Per joint: for a root, the fixed transform of the nodes above it; identity otherwise.
    std::vector<Mat4> above;

    size_t size() const { return names.size(); }
    int32_t find(std::string_view name) const;
};

// One curve of keys: times ascending, values 3 (translation, scale) or 4 (rotation) per key.
struct ClipChannel {
    std::vector<float> times;
    std::vector<float> values;
    bool step = false;  // holds each key until the next instead of interpolating
};

struct AnimationClip {
    std::string name;
    float duration = 0.0f;  // seconds: the last key's time
    // Per joint of the skeleton: its translation, rotation and scale channel, or -1 for none
    // (the joint keeps its rest value there).
    std::vector<std::array<int32_t, 3>> joints;
    std::vector<ClipChannel> channels;
};

// A skeleton and the clips that move it, read from one glTF file.
struct Rig {
    std::string file;
    Skeleton skeleton;
    std::vector<AnimationClip> clips;

    int32_t findClip(std::string_view name) const;
    // The clip a state naming `name` plays for a character asking for `take` (0 the first):
    // the take after the first is a clip named NAME_2, the next NAME_3, ...; a take the rig
    // does not have falls back to the first. -1 when there is no such clip at all.
    int32_t findTake(std::string_view name, int32_t take) const;

    // Joint `joint` of `clip` at `seconds` (clamped to the clip).
    JointPose sample(const AnimationClip& clip, size_t joint, float seconds) const;
    // Every joint's transform relative to the model, `clip` at `seconds` (the rest pose for
    // null), into `out` (at least the skeleton's size).
    void pose(const AnimationClip* clip, float seconds, std::span<Mat4> out) const;
};

// False with `error` naming the file and the fault when it does not load, has no skin, more
// than kMaxRigJoints joints, or a channel that does not fit its joint.
bool loadRig(const std::string& path, Rig* out, std::string* error);

// The rigs of one world, read once per file from <assets>/models/ and shared. A file that
// fails is logged once and remembered.
class RigCache : public WorldService {
public:
    explicit RigCache(World& world) : world_(world) {}

    std::shared_ptr<const Rig> get(std::string_view file);

private:
    World& world_;
    NameMap<std::shared_ptr<const Rig>> entries_;  // null: failed
};

}  // namespace rf
