// The names the game's scenes and scripts reach the player side by.
#include "PlayerFixture.h"

namespace rf::test {
namespace {

// Looks up each type by its registered name and checks that one member of it is there, either as
// an operation or as a field with the expected flags. Each row of the table runs as its own test
// on a new fixture, whose constructor has already filled the registry, so no frame has to run. The
// last test checks the names of the reticle enum in the same registry.
struct Member {
    const char* type;
    const char* name;
    bool operation;
    uint32_t flags;  // fields: scene or state
};

class PlayerNames : public PlayerFixture, public ::testing::WithParamInterface<Member> {};

TEST_P(PlayerNames, AreRegistered) {
    const Member& m = GetParam();
    const TypeInfo* type = registry.find(m.type);
    ASSERT_NE(type, nullptr) << m.type;
    // Operations have no flags to compare, so their rows carry 0 and the test ends once the name
    // is found.
    if (m.operation) {
        EXPECT_NE(type->findOperation(m.name), nullptr) << m.type << "." << m.name;
        return;
    }
    const FieldInfo* field = type->findField(m.name);
    ASSERT_NE(field, nullptr) << m.type << "." << m.name;
    // Compared for equality and not as a mask: a field that gains a further flag fails as well.
    EXPECT_EQ(field->flags, m.flags) << m.type << "." << m.name;
}

INSTANTIATE_TEST_SUITE_P(
    Player, PlayerNames,
    ::testing::Values(
        Member{"PlayerBody", "ApplyDamage", true, 0}, Member{"PlayerBody", "heal", true, 0},
        Member{"PlayerBody", "kill", true, 0},
        Member{"PlayerBody", "hitPoints", false, kFieldScene},
        Member{"PlayerBody", "painFlash", false, kFieldScene},
        Member{"PlayerBody", "dead", false, kFieldState},
        Member{"PlayerBody", "reticle", false, kFieldState},
        Member{"PlayerMovement", "footstepSounds", false, kFieldScene},
        Member{"PlayerMovement", "velocity", false, kFieldState},
        Member{"PlayerCamera", "weaponSwitcher", false, kFieldScene},
        Member{"PlayerCamera", "baseFieldOfView", false, kFieldState},
        Member{"SmoothMouseLook", "allowAiming", true, 0},
        Member{"SmoothMouseLook", "setPointer", true, 0},
        Member{"SmoothMouseLook", "setSens", true, 0},
        Member{"SmoothMouseLook", "body", false, kFieldScene},
        Member{"AmmoPickup", "PickUpItem", true, 0}, Member{"AmmoPickup", "getNameOfItem", true, 0},
        Member{"AmmoPickup", "NameOfItem", false, kFieldScene},
        Member{"HealthPickup", "PickUpItem", true, 0},
        Member{"HealthPickup", "getNameOfItem", true, 0},
        // The game's own input component finds the framework's flags through its base.
        Member{"TestInput", "usePress", false, kFieldState}));

TEST_F(PlayerFixture, ReticleEnumIsRegisteredByName) {
    const EnumInfo* reticle = registry.findEnum(typeid(ReticleState));
    ASSERT_NE(reticle, nullptr);
    // Only the presence of the names is checked; the values behind them may change.
    for (const char* name : {"Crosshair", "Pickup", "Usable", "None"}) {
        EXPECT_NE(reticle->valueOf(name), nullptr) << name;
    }
}

}  // namespace
}  // namespace rf::test
