// Ammunition and health pickups, taken with the player's use press.
#include "PlayerFixture.h"
#include "platform/shooter/AmmoPickup.h"
#include "platform/shooter/HealthPickup.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponSwitcher.h"

namespace rf::test {
namespace {

constexpr const char* kTakenSound = "pickup";
constexpr const char* kFullSound = "empty_click";

class PickupTest : public PlayerFixture {
protected:
    PickupTest() {
        Object& rack = world->createObject("FPS Weapons", eye);
        switcher = &rack.add<WeaponSwitcher>();
        switcher->player = player->ref();
        pistol = &weapon(rack, "Pistol", 1, 12);
        rifle = &weapon(rack, "Rifle", 2, 30);
        grenades = &weapon(rack, "Grenades", 9, 1);
        grenades->kind = WeaponKind::Thrown;
        // Grenades are held apart from the guns in the switcher, yet a pickup with their number
        // must still find them.
        switcher->weapons = {pistol->object().ref(), rifle->object().ref()};
        switcher->grenadeWeapon = grenades->object().ref();
    }

    Weapon& weapon(Object& rack, const std::string& name, int32_t number, int32_t magazineSize) {
        Weapon& w = world->createObject(name, &rack).add<Weapon>();
        w.owned = true;
        w.weaponNumber = number;
        w.magazineSize = magazineSize;
        w.magazine = magazineSize;
        // The ammunition tests expect this reserve of 10 on each weapon that is not the target, so
        // changing it changes their expectations too.
        w.reserve = 10;
        w.reserveMax = 48;
        return w;
    }

    template <class P>
    P& pickupAhead(const std::string& name) {
        Object& o = boxAhead(name, 1.0f);
        o.setTag("Usable");
        P& p = o.add<P>();
        p.NameOfItem = name;
        p.pickupSound = kTakenSound;
        p.fullSound = kFullSound;
        return p;
    }

    // Presses use once; true when the pickup is gone afterwards.
    bool useTakes(const Component& pickup) {
        // The reference is taken before the frames run, because the pickup may be destroyed in
        // them and must not be touched afterwards. Looking it up then gives null.
        const ObjectRef ref = pickup.object().ref();
        input->usePress = true;
        frames(2);
        input->usePress = false;
        // A frame with the press released lets a later call count as a new press.
        frames(1);
        return world->get(ref) == nullptr;
    }

    WeaponSwitcher* switcher = nullptr;
    Weapon* pistol = nullptr;
    Weapon* rifle = nullptr;
    Weapon* grenades = nullptr;
};

// A weapon number of -1 means the gun in hand, and an amount of 0 means one magazine of that gun.
// The target "None" matches no weapon, so all three must keep their 10 and reserveAfter is not
// compared.
struct AmmoCase {
    const char* name;
    int32_t weaponNumber;
    int32_t amount;
    int32_t reserveBefore;
    bool owned;
    const char* target;  // the weapon that should gain
    int32_t reserveAfter;
    bool taken;
};

class AmmoPickups : public PickupTest, public ::testing::WithParamInterface<AmmoCase> {};

TEST_P(AmmoPickups, AddToTheReserveUpToItsMaximum) {
    const AmmoCase& c = GetParam();
    AmmoPickup& ammo = pickupAhead<AmmoPickup>("Ammo");
    ammo.weaponNumber = c.weaponNumber;
    ammo.amount = c.amount;
    for (Weapon* w : {pistol, rifle, grenades}) {
        if (w->object().name() != c.target) continue;
        w->reserve = c.reserveBefore;
        w->owned = c.owned;
    }
    settle();
    // The cases with number -1 expect the pistol to gain, so they rest on it being the weapon in
    // hand.
    ASSERT_EQ(switcher->currentWeapon(), pistol);
    // Marks how many sounds have played so far, so that the checks below hear only those caused by
    // the use press.
    const uint64_t since = audio().playCount();

    EXPECT_EQ(useTakes(ammo), c.taken);
    for (Weapon* w : {pistol, rifle, grenades}) {
        const bool isTarget = w->object().name() == c.target;
        EXPECT_EQ(w->reserve, isTarget ? c.reserveAfter : 10) << w->object().name();
    }
    EXPECT_EQ(played(kTakenSound, since), c.taken);
    // A refused pickup stays in the world and plays the other sound, so one of the two is heard in
    // each case.
    EXPECT_EQ(played(kFullSound, since), !c.taken);
}

// The pistol's 10 plus a magazine of 12 makes 22, and the rifle's 10 plus 25 makes 35. With 40 in
// reserve, 50 more stops at the maximum of 48 and the pickup is still used up. It stays only when
// nothing can be added.
INSTANTIATE_TEST_SUITE_P(
    Player, AmmoPickups,
    ::testing::Values(AmmoCase{"OneMagazineForTheGunInHand", -1, 0, 10, true, "Pistol", 22, true},
                      AmmoCase{"NamedGunNotInHand", 2, 25, 10, true, "Rifle", 35, true},
                      AmmoCase{"UpToTheMaximum", 1, 50, 40, true, "Pistol", 48, true},
                      AmmoCase{"FullStays", -1, 0, 48, true, "Pistol", 48, false},
                      AmmoCase{"GunNotCarriedStays", 2, 25, 10, false, "Rifle", 10, false},
                      AmmoCase{"NoSuchGunStays", 7, 25, 10, true, "None", 0, false},
                      AmmoCase{"Grenades", 9, 2, 1, true, "Grenades", 3, true}),
    CaseName());

TEST_F(PickupTest, PlayerCameraFindsTheSwitcherBelowIt) {
    settle();
    EXPECT_EQ(PlayerCamera::findMain(*world), playerCamera);
    EXPECT_EQ(playerCamera->switcher(), switcher);
    EXPECT_EQ(findPlayerSwitcher(*world), switcher);
}

struct HealthCase {
    const char* name;
    float before;
    float amount;
    float after;
    bool taken;
};

class HealthPickups : public PickupTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthPickups, HealUpToTheMaximum) {
    const HealthCase& c = GetParam();
    HealthPickup& kit = pickupAhead<HealthPickup>("Med Kit");
    kit.amount = c.amount;
    body->hitPoints = c.before;
    settle();
    const uint64_t since = audio().playCount();
    EXPECT_EQ(useTakes(kit), c.taken);
    EXPECT_FLOAT_EQ(body->hitPoints, c.after);
    EXPECT_EQ(played(kTakenSound, since), c.taken);
    EXPECT_EQ(played(kFullSound, since), !c.taken);
}

// Healing 25 from 40 gives 65. From 90 it would give 115 and is cut to 100, still using up the
// kit. At 100 there is nothing to heal, so the kit stays.
INSTANTIATE_TEST_SUITE_P(Player, HealthPickups,
                         ::testing::Values(HealthCase{"Partly", 40, 25, 65, true},
                                           HealthCase{"CappedAtMax", 90, 25, 100, true},
                                           HealthCase{"FullStays", 100, 25, 100, false}),
                         CaseName());

TEST_F(PickupTest, PickupsNameThemselvesForThePrompt) {
    AmmoPickup& ammo = pickupAhead<AmmoPickup>("Pistol Ammo");
    std::string said;
    body->hooks.pickUpPrompt = [&said](bool canShow, const std::string& name) {
        // The name is kept only while the prompt may show, so a later call that hides it does not
        // wipe what was said.
        if (canShow) said = name;
    };
    settle();
    EXPECT_EQ(said, "Pistol Ammo");
    Json name;
    // The operation's return value comes back through the last argument.
    ASSERT_TRUE(world->call(ammo, "getNameOfItem", {}, &name));
    EXPECT_EQ(name, "Pistol Ammo");
}

TEST_F(PickupTest, TwoPickUpsInOneFrameTakeOnce) {
    AmmoPickup& ammo = pickupAhead<AmmoPickup>("Ammo");
    settle();
    EXPECT_TRUE(ammo.PickUpItem());
    // No frame runs between the two calls, so the pickup itself has to refuse the second. Taken
    // twice, a magazine of 12 would bring the reserve from 10 to 34 instead of 22.
    EXPECT_FALSE(ammo.PickUpItem());
    EXPECT_EQ(pistol->reserve, 22);
}

}  // namespace
}  // namespace rf::test
