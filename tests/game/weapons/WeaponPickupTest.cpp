// The game's weapon pickup on the player as the level builds it: topping up a gun already
// owned, handing over a new one, making room when every place is taken (dropping into the level
// or releasing), the prompt and use through the player body, going away, and bad scene data.
#include "game/weapons/WeaponPickup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "game/weapons/InputControl.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/indicators/OffscreenIndicators.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/shooter/PlayerCamera.h"
#include "platform/shooter/ShooterLayers.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponSwitcher.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

using game::WeaponPickup;
using rf::Object;
using rf::ObjectRef;
using rf::Vec3;
using rf::Weapon;

// Sets up a player with four weapons and places pickups around it, then plays through what happens
// when one is used. The usual path is to settle the player, create a pickup, run the frame in
// which it looks up its weapon, send it PickUpItem and let time pass. The results are read from
// the weapon switcher, the weapons, the sounds played and the indicators. Settings that a first
// frame reads, such as the slot in hand, have to be made before settle() or before the pickup's
// own first frame.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kEyeHeight = 0.6f;  // above the capsule's middle
constexpr int32_t kMagazineSize = 10;
constexpr int32_t kReserveMax = 50;
constexpr const char* kTakenSound = "pickup";
constexpr const char* kFullSound = "empty_click";

// Slots 0 pistol, 1 rifle and 3 sniper rifle are owned; 2 shotgun is not. Each weapon's drop
// prototype carries a WeaponPickup for it, as the level's do.
class WeaponPickupWorld : public rf::test::WorldFixture {
public:
    WeaponPickupWorld() : WorldFixture(game_test::registerAll) {
        // The physics step is made as long as a frame, so frames() moves game time and physics on
        // together.
        world->time().setFixedDeltaTime(static_cast<float>(kFrame));

        Object& ground = world->createObject("Ground");
        // The box is one unit thick and centred at -0.5, which puts its upper face at height 0.
        ground.setPosition({0, -0.5f, 0});
        ground.add<rf::BoxCollider>().size = {80, 1, 80};

        player = &world->createObject("FPS Player");
        player->setTag("Player");
        player->setLayer(rf::kPlayerLayer);
        player->setPosition({0, 1.05f, 0});
        capsule = &player->add<rf::CharacterController>();
        body = &player->add<rf::PlayerBody>();
        input = &player->add<game::InputControl>();

        eye = &world->createObject("FPS Camera", player);
        eye->setLayer(rf::kPlayerLayer);
        eye->setLocalPosition({0, kEyeHeight, 0});
        eye->add<rf::Camera>();
        eye->add<rf::PlayerCamera>();

        Object& holder = world->createObject("FPS Weapons", eye);
        switcher = &holder.add<rf::WeaponSwitcher>();
        switcher->player = player->ref();
        switcher->playerCapsule = {capsule->id()};
        switcher->switchTime = 0.2f;
        // The order of these four calls fixes the slot numbers 0 to 3 that the tests write out as
        // literals.
        pistol = &gun("Pistol", true);
        rifle = &gun("Rifle", true);
        shotgun = &gun("Shotgun", false);
        sniper = &gun("Sniper", true);

        Object& hud = world->createObject("Indicators");
        indicators = &hud.add<rf::OffscreenIndicators>();
        indicators->styles.resize(2);
    }

    // Creates a weapon below the switcher together with the prototype that is left in the level
    // when it is dropped. The number is taken from slotCount() before the weapon is added to the
    // list, so it equals the weapon's own index; adding first would shift it by one.
    Weapon& gun(const std::string& name, bool owned) {
        Object& o = world->createObject(name, &switcher->object());
        Weapon& w = o.add<Weapon>();
        w.owned = owned;
        w.weaponNumber = switcher->slotCount();
        w.magazine = kMagazineSize;
        w.magazineSize = kMagazineSize;
        // Leaves room for a whole magazine: 20 plus 10 is 30, well under the maximum of 50.
        w.reserve = 20;
        w.reserveMax = kReserveMax;
        w.displayName = name;
        Object& dropped = world->createObject("Dropped " + name);
        // Inactive, so the prototype itself is no pickup lying in the level; a dropped copy is
        // expected to be active.
        dropped.setActive(false);
        dropped.setTag("Usable");
        dropped.add<rf::BoxCollider>().size = {0.6f, 0.2f, 0.6f};
        auto& pickup = dropped.add<WeaponPickup>();
        // The prototype names the weapon it belongs to, which is how a dropped gun can later give
        // itself back.
        pickup.weaponNumber = w.weaponNumber;
        pickup.NameOfItem = name;
        w.pickupPrototype = dropped.ref();
        switcher->weapons.push_back(o.ref());
        return w;
    }

    // A pickup off to the side, out of the use ray's way; its first frame runs in the next
    // frame.
    WeaponPickup& pickup(int32_t weaponNumber, Vec3 at = {3, 0.5f, 3}) {
        Object& o = world->createObject("Pickup " + std::to_string(weaponNumber));
        o.setTag("Usable");
        o.setPosition(at);
        auto& box = o.add<rf::BoxCollider>();
        box.size = {0.5f, 0.5f, 0.5f};
        box.isTrigger = true;
        auto& p = o.add<WeaponPickup>();
        p.weaponNumber = weaponNumber;
        // Two different clips, so a test can tell from the sound alone whether the pickup was
        // taken or refused.
        p.pickupSound = kTakenSound;
        p.fullSound = kFullSound;
        return p;
    }

    // What the player body sends when use is pressed over it.
    void use(WeaponPickup& p) { p.object().deliver("PickUpItem"); }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world->runFrame(kFrame);
    }
    // Rounds to the nearest whole frame: 0.5 seconds gives 30 frames. Cutting off instead would
    // lose a frame whenever the division lands just below a whole number.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
    // Every first frame runs: the switcher shows the weapon in hand and counts what is owned.
    void settle() { frames(2); }

    // An object already marked for destruction may still be found through its reference, so it is
    // counted as gone here.
    bool alive(ObjectRef ref) const {
        const Object* o = world->get(ref);
        return o && !o->destroying();
    }
    // Both sides have to agree: the switcher names this weapon as current, and its object is
    // really switched on along with its parents.
    bool inHand(const Weapon& w) const {
        return switcher->currentWeapon() == &w && w.object().activeInHierarchy();
    }
    // Null when the clip was not played, which the tests use to show that a sound stayed silent.
    const rf::SoundPlay* played(const std::string& clip) {
        return world->service<rf::AudioSystem>().findPlay(clip);
    }

    Object* player = nullptr;
    rf::CharacterController* capsule = nullptr;
    rf::PlayerBody* body = nullptr;
    game::InputControl* input = nullptr;
    Object* eye = nullptr;
    rf::WeaponSwitcher* switcher = nullptr;
    Weapon* pistol = nullptr;
    Weapon* rifle = nullptr;
    Weapon* shotgun = nullptr;
    Weapon* sniper = nullptr;
    rf::OffscreenIndicators* indicators = nullptr;
};

// --- first frame ------------------------------------------------------------------------------

TEST_F(WeaponPickupWorld, FirstFrameFindsItsWeaponLetsThePlayerThroughAndMarksIt) {
    settle();
    WeaponPickup& p = pickup(2);
    frames();
    EXPECT_EQ(p.weaponObj, shotgun->object().ref());
    EXPECT_EQ(p.myTransform, p.object().ref());
    const auto* box = p.object().get<rf::BoxCollider>();
    // The player's capsule must not be stopped by the pickup's box, so the pair is expected to be
    // exempt from collision.
    EXPECT_TRUE(world->service<rf::PhysicsWorld>().isCollisionIgnored(box->id(), capsule->id()));
    EXPECT_TRUE(indicators->isRegistered(p.object().ref()));
}

// --- a gun already owned ----------------------------------------------------------------------

struct TopUpCase {
    std::string name;
    int32_t reserve;
    bool removeOnUse;
    // Anything above zero makes the pickup treat the gun as a melee weapon, which takes no
    // ammunition.
    float meleeSwingDelay;
    int32_t expectedReserve;
    bool taken;
    friend std::ostream& operator<<(std::ostream& os, const TopUpCase& c) { return os << c.name; }
};

class WeaponPickupTopUp : public WeaponPickupWorld,
                          public ::testing::WithParamInterface<TopUpCase> {};

TEST_P(WeaponPickupTopUp, AnOwnedGunTakesOneMagazineOrThePickupStaysWithTheFullSound) {
    const TopUpCase& c = GetParam();
    rifle->reserve = c.reserve;
    rifle->meleeSwingDelay = c.meleeSwingDelay;
    settle();
    WeaponPickup& p = pickup(1);
    p.removeOnUse = c.removeOnUse;
    // Reference and position are saved before the use, because a pickup that is taken is destroyed
    // and can no longer be asked.
    const ObjectRef ref = p.object().ref();
    const Vec3 at = p.object().position();
    frames();
    ASSERT_TRUE(indicators->isRegistered(ref));

    use(p);
    frames();
    EXPECT_EQ(rifle->reserve, c.expectedReserve);
    EXPECT_EQ(rifle->magazine, kMagazineSize);
    EXPECT_TRUE(rifle->owned);
    EXPECT_EQ(alive(ref), !c.taken);
    EXPECT_FALSE(indicators->isRegistered(ref));  // gone even when the pickup stays
    // Topping up leaves the weapon in hand alone, unlike the handing over of a new gun.
    EXPECT_TRUE(inHand(*pistol));
    const rf::SoundPlay* heard = played(c.taken ? kTakenSound : kFullSound);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(played(c.taken ? kFullSound : kTakenSound), nullptr);
    EXPECT_EQ(heard->position, at);
    EXPECT_FLOAT_EQ(heard->volume, 0.75f);
}

// A gun with 20 in reserve goes to 30. One with 45 would reach 55 and is held at 50. A full
// reserve, a pickup that stays and a melee weapon each leave the number unchanged, and then the
// full sound is heard and the pickup remains.
INSTANTIATE_TEST_SUITE_P(
    Weapons, WeaponPickupTopUp,
    ::testing::Values(TopUpCase{"OneMagazineMore", 20, true, 0.0f, 20 + kMagazineSize, true},
                      TopUpCase{"CappedAtTheMaximum", 45, true, 0.0f, kReserveMax, true},
                      TopUpCase{"FullReserve", kReserveMax, true, 0.0f, kReserveMax, false},
                      TopUpCase{"PickupThatStaysGivesNoAmmunition", 20, false, 0.0f, 20, false},
                      TopUpCase{"MeleeWeaponTakesNone", 20, true, 0.4f, 20, false}),
    rf::test::CaseName{});

// --- a new gun --------------------------------------------------------------------------------

TEST_F(WeaponPickupWorld, ANewGunIsHandedOverSelectedAndCountedAndThePickupGoes) {
    settle();
    WeaponPickup& p = pickup(2);
    const ObjectRef ref = p.object().ref();
    frames();
    use(p);
    // Longer than the switch time of 0.2 seconds, so the change from the pistol to the shotgun is
    // over when the checks begin.
    seconds(0.5);
    EXPECT_TRUE(shotgun->owned);
    EXPECT_FALSE(shotgun->dropWillDuplicate);
    EXPECT_TRUE(inHand(*shotgun));
    EXPECT_EQ(switcher->currentSlot, 2);
    EXPECT_FALSE(pistol->object().activeSelf());
    EXPECT_EQ(switcher->ownedCount, 4);
    EXPECT_TRUE(pistol->owned && rifle->owned && sniper->owned);
    // Four guns are owned now and none had to leave, so nothing was dropped into the level.
    EXPECT_TRUE(world->get(switcher->lastDropped) == nullptr);
    EXPECT_FALSE(alive(ref));
    EXPECT_NE(played(kTakenSound), nullptr);
}

TEST_F(WeaponPickupWorld, APickupThatStaysGivesAGunThatLeavesNothingWhenDropped) {
    settle();
    WeaponPickup& p = pickup(2);
    p.removeOnUse = false;
    const ObjectRef ref = p.object().ref();
    frames();
    use(p);
    seconds(0.5);
    EXPECT_TRUE(alive(ref));
    EXPECT_TRUE(shotgun->owned);
    // Since the pickup is still there, a dropped copy would be a second one of the same gun. The
    // flag remembers this until the gun leaves the player.
    EXPECT_TRUE(shotgun->dropWillDuplicate);
    EXPECT_TRUE(inHand(*shotgun));
    EXPECT_FALSE(indicators->isRegistered(ref));

    // Dropping still takes the gun away from the player, but the flag keeps an object from being
    // left in the level.
    switcher->dropWeapon(2);
    frames();
    EXPECT_FALSE(shotgun->owned);
    EXPECT_TRUE(world->get(switcher->lastDropped) == nullptr);
}

// --- every place taken ------------------------------------------------------------------------

struct RoomCase {
    // One way of making room: which gun is in hand, which guns refuse to be dropped and whether
    // the pickup stays, followed by the slot expected to be emptied and what is left behind.
    std::string name;
    int32_t heldSlot;
    std::vector<int32_t> undroppable;
    bool heldDuplicates;  // the gun in hand came from a pickup that stayed
    bool removeOnUse;
    int32_t leavingSlot;
    bool leavesPickup;             // dropped into the level rather than released
    int32_t expectedWeaponToDrop;  // -1: the gun in hand made room, the search did not run
    friend std::ostream& operator<<(std::ostream& os, const RoomCase& c) { return os << c.name; }
};

class WeaponPickupRoom : public WeaponPickupWorld, public ::testing::WithParamInterface<RoomCase> {
public:
    Weapon& slot(int32_t index) { return *switcher->weaponAt(index); }
};

TEST_P(WeaponPickupRoom, FullHandsDropOrReleaseAGunBeforeTheNewOneIsTaken) {
    const RoomCase& c = GetParam();
    // Equal to the three guns owned at the start, so the hands are full before the shotgun is
    // offered.
    switcher->maxOwned = 3;
    // Set before settle(), whose first frame brings up the weapon of the current slot.
    switcher->currentSlot = c.heldSlot;
    for (int32_t index : c.undroppable) slot(index).droppable = false;
    // Stands in for an earlier visit to a pickup that stayed, without playing that visit through.
    slot(c.heldSlot).dropWillDuplicate = c.heldDuplicates;
    settle();
    WeaponPickup& p = pickup(2);
    p.removeOnUse = c.removeOnUse;
    const ObjectRef ref = p.object().ref();
    frames();
    use(p);
    seconds(0.5);

    Weapon& leaving = slot(c.leavingSlot);
    EXPECT_FALSE(leaving.owned);
    EXPECT_FALSE(leaving.dropWillDuplicate);
    // The slots owned at the start; apart from the one that leaves, they have to come through
    // untouched.
    for (int32_t index : {0, 1, 3}) {
        if (index != c.leavingSlot) {
            EXPECT_TRUE(slot(index).owned) << "slot " << index;
        }
    }
    EXPECT_TRUE(shotgun->owned);
    // The new gun carries the mark exactly when its pickup remains, whatever the mark of the gun
    // that left.
    EXPECT_EQ(shotgun->dropWillDuplicate, !c.removeOnUse);
    EXPECT_TRUE(inHand(*shotgun));
    EXPECT_EQ(switcher->ownedCount, 3);
    EXPECT_EQ(alive(ref), !c.removeOnUse);
    if (c.expectedWeaponToDrop >= 0) {
        EXPECT_EQ(p.weaponToDrop, c.expectedWeaponToDrop);
    }

    const Object* dropped = world->get(switcher->lastDropped);
    ASSERT_EQ(dropped != nullptr, c.leavesPickup);
    // A released gun leaves no object, so there is nothing more to look at.
    if (!dropped) return;
    EXPECT_TRUE(dropped->activeInHierarchy());
    EXPECT_TRUE(dropped->compareTag("Usable"));
    const auto* left = dropped->get<WeaponPickup>();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->weaponNumber, c.leavingSlot);
}

// The search starts above the gun in hand and passes over guns that are not owned or not
// droppable. From slot 1 it skips the unowned 2 and finds 3. From slot 3 it wraps to 0, which is
// undroppable here, and settles on 1. A droppable gun in hand leaves directly. An object is left
// in the level only if the new pickup goes away and the leaving gun carries no mark.
INSTANTIATE_TEST_SUITE_P(
    Weapons, WeaponPickupRoom,
    ::testing::Values(
        RoomCase{"TheGunInHandIsDropped", 1, {}, false, true, 1, true, -1},
        RoomCase{"APickupThatStaysReleasesTheGunInHand", 1, {}, false, false, 1, false, -1},
        RoomCase{"AGunFromAPickupThatStayedIsReleased", 1, {}, true, true, 1, false, -1},
        RoomCase{"AnUndroppableGunInHandDropsTheNextOneUp", 1, {1}, false, true, 3, true, 3},
        RoomCase{"TheSearchWrapsRoundToSlotZero", 3, {0, 3}, false, true, 1, true, 1},
        RoomCase{"APickupThatStaysReleasesTheOneFound", 1, {1}, false, false, 3, false, 3}),
    rf::test::CaseName{});

TEST_F(WeaponPickupWorld, ADroppedGunLiesInTheLevelAndGivesItselfBack) {
    switcher->maxOwned = 3;
    switcher->currentSlot = 1;
    // Differs from the full magazine of 10, so the later check can tell rounds that were kept from
    // a magazine that was refilled.
    rifle->magazine = 4;
    settle();
    WeaponPickup& p = pickup(2);
    frames();
    use(p);
    seconds(0.5);
    // Kept aside because taking the rifle back drops the shotgun in turn, and lastDropped then
    // refers to that newer object.
    const ObjectRef firstDrop = switcher->lastDropped;
    Object* dropped = world->get(firstDrop);
    ASSERT_NE(dropped, nullptr);
    auto* left = dropped->get<WeaponPickup>();
    ASSERT_NE(left, nullptr);
    // The dropped copy has found the player's own rifle by its number, not some copy of it, so
    // using it gives back that same weapon.
    EXPECT_EQ(left->weaponObj, rifle->object().ref());
    EXPECT_EQ(left->getNameOfItem(), "Rifle");
    EXPECT_TRUE(indicators->isRegistered(dropped->ref()));

    use(*left);
    seconds(0.5);
    EXPECT_TRUE(rifle->owned);
    EXPECT_EQ(rifle->magazine, 4);  // as it was when it was dropped
    EXPECT_TRUE(inHand(*rifle));
    EXPECT_FALSE(shotgun->owned);  // in hand, so it made room in its turn
    EXPECT_EQ(switcher->ownedCount, 3);
    EXPECT_NE(world->get(switcher->lastDropped), nullptr);
    EXPECT_FALSE(alive(firstDrop));
    EXPECT_NE(switcher->lastDropped, firstDrop);
}

// --- through the player body ------------------------------------------------------------------

TEST_F(WeaponPickupWorld, ThePromptNamesThePickupAndTheUseButtonTakesIt) {
    Object& label = world->createObject("ItemInfo");
    input->ItemInfoTxt = {label.add<rf::Text>().id()};
    Object& button = world->createObject("PickUpButton");
    button.setActive(false);
    input->ItemPickUpObj = button.ref();
    // Straight ahead of the eye, 1.5 units away, where the use ray meets it; the default place is
    // chosen to be out of its way.
    WeaponPickup& p = pickup(2, eye->position() + Vec3{0, 0, 1.5f});
    p.NameOfItem = "Pump Shotgun";
    const ObjectRef ref = p.object().ref();
    settle();
    EXPECT_EQ(body->itemInfo, "Pump Shotgun");
    EXPECT_EQ(world->get(input->ItemInfoTxt)->text, "Pump Shotgun");
    EXPECT_TRUE(button.activeSelf());

    // Goes through the input control and the player body instead of the use() shortcut. The button
    // is held for two frames so that the press is seen, then released.
    input->PickWeapon(true);
    frames(2);
    input->PickWeapon(false);
    seconds(0.5);
    EXPECT_TRUE(shotgun->owned);
    EXPECT_TRUE(inHand(*shotgun));
    EXPECT_FALSE(alive(ref));
    // With the pickup gone there is nothing left under the ray, so the on-screen button is hidden
    // again.
    EXPECT_FALSE(button.activeSelf());
}

TEST_F(WeaponPickupWorld, ItsNameIsItsOwnEvenWhenEmpty) {
    WeaponPickup& named = pickup(2);
    named.NameOfItem = "Pump Shotgun";
    rf::Json result;
    // Asks by name, the way a caller without the type would, and gets the text back as a Json
    // value.
    ASSERT_TRUE(world->call(named, "getNameOfItem", {}, &result));
    EXPECT_EQ(result, "Pump Shotgun");
    settle();
    EXPECT_EQ(pickup(2).getNameOfItem(), "");  // never the weapon's own display name
}

// --- going away -------------------------------------------------------------------------------

enum class Going { Used, WaitRanOut };

// The two ways in which a pickup disappears: taken by the player, or removed when a wait set by
// DestroyWeapon has run out.
struct GoingCase {
    std::string name;
    Going how;
    friend std::ostream& operator<<(std::ostream& os, const GoingCase& c) { return os << c.name; }
};

class WeaponPickupGoing : public WeaponPickupWorld,
                          public ::testing::WithParamInterface<GoingCase> {};

// A bullet hole is a child of the pickup, and destroying a parent would take its children along.
// The holes therefore have to be handed back to the pool first, or the pool would lose them.
TEST_P(WeaponPickupGoing, BulletHolesStuckOnItGoBackToThePool) {
    Object& holePrototype = world->createObject("Hole");
    holePrototype.setActive(false);
    settle();
    WeaponPickup& p = pickup(2);
    const ObjectRef ref = p.object().ref();
    rf::ObjectPool& pool = world->service<rf::ObjectPool>();
    Object* hole = pool.acquire(holePrototype.ref(), p.object().position(), {});
    ASSERT_NE(hole, nullptr);
    hole->setParent(&p.object());
    const ObjectRef holeRef = hole->ref();
    frames();

    if (GetParam().how == Going::Used) {
        use(p);
        frames();
    } else {
        const rf::Json wait = 1.0;
        // The message takes its arguments as a list, here the address of one value and the count
        // 1; the value is the wait in seconds.
        p.object().deliver("DestroyWeapon", {&wait, 1});
        EXPECT_FLOAT_EQ(p.startTime, static_cast<float>(world->time().time()));
        // Just short of the wait of 1 second the pickup is still there; the next 0.2 bring the
        // total to 1.1, and it is gone.
        seconds(0.9);
        EXPECT_TRUE(alive(ref));
        seconds(0.2);
    }
    EXPECT_FALSE(alive(ref));
    ASSERT_TRUE(alive(holeRef));
    Object* back = world->get(holeRef);
    // Returned means hung below the pool's root again and switched off, ready to be acquired anew.
    EXPECT_EQ(back->parent(), &pool.root());
    EXPECT_FALSE(back->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Weapons, WeaponPickupGoing,
                         ::testing::Values(GoingCase{"Used", Going::Used},
                                           GoingCase{"DestroyWeaponWaitRanOut", Going::WaitRanOut}),
                         rf::test::CaseName{});

// --- bad scene data ---------------------------------------------------------------------------

enum class Fault { UnknownWeaponNumber, WeaponNumberIsNoSlot, NoSwitcher };

// A fault in the scene, the number the pickup is given, the text expected after its name in the
// log, and whether the shotgun is still handed over in spite of the fault.
struct FaultCase {
    std::string name;
    Fault fault;
    int32_t pickupNumber;
    std::string message;
    bool handedOver;
    friend std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }
};

class WeaponPickupFault : public WeaponPickupWorld,
                          public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WeaponPickupFault, IsLoggedOnceNamingThePickupAndNothingBreaks) {
    const FaultCase& c = GetParam();
    // The slots run from 0 to 3, so 7 still identifies the shotgun for a pickup with the same
    // number, but cannot be selected as a slot.
    if (c.fault == Fault::WeaponNumberIsNoSlot) shotgun->weaponNumber = 7;
    // Destroyed before the first frames, so the pickup never has a switcher to find. The weapons
    // are children of the same object and go with it.
    if (c.fault == Fault::NoSwitcher) world->destroy(switcher->object());
    settle();
    WeaponPickup& p = pickup(c.pickupNumber);
    p.removeOnUse = false;  // stays, so it can be used again
    frames();
    use(p);
    // Lost again in between, so the second use hands it over once more.
    if (c.fault != Fault::NoSwitcher) shotgun->owned = false;
    // Meets the same fault a second time, so a message logged on every use would be counted twice.
    use(p);
    seconds(0.5);

    EXPECT_EQ(log.countContaining("WeaponPickup on \"Pickup " + std::to_string(c.pickupNumber) +
                                  "\": " + c.message),
              1u);
    // The shotgun and the pistol were destroyed together with the switcher, so their pointers must
    // not be read from here on.
    if (c.fault == Fault::NoSwitcher) return;
    EXPECT_EQ(shotgun->owned, c.handedOver);
    // Even where the shotgun becomes owned, the pistol stays in hand, because there is no slot 7
    // to switch to.
    EXPECT_TRUE(inHand(*pistol));
    EXPECT_EQ(switcher->currentSlot, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, WeaponPickupFault,
    ::testing::Values(FaultCase{"UnknownWeaponNumber", Fault::UnknownWeaponNumber, 9,
                                "weaponNumber 9 matches no weapon", false},
                      FaultCase{"WeaponNumberIsNoSlot", Fault::WeaponNumberIsNoSlot, 7,
                                "weapon \"FPS Player/FPS Camera/FPS Weapons/Shotgun\" has "
                                "weaponNumber 7, which is no slot",
                                true},
                      FaultCase{"NoSwitcher", Fault::NoSwitcher, 2, "no weapon switcher", false}),
    rf::test::CaseName{});

}  // namespace
