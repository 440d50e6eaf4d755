#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshData.h"

namespace rf {

struct GpuMesh;
struct Rig;

enum class CharacterPose { Idle, Walk, Run, Shoot, Dead };

// "idle", "Run", "walk_forward", "Shoot", "Dead", ...: the pose a state's name asks for (case
// does not matter; anything unknown stands idle).
CharacterPose poseFromStateName(std::string_view stateName);

// One block of a character: a built-in mesh placed relative to the character's object.
struct CharacterPart {
    const char* mesh = "box";
    Mat4 local;
    Color color;
};

// A character drawn at its object (feet at the origin, facing +Z).
//
// With a `model` (a skinned glTF file under <assets>/models/), the mesh is skinned on the GPU
// by the pose of its object's Animator, whose rig's joints it finds by name. Without an
// Animator, `pose` names a clip of the model's own file, shown at the world's time (held at
// its end). Posing costs only what is seen: a character no camera sees keeps the pose it had,
// and a far one is posed every few frames (Renderer::kPoseTiers).
//
// Without a model it is a blocky stand-in about 1.8 m tall with a torso, head, arms, legs and
// a rifle, posed procedurally from its object's Animator: the current state's name picks the
// pose and its normalised time drives the cycle (a walk or run stride per clip loop; a death
// falls over during the first half of the clip).
class CharacterModel : public Component {
public:
    static constexpr size_t kPartCount = 7;
    using Parts = std::array<CharacterPart, kPartCount>;

    std::string model;

    Color bodyColor{0.36f, 0.42f, 0.28f, 1};
    Color skinColor{0.86f, 0.69f, 0.55f, 1};
    Color legColor{0.24f, 0.25f, 0.28f, 1};
    Color weaponColor{0.14f, 0.14f, 0.15f, 1};
    bool holdsWeapon = true;
    std::string pose;  // when set, used instead of the Animator's state name
    int32_t animatorLayer = 0;

    void onEnable();
    void onDisable();
    static void describe(TypeBuilder<CharacterModel>& t);

    // The parts for a pose; returns how many of `out` were filled.
    size_t posed(CharacterPose which, float normalizedTime, float seconds, Parts& out) const;
    // The parts as the object's animator (or `pose`) has them now.
    size_t currentParts(Parts& out);

private:
    friend class Renderer;

    // What the renderer keeps of a skinned model between frames: the mesh, which joint of
    // the rig drives each of its joints, and the last palette it worked out.
    struct Skinned {
        std::string model;
        uint64_t meshDevice = 0;
        const GpuMesh* mesh = nullptr;
        const void* skin = nullptr;  // the renderer's joint list for the mesh
        const Rig* rig = nullptr;
        std::shared_ptr<const Rig> ownRig;  // the model's own clips, without an Animator
        std::vector<int32_t> rigJoints;     // per mesh joint; -1 stands at its bind pose
        std::vector<PaletteJoint> palette;
        uint64_t poseVersion = 0;
        bool posed = false;
    };
    Skinned skinned_;
};

}  // namespace rf
