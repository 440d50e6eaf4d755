/*
 * Loads a skeleton and its animation clips from a glTF file and samples them into joint matrices.
 * RigReader collects the joints from the skins, walks the scene to build the skeleton, then reads
 * the clips, which need the finished skeleton. Everything is mirrored into the game's axes while
 * reading, so sampling works on converted data alone. Rig::pose samples each joint's channels,
 * falls back to the rest pose where there are none, and chains the results from parent to child.
 * RigCache keeps one outcome per file name, failures included.
 */
#include "platform/animation/Rig.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/animation/GltfAccessor.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneManager.h"

namespace rf {

namespace {

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Reports success without decoding anything: a rig needs no pixels, and a failure here would fail
// the whole load.
bool ignoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                 const unsigned char*, int, void*) {
    return true;
}

// The file's +X is the game's -X. A mirrored rotation keeps its X part and turns the others.
Vec3 mirror(Vec3 v) {
    return {-v.x, v.y, v.z};
}
// A quarter turn about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), the same turn the
// other way.
Quat mirror(Quat q) {
    return {q.x, -q.y, -q.z, q.w};
}

// Works in the file's axes up to the last step, then mirrors translation and rotation. Scale stays
// as it is, because mirroring X before and after a scale along the axes cancels out.
JointPose nodePose(const tinygltf::Node& node) {
    JointPose p;
    if (node.matrix.size() == 16) {
        // Blender never writes matrices for joints; other tools may. Split it the usual way.
        Mat4 m;
        // glTF lists a matrix column by column and the values are copied in that order, so Mat4::m
        // must keep the same layout for the at(row, column) reads below.
        for (size_t i = 0; i < 16; ++i) m.m[i] = static_cast<float>(node.matrix[i]);
        const Vec3 x{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, y{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
            z{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
        p.translation = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
        p.scale = {length(x), length(y), length(z)};
        p.rotation = detail::quatFromBasis(normalize(x), normalize(y), normalize(z));
    } else {
        if (node.translation.size() == 3)
            p.translation = {static_cast<float>(node.translation[0]),
                             static_cast<float>(node.translation[1]),
                             static_cast<float>(node.translation[2])};
        if (node.rotation.size() == 4)
            p.rotation = normalize(
                Quat{static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
                     static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3])});
        if (node.scale.size() == 3)
            p.scale = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                       static_cast<float>(node.scale[2])};
    }
    p.translation = mirror(p.translation);
    p.rotation = mirror(p.rotation);
    return p;
}

// Serves a single read() of one model. It writes straight into the output rig, which may be half
// filled when reading fails, so loadRig gives it a local one.
class RigReader {
public:
    RigReader(const tinygltf::Model& model, Rig* out) : model_(model), out_(out) {}

    bool read(std::string* error) {
        // Joints of all skins go into one set, so skins that share joints end up in a single
        // skeleton.
        for (const tinygltf::Skin& skin : model_.skins) {
            for (int joint : skin.joints) {
                if (joint < 0 || static_cast<size_t>(joint) >= model_.nodes.size())
                    return fail(error, "a skin names a missing joint node");
                isJoint_[joint] = true;
            }
        }
        if (isJoint_.empty()) return fail(error, "the file has no skin, so no skeleton");
        for (int root : sceneRoots()) {
            if (!walk(root, -1, Mat4::identity(), 0, error)) return false;
        }
        if (out_->skeleton.size() > kMaxRigJoints)
            return fail(error, "the skeleton has " + std::to_string(out_->skeleton.size()) +
                                   " joints (at most " + std::to_string(kMaxRigJoints) + ")");
        // Clips come after the walk because they size their joint table by the skeleton, find
        // joints through jointOfNode_ and compare keys with the rest poses.
        for (const tinygltf::Animation& a : model_.animations) {
            if (!clip(a, error)) return false;
        }
        return true;
    }

private:
    // Falls back to the first scene when the default index is absent or out of range.
    std::vector<int> sceneRoots() const {
        if (model_.defaultScene >= 0 &&
            static_cast<size_t>(model_.defaultScene) < model_.scenes.size())
            return model_.scenes[static_cast<size_t>(model_.defaultScene)].nodes;
        return model_.scenes.empty() ? std::vector<int>{} : model_.scenes.front().nodes;
    }

    // Depth first, so every joint comes after its parent; non-joint nodes above a joint fold
    // into that root's fixed transform.
    bool walk(int index, int32_t parentJoint, const Mat4& above, int depth, std::string* error) {
        // The depth limit is what ends the recursion on a node that is its own ancestor. It also
        // turns away real hierarchies more than 64 levels below a scene root.
        if (index < 0 || static_cast<size_t>(index) >= model_.nodes.size() || depth > 64)
            return fail(error, "a node index is out of range or the hierarchy loops");
        const tinygltf::Node& n = model_.nodes[static_cast<size_t>(index)];
        Skeleton& s = out_->skeleton;
        int32_t joint = parentJoint;
        Mat4 below = above;
        if (isJoint_.contains(index)) {
            // A second visit would append the joint again and point jointOfNode_ at the copy,
            // leaving the first entry without its animation.
            if (jointOfNode_.contains(index)) return fail(error, "a joint node is reached twice");
            joint = static_cast<int32_t>(s.size());
            jointOfNode_[index] = joint;
            // An unnamed node 7 becomes "joint7", so Skeleton::find can still reach it.
            s.names.push_back(n.name.empty() ? "joint" + std::to_string(index) : n.name);
            s.parents.push_back(parentJoint);
            s.rest.push_back(nodePose(n));
            // Only a root joint keeps the transform gathered above it. Its descendants get that
            // through their parent's matrix, so storing it again would apply it twice.
            s.above.push_back(parentJoint < 0 ? above : Mat4::identity());
            below = Mat4::identity();
        } else if (parentJoint < 0) {
            // A non-joint node at (0, 0, 1) over a root joint at (0, 1, 0) leaves the translation
            // (0, 0, 1) in that root's `above`; the joint's own (0, 1, 0) stays in `rest`.
            below = above * toMatrix(nodePose(n));
        }
        for (int child : n.children) {
            if (!walk(child, joint, below, depth + 1, error)) return false;
        }
        return true;
    }

    bool clip(const tinygltf::Animation& a, std::string* error) {
        AnimationClip c;
        c.name = a.name;
        // One slot each for translation, rotation and scale, holding an index into the clip's
        // channels; -1 makes sample() use the rest value.
        c.joints.assign(out_->skeleton.size(), {-1, -1, -1});
        const std::string where = "animation \"" + a.name + "\"";
        for (const tinygltf::AnimationChannel& ch : a.channels) {
            auto joint = jointOfNode_.find(ch.target_node);
            if (joint == jointOfNode_.end()) continue;  // moves something that is not a joint
            int path = -1;
            if (ch.target_path == "translation") path = 0;
            if (ch.target_path == "rotation") path = 1;
            if (ch.target_path == "scale") path = 2;
            if (path < 0) continue;  // morph weights
            if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= a.samplers.size())
                return fail(error, where + ": a channel names a missing sampler");
            const tinygltf::AnimationSampler& sampler = a.samplers[static_cast<size_t>(ch.sampler)];
            // Cubic-spline output stores two tangents beside each value, which does not fit the
            // one value per key that the sampling code expects.
            if (sampler.interpolation == "CUBICSPLINE")
                return fail(error, where +
                                       ": cubic-spline keys are not supported (export "
                                       "with linear or step keys)");
            ClipChannel channel;
            channel.step = sampler.interpolation == "STEP";
            const int width = path == 1 ? 4 : 3;
            std::string why;
            if (!readGltfAccessor(model_, sampler.input, 1, &channel.times, &why) ||
                !readGltfAccessor(model_, sampler.output, width, &channel.values, &why))
                return fail(error, where + ": " + why);
            const size_t keys = channel.times.size();
            // At least one key is required because locate() reads the first and last times
            // unasked. The values must fill every key: 30 rotation keys need exactly 120 floats.
            if (keys == 0 || keys > kMaxClipKeys || channel.values.size() != keys * width)
                return fail(error, where + ": a channel's keys and values do not match");
            // Equal neighbouring times are accepted. NaN needs the explicit test, since comparing
            // with it is false and it would pass the order check.
            for (size_t k = 0; k < keys; ++k) {
                if (!std::isfinite(channel.times[k]) ||
                    (k > 0 && channel.times[k] < channel.times[k - 1]))
                    return fail(error, where + ": key times must rise");
            }
            // The same mirroring as in mirror(), applied to the raw floats. It has to come before
            // keepsRest(), because the rest pose is already mirrored.
            for (size_t k = 0; k < keys; ++k) {
                float* v = channel.values.data() + k * static_cast<size_t>(width);
                if (path == 1) {
                    v[1] = -v[1];
                    v[2] = -v[2];
                } else if (path == 0) {
                    v[0] = -v[0];
                }
            }
            // Counted before the channel may be dropped, so a clip whose last key belongs to a
            // motionless joint keeps its full length.
            c.duration = std::max(c.duration, channel.times.back());
            // Exporters key every joint in full; a channel that never leaves the rest value
            // (most scales and translations) costs sampling and gives nothing.
            if (keepsRest(channel, out_->skeleton.rest[static_cast<size_t>(joint->second)], path))
                continue;
            // The current size is the index the channel gets from the push below. If two kept
            // channels drive the same part of a joint, the later one wins.
            c.joints[static_cast<size_t>(joint->second)][static_cast<size_t>(path)] =
                static_cast<int32_t>(c.channels.size());
            c.channels.push_back(std::move(channel));
        }
        out_->clips.push_back(std::move(c));
        return true;
    }

    // Compares every stored float with the matching part of the rest value, so a single key that
    // differs keeps the channel. A quaternion with all signs flipped is the same rotation but
    // counts as different; that only costs the saving.
    static bool keepsRest(const ClipChannel& channel, const JointPose& rest, int path) {
        constexpr float kSame = 1e-6f;
        const Vec3 v = path == 0 ? rest.translation : rest.scale;
        const Quat q = rest.rotation;
        const float value[4] = {path == 1 ? q.x : v.x, path == 1 ? q.y : v.y, path == 1 ? q.z : v.z,
                                q.w};
        const size_t width = path == 1 ? 4 : 3;
        for (size_t i = 0; i < channel.values.size(); ++i) {
            if (std::fabs(channel.values[i] - value[i % width]) > kSame) return false;
        }
        return true;
    }

    const tinygltf::Model& model_;
    Rig* out_;
    std::unordered_map<int, bool> isJoint_;
    // Node index in the file to joint index in the skeleton; filled by walk(), read by clip().
    std::unordered_map<int, int32_t> jointOfNode_;
};

// The two keys around `t` and how far between them it lies.
struct KeySpan {
    size_t a = 0, b = 0;
    float t = 0.0f;
};

KeySpan locate(const ClipChannel& c, float t) {
    const auto& times = c.times;
    if (t <= times.front()) return {};
    if (t >= times.back()) return {times.size() - 1, times.size() - 1, 0.0f};
    // The two returns above leave t strictly between the first and last time, so b is at least 1
    // and within the array. Among keys with equal times, the last becomes `a`.
    const size_t b =
        static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const size_t a = b - 1;
    const float span = times[b] - times[a];
    // A fraction of 0 makes a step channel hold key `a` until the next key is reached.
    return {a, b, c.step || span <= 0.0f ? 0.0f : (t - times[a]) / span};
}

Vec3 sampleVec3(const ClipChannel& c, float t) {
    const KeySpan k = locate(c, t);
    const float* a = c.values.data() + k.a * 3;
    const float* b = c.values.data() + k.b * 3;
    return lerp(Vec3{a[0], a[1], a[2]}, Vec3{b[0], b[1], b[2]}, k.t);
}

Quat sampleQuat(const ClipChannel& c, float t) {
    const KeySpan k = locate(c, t);
    const float* a = c.values.data() + k.a * 4;
    const float* b = c.values.data() + k.b * 4;
    const Quat qa{a[0], a[1], a[2], a[3]}, qb{b[0], b[1], b[2], b[3]};
    // On a key, outside the keys and in step channels the fraction is exactly 0, so one key
    // decides the result and slerp is not needed.
    return k.t == 0.0f ? normalize(qa) : slerp(qa, qb, k.t);
}

}  // namespace

Mat4 toMatrix(const JointPose& pose) {
    return Mat4::trs(pose.translation, pose.rotation, pose.scale);
}

// Weight 0 gives `a` and 1 gives `b`. Mixing the parts rather than finished matrices keeps the
// rotation a pure rotation on the way.
JointPose blend(const JointPose& a, const JointPose& b, float weight) {
    return {lerp(a.translation, b.translation, weight), slerp(a.rotation, b.rotation, weight),
            lerp(a.scale, b.scale, weight)};
}

// Searches in order, so the first of several joints with the same name is found; -1 when there is
// none.
int32_t Skeleton::find(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t Rig::findClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

// Takes count from 0 and the first has no suffix: take 1 of "walk" looks for "walk_2" and falls
// back to "walk" if that is missing. The result is -1 only when the plain name is missing too.
int32_t Rig::findTake(std::string_view name, int32_t take) const {
    if (take > 0) {
        const int32_t found = findClip(std::string(name) + "_" + std::to_string(take + 1));
        if (found >= 0) return found;
    }
    return findClip(name);
}

// The clip must come from this rig, because its joint table is indexed by this skeleton's joints.
JointPose Rig::sample(const AnimationClip& clip, size_t joint, float seconds) const {
    JointPose p = skeleton.rest[joint];
    const std::array<int32_t, 3>& ch = clip.joints[joint];
    if (ch[0] >= 0) p.translation = sampleVec3(clip.channels[static_cast<size_t>(ch[0])], seconds);
    if (ch[1] >= 0) p.rotation = sampleQuat(clip.channels[static_cast<size_t>(ch[1])], seconds);
    if (ch[2] >= 0) p.scale = sampleVec3(clip.channels[static_cast<size_t>(ch[2])], seconds);
    return p;
}

// Parents precede their children in the skeleton, so out[parent] is already final when a child
// reads it. A null clip gives the rest pose, and a span shorter than the skeleton receives just
// the joints that fit.
void Rig::pose(const AnimationClip* clip, float seconds, std::span<Mat4> out) const {
    for (size_t j = 0; j < skeleton.size() && j < out.size(); ++j) {
        const JointPose local = clip ? sample(*clip, j, seconds) : skeleton.rest[j];
        const int32_t parent = skeleton.parents[j];
        out[j] =
            (parent < 0 ? skeleton.above[j] : out[static_cast<size_t>(parent)]) * toMatrix(local);
    }
}

bool loadRig(const std::string& path, Rig* out, std::string* error) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(ignoreImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool loaded = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                               : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!loaded) return fail(error, path + ": " + (err.empty() ? "cannot load the model" : err));
    // Built in a local and moved out at the end, so a failed load leaves the caller's rig as it
    // was.
    Rig rig;
    rig.file = path;
    RigReader reader(model, &rig);
    std::string why;
    if (!reader.read(&why)) return fail(error, path + ": " + why);
    *out = std::move(rig);
    return true;
}

std::shared_ptr<const Rig> RigCache::get(std::string_view file) {
    if (!SceneBuilder::safeName(file)) {
        world_.log().error("bad model name \"" + std::string(file) + "\"");
        return nullptr;
    }
    auto it = entries_.find(file);
    // A null entry is an earlier failure, returned without reading the file or logging again.
    if (it != entries_.end()) return it->second;
    const std::string path = world_.scenes().assetsDir() + "/models/" + std::string(file);
    auto rig = std::make_shared<Rig>();
    std::string error;
    std::shared_ptr<const Rig> loaded;
    if (loadRig(path, rig.get(), &error)) {
        loaded = std::move(rig);
    } else {
        world_.log().error(error);
    }
    // Stored even when null, which is what stops the retries. Names refused above are not stored
    // and are logged on each call.
    entries_.emplace(std::string(file), loaded);
    return loaded;
}

}  // namespace rf
