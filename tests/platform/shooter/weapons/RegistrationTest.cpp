// What scenes and scripts reach by name: fields set from JSON the way a scene file sets them,
// and operations called the way scripts and buttons call them.
#include "WeaponsFixture.h"

namespace rf::weapons_test {
namespace {

using RegistrationTest = WeaponsWorld;

// Sets a registered field of `c` from JSON, as the scene loader does.
void setField(const TypeRegistry& registry, Component& c, const std::string& name,
              const Json& value) {
    const TypeInfo* owner = nullptr;
    // The field may be declared by a base type, so the lookup also reports the owning type. The
    // address is then taken from that type's part of the component.
    const FieldInfo* field = c.type().findField(name, &owner);
    // A failed assertion only leaves this helper, not the test that called it, so the test goes on
    // with the field unset.
    ASSERT_NE(field, nullptr) << name;
    EXPECT_TRUE(field->flags & kFieldScene) << name;
    std::string error;
    EXPECT_TRUE(
        readValue(registry, *field->desc, field->address(owner->instanceIn(c)), value, &error))
        << name << ": " << error;
}

TEST_F(RegistrationTest, AWeaponConfiguredByFieldNamesFiresAsConfigured) {
    // Built by hand instead of through gun, so that the settings come from the named fields. It
    // has to be in the switcher's list before the first frame.
    Object& o = world->createObject("Knife", &switcher->object());
    Weapon& knife = o.add<Weapon>();
    switcher->weapons.push_back(o.ref());
    // The enum is given as text and the numbers as whole or fractional JSON values. The zero swing
    // delay lets the hit land within the fireOnce call, so no frame is needed before it is
    // checked.
    const std::pair<std::string, Json> fields[] = {{"kind", "Melee"},
                                                   {"owned", true},
                                                   {"damage", 55},
                                                   {"range", 2.5},
                                                   {"meleeSwingDelay", 0.0},
                                                   {"displayName", "Knife"},
                                                   {"countsTowardTotal", false}};
    for (const auto& [name, value] : fields) setField(registry, knife, name, value);
    EXPECT_EQ(knife.kind, WeaponKind::Melee);
    Zone& close = zone("Close", {0, kEyeHeight, 2});
    frames();
    // The knife is owned, but countsTowardTotal is false, so it takes up no place in the count.
    EXPECT_EQ(switcher->ownedCount, 0);
    ASSERT_TRUE(world->call(knife, "fireOnce", {}));
    ASSERT_EQ(close.hits.size(), 1u);
    EXPECT_FLOAT_EQ(close.hits[0].damage, 55.0f);
}

TEST_F(RegistrationTest, ScriptsSelectDropAndDetonateByName) {
    Weapon& rifle = gun("Rifle");
    gun("Pistol");
    Weapon& shotgun = gun("Shotgun");
    ExplosiveObject& drum = barrel("Barrel", {0, 1, 40});
    frames();

    ASSERT_TRUE(world->call(*switcher, "selectSlot", std::vector<Json>{2}));
    seconds(0.5);
    EXPECT_EQ(switcher->currentSlot, 2);
    EXPECT_TRUE(active(shotgun));
    ASSERT_TRUE(world->call(*switcher, "selectPrevious", {}));
    // Time for the switch to finish before the next call, since a selection does not take effect
    // at once.
    seconds(0.5);
    EXPECT_EQ(switcher->currentSlot, 1);
    // Drops slot 0 while slot 1 is in hand, so a weapon need not be selected to be dropped.
    ASSERT_TRUE(world->call(*switcher, "dropWeapon", std::vector<Json>{0}));
    EXPECT_FALSE(rifle.owned);
    // Setting the flag directly goes past the switcher, whose count is brought up to date by
    // recountOwned.
    rifle.owned = true;
    ASSERT_TRUE(world->call(*switcher, "recountOwned", {}));
    EXPECT_EQ(switcher->ownedCount, 3);
    ASSERT_TRUE(world->call(drum, "detonate", {}));
    EXPECT_TRUE(drum.detonated);
}

TEST_F(RegistrationTest, EveryFrameworkTypeIsRegisteredUnderItsName) {
    const char* names[] = {"Weapon", "WeaponSwitcher",      "Grenade",     "ExplosiveObject",
                           "Mine",   "GenericWeaponPickup", "PooledObject"};
    // The names are matched as plain text, the way scenes and scripts refer to them, so renaming a
    // type breaks this lookup even when the C++ code still builds.
    for (const char* name : names) {
        const TypeInfo* type = registry.find(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->isComponent) << name;
    }
    // The enum is looked up by its C++ type, not by a name.
    EXPECT_NE(registry.findEnum(typeid(WeaponKind)), nullptr);
}

}  // namespace
}  // namespace rf::weapons_test
