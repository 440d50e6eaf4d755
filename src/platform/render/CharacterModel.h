#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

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

// A blocky stand-in character about 1.8 m tall (feet at the object's origin, facing +Z) with
// a torso, head, arms, legs and a rifle, posed procedurally from its object's Animator: the
// current state's name picks the pose and its normalised time drives the cycle (a walk or run
// stride per clip loop; a death falls over during the first half of the clip).
class CharacterModel : public Component {
public:
    static constexpr size_t kPartCount = 7;
    using Parts = std::array<CharacterPart, kPartCount>;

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
};

}  // namespace rf
