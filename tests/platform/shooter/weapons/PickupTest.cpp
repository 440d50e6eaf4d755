// The generic weapon pickup: topping up a weapon already owned, handing over one that is not,
// making room when the player's hands are full, and staying when it is meant to.
#include <ostream>

#include "WeaponsFixture.h"

namespace rf::weapons_test {
namespace {

// Puts weapon pickups into a world with three guns and checks what using one does to ammunition,
// ownership, the selected slot and the pickup itself. The constructor makes an owned rifle and
// pistol and a shotgun not yet owned, in slots 0, 1 and 2 with weapon numbers 1, 2 and 3. Tests
// create a pickup for a weapon number, use it through its registered operation, let time pass,
// then compare the weapon and switcher state. Because a used pickup may be destroyed, tests that
// ask about its survival keep an object reference taken beforehand.
class PickupTest : public WeaponsWorld {
protected:
    PickupTest() {
        rifle = &gun("Rifle", [](Weapon& w) { w.weaponNumber = 1; });
        pistol = &gun("Pistol", [](Weapon& w) {
            w.weaponNumber = 2;
            w.magazineSize = 12;
        });
        shotgun = &gun("Shotgun", [](Weapon& w) {
            w.weaponNumber = 3;
            w.owned = false;
            w.magazine = 8;
            w.reserve = 16;
        });
        // The rifle's prototype is itself a pickup for weapon number 1, so a dropped rifle leaves
        // something that can be picked up again.
        Object& proto = prototype("Dropped Rifle");
        proto.add<GenericWeaponPickup>().weaponNumber = 1;
        rifle->pickupPrototype = proto.ref();
    }

    // Places the pickup off to the side of the player's line of fire. The sound for a refused
    // pickup is named so that tests can count how often it played.
    GenericWeaponPickup& pickup(int32_t weaponNumber) {
        Object& o = world->createObject("Pickup " + std::to_string(weaponNumber));
        o.setTag("Usable");
        o.setPosition({3, 1, 3});
        auto& p = o.add<GenericWeaponPickup>();
        p.weaponNumber = weaponNumber;
        p.fullSound = "empty_click";
        return p;
    }

    // Uses it the way the player's use press does, through the registered operation.
    void use(GenericWeaponPickup& p) { p.object().deliver("PickUpItem"); }

    // Plain pointers to components the world's objects hold; they are set once in the constructor
    // and shared by the suites derived from this one.
    Weapon* rifle = nullptr;
    Weapon* pistol = nullptr;
    Weapon* shotgun = nullptr;
};

struct TopUpCase {
    std::string name;
    int32_t reserve;
    int32_t expectedReserve;
    // True when the pickup is used up; false when it stays behind and plays its full sound.
    bool taken;
    friend std::ostream& operator<<(std::ostream& os, const TopUpCase& c) { return os << c.name; }
};

class TopUp : public PickupTest, public ::testing::WithParamInterface<TopUpCase> {};

// One pistol magazine is 12 bullets and the reserve is capped at 60. So 20 becomes 32, 55 would
// become 67 and stops at 60, and a reserve already at 60 leaves the pickup where it is.
TEST_P(TopUp, AnOwnedWeaponGetsOneMagazineUpToItsReserveMax) {
    const TopUpCase& c = GetParam();
    pistol->reserve = c.reserve;
    pistol->reserveMax = 60;
    frames();
    GenericWeaponPickup& p = pickup(2);
    // Taken before the use, since the reference p must not be touched once the pickup is gone.
    const ObjectRef ref = p.object().ref();
    use(p);
    frames();
    EXPECT_EQ(pistol->reserve, c.expectedReserve);
    EXPECT_EQ(alive(ref), !c.taken);
    EXPECT_EQ(playsOf("empty_click"), c.taken ? 0u : 1u);
    // Topping up the pistol must not pull it into the player's hands; the rifle stays selected.
    EXPECT_EQ(switcher->currentSlot, 0);
}

INSTANTIATE_TEST_SUITE_P(Weapons, TopUp,
                         ::testing::Values(TopUpCase{"Room", 20, 32, true},
                                           TopUpCase{"CappedAtMax", 55, 60, true},
                                           TopUpCase{"FullStays", 60, 60, false}),
                         CaseName{});

// Carried counts of -1 stand for the weapon's own starting ammunition, here 8 and 16; other
// values, such as 3 and 5, are handed over as they are.
struct HandOverCase {
    std::string name;
    int32_t carriedMagazine;
    int32_t carriedReserve;
    int32_t expectedMagazine;
    int32_t expectedReserve;
    friend std::ostream& operator<<(std::ostream& os, const HandOverCase& c) {
        return os << c.name;
    }
};

class HandOver : public PickupTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOver, AWeaponNotOwnedIsOwnedLoadedAndSelected) {
    const HandOverCase& c = GetParam();
    frames();
    // The first frame has already run with 8 and 16 in place. Zeroing them only now shows that the
    // defaults come from the weapon's setup and not from its current counts.
    shotgun->magazine = 0;  // spent before it was lost; the pickup decides what it holds now
    shotgun->reserve = 0;
    GenericWeaponPickup& p = pickup(3);
    p.magazine = c.carriedMagazine;
    p.reserve = c.carriedReserve;
    const ObjectRef ref = p.object().ref();
    use(p);
    // Leaves time for the switch to the shotgun to finish before the slot and its active state are
    // read.
    seconds(0.5);
    EXPECT_TRUE(shotgun->owned);
    EXPECT_FALSE(shotgun->dropWillDuplicate);
    EXPECT_EQ(shotgun->magazine, c.expectedMagazine);
    EXPECT_EQ(shotgun->reserve, c.expectedReserve);
    // Slots count from 0 while these weapon numbers start at 1, so weapon number 3 sits in slot 2.
    EXPECT_EQ(switcher->currentSlot, 2);
    EXPECT_TRUE(active(*shotgun));
    EXPECT_EQ(switcher->ownedCount, 3);
    EXPECT_FALSE(alive(ref));
}

INSTANTIATE_TEST_SUITE_P(Weapons, HandOver,
                         ::testing::Values(HandOverCase{"WeaponDefaults", -1, -1, 8, 16},
                                           HandOverCase{"CarriedCounts", 3, 5, 3, 5}),
                         CaseName{});

// With room for two, taking the shotgun pushes out the rifle in slot 0. The owned count stays at
// 2, and the dropped pickup carries the rifle's 17 bullets.
TEST_F(PickupTest, FullHandsDropTheWeaponInHandFirst) {
    switcher->maxOwned = 2;
    frames();
    // An unusual count, so the 17 found on the dropped pickup can only have come from this
    // magazine.
    rifle->magazine = 17;
    GenericWeaponPickup& p = pickup(3);
    use(p);
    seconds(0.5);
    EXPECT_FALSE(rifle->owned);
    EXPECT_TRUE(shotgun->owned);
    EXPECT_EQ(switcher->ownedCount, 2);
    EXPECT_EQ(switcher->currentSlot, 2);
    auto* dropped = world->get(switcher->lastDropped);
    ASSERT_NE(dropped, nullptr);
    ASSERT_NE(dropped->get<GenericWeaponPickup>(), nullptr);
    EXPECT_EQ(dropped->get<GenericWeaponPickup>()->magazine, 17);
}

TEST_F(PickupTest, FullHandsKeepAWeaponThatCannotBeDropped) {
    switcher->maxOwned = 2;
    // Rules out the weapon in hand, so room has to be made with the pistol.
    rifle->droppable = false;
    frames();
    use(pickup(3));
    seconds(0.5);
    EXPECT_TRUE(rifle->owned);
    EXPECT_FALSE(pistol->owned);  // the next droppable one went instead
    EXPECT_TRUE(shotgun->owned);
    EXPECT_EQ(switcher->ownedCount, 2);
}

// A pickup that is not removed could hand out the same gun repeatedly. The weapon is therefore
// marked as a duplicate, and dropping it must not add another pickup to the world.
TEST_F(PickupTest, APickupThatStaysGivesAWeaponThatDropsNothing) {
    frames();
    GenericWeaponPickup& p = pickup(3);
    p.removeOnUse = false;
    const ObjectRef ref = p.object().ref();
    use(p);
    seconds(0.5);
    EXPECT_TRUE(alive(ref));
    EXPECT_TRUE(shotgun->owned);
    EXPECT_TRUE(shotgun->dropWillDuplicate);
    // Counted after the shotgun was handed over, so the pickup that stayed is already included and
    // only the drop could change the number.
    const size_t pickups = world->findAll<GenericWeaponPickup>().size();
    switcher->dropWeapon(2);
    frames();
    EXPECT_FALSE(shotgun->owned);
    EXPECT_EQ(world->findAll<GenericWeaponPickup>().size(), pickups);
}

// An own name wins; without one the pickup answers with the name of the weapon it gives. The last
// part asks again through the world's call by name, which returns the answer as Json.
TEST_F(PickupTest, ItsNameIsItsOwnOrItsWeapons) {
    frames();
    GenericWeaponPickup& named = pickup(3);
    named.NameOfItem = "Pump Action";
    EXPECT_EQ(named.getNameOfItem(), "Pump Action");
    EXPECT_EQ(pickup(3).getNameOfItem(), "Shotgun");
    Json result;
    ASSERT_TRUE(world->call(named, "getNameOfItem", {}, &result));
    EXPECT_EQ(result, "Pump Action");
}

// A bullet hole becomes a child of what it hits and would be destroyed along with the pickup. It
// must be moved back under the pool's root, inactive and free for reuse, before the pickup goes.
TEST_F(PickupTest, BulletHolesOnItGoBackToThePoolBeforeItGoes) {
    frames();
    GenericWeaponPickup& p = pickup(3);
    Object& lying = p.object();
    // Moves the pickup straight ahead of the player at eye height so the shot strikes it.
    lying.setPosition({0, kEyeHeight, 6});
    lying.add<BoxCollider>().size = {1, 0.3f, 1};
    // Kinematic, so gravity does not pull it out of the line of fire before the shot.
    lying.add<Rigidbody>().isKinematic = true;
    frames();
    tap(&InputState::firePress);
    ASSERT_EQ(lying.childCount(), 1u);
    const ObjectRef hole = lying.child(0)->ref();
    ObjectPool& pool = world->service<ObjectPool>();
    // Read while the hole is still in use. The same size afterwards shows it was returned, neither
    // lost from the pool nor replaced by a new one.
    const size_t pooled = pool.size();

    use(p);
    frames();
    ASSERT_TRUE(alive(hole));
    EXPECT_EQ(pool.size(), pooled);
    Object* back = world->get(hole);
    EXPECT_FALSE(back->activeSelf());
    EXPECT_EQ(back->parent(), &pool.root());
    EXPECT_FALSE(back->get<PooledObject>()->inUse);
}

}  // namespace
}  // namespace rf::weapons_test
