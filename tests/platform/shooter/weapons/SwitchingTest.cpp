// Selecting weapons: the lower-swap-raise routine from wherever it is started, selections that
// overtake each other, next/previous/numbered input, drops and the owned count.
#include <ostream>

#include "WeaponsFixture.h"

namespace rf::weapons_test {
namespace {

// Drives a weapon switcher through selections and drops, then checks which weapon object is
// active. The order of the gun() calls fixes the slots, rifle 0, pistol 1, shotgun 2 and knife 3,
// and the tests rely on those numbers. A test that needs a weapon missing from the start clears
// its owned flag before the first frames(). selectWeapon() gives a routine that advances as frames
// run, so a switch needs frames past its 0.2 s before expectInHand() can pass.
class SwitchingTest : public WeaponsWorld {
protected:
    SwitchingTest() {
        rifle = &gun("Rifle");
        pistol = &gun("Pistol");
        shotgun = &gun("Shotgun");
        // This set-up runs after gun() has filled in its own values and so overrides them. The
        // knife is owned but not counted, which makes the full set count as 3, not 4.
        knife = &gun("Knife", [](Weapon& w) {
            w.kind = WeaponKind::Melee;
            w.countsTowardTotal = false;
            w.droppable = false;
        });
    }

    // Only the weapon of `slot` is out, and the switcher says so.
    void expectInHand(int32_t slot) {
        EXPECT_EQ(switcher->currentSlot, slot);
        EXPECT_FALSE(switcher->switching);
        // Going through every slot also catches two weapons being out at once, which currentSlot
        // alone would not show.
        for (int32_t s = 0; s < switcher->slotCount(); ++s) {
            EXPECT_EQ(active(*switcher->weaponAt(s)), s == slot) << "slot " << s;
        }
    }

    Weapon* rifle = nullptr;
    Weapon* pistol = nullptr;
    Weapon* shotgun = nullptr;
    Weapon* knife = nullptr;
};

TEST_F(SwitchingTest, TheFirstFrameShowsOnlyTheCurrentSlotAndCountsWhatCounts) {
    switcher->currentSlot = 1;
    frames();
    expectInHand(1);
    EXPECT_EQ(switcher->ownedCount, 3);  // the knife does not count
    shotgun->owned = false;
    switcher->recountOwned();
    EXPECT_EQ(switcher->ownedCount, 2);
}

TEST_F(SwitchingTest, TheRoutineLowersThenSwapsAtTheMidpointThenRaises) {
    frames();
    Loadout& loadout = world->createObject("Loadout").add<Loadout>();
    loadout.startRoutine(switcher->selectWeapon(2, false, false));
    // No frame has run since the start, so the flag has to go up as soon as the routine is
    // started.
    EXPECT_TRUE(switcher->switching);
    // seconds() rounds to whole frames of 1/60 s: 3 here, 9 by the next check and 15 by the last,
    // against a midpoint at 6 frames (0.1 s) and an end at 12 (0.2 s).
    seconds(0.05);  // lowering: the rifle is still out
    EXPECT_TRUE(active(*rifle));
    EXPECT_FALSE(active(*shotgun));
    seconds(0.1);  // past the midpoint
    EXPECT_EQ(switcher->currentSlot, 2);
    EXPECT_FALSE(active(*rifle));
    EXPECT_TRUE(active(*shotgun));
    EXPECT_TRUE(switcher->switching);
    seconds(0.1);
    expectInHand(2);
}

TEST_F(SwitchingTest, TheRoutineEndsWithTheSlotInHandEvenWhenItIsNotOwnedYet) {
    shotgun->owned = false;
    frames();
    Loadout& loadout = world->createObject("Loadout").add<Loadout>();
    loadout.startRoutine(switcher->selectWeapon(2, false, false));
    shotgun->owned = true;  // the game hands it over right after starting the routine
    seconds(0.5);
    expectInHand(2);
}

TEST_F(SwitchingTest, ASelectionWhoseRunnerIsDestroyedStillFinishes) {
    frames();
    Object& runner = world->createObject("Loadout");
    runner.add<Loadout>().startRoutine(switcher->selectWeapon(1, false, false));
    frames();
    world->destroy(runner);
    seconds(1.5);
    expectInHand(1);
    // A tap holds the flag for one frame, so a single shot shows that the pistol is usable after
    // the switch, not merely visible.
    tap(&InputState::firePress);
    EXPECT_EQ(pistol->shotsFired, 1);
}

struct OvertakeCase {
    std::string name;
    double secondAfter;  // seconds from the first selection to the second
    friend std::ostream& operator<<(std::ostream& os, const OvertakeCase& c) {
        return os << c.name;
    }
};

class OvertakingSelection : public SwitchingTest,
                            public ::testing::WithParamInterface<OvertakeCase> {};

TEST_P(OvertakingSelection, TheLastSelectionWins) {
    frames();
    Loadout& loadout = world->createObject("Loadout").add<Loadout>();
    loadout.startRoutine(switcher->selectWeapon(1, false, false));
    seconds(GetParam().secondAfter);
    switcher->startRoutine(switcher->selectWeapon(2, false, false));
    // In the WhileRaising case the first routine, run by the loadout, is now 0.30 s old and past
    // its 0.2 s, while the second, run by the switcher, is only 0.15 s in.
    seconds(0.15);
    EXPECT_TRUE(switcher->switching);  // the first routine's end does not end the second
    seconds(1.0);
    expectInHand(2);
}

INSTANTIATE_TEST_SUITE_P(Weapons, OvertakingSelection,
                         ::testing::Values(OvertakeCase{"AtOnce", 0.0},
                                           OvertakeCase{"WhileLowering", 0.05},
                                           OvertakeCase{"WhileRaising", 0.15}),
                         CaseName{});

TEST_F(SwitchingTest, NextAndPreviousSkipWeaponsNotOwnedAndWrap) {
    // With slot 1 gone, next goes from 0 to 2, 3 and round to 0, and previous goes back through 3
    // and 2 to 0.
    pistol->owned = false;
    frames();
    struct Step {
        bool InputState::*press;
        int32_t expected;
    };
    const Step steps[] = {{&InputState::selectNextPress, 2}, {&InputState::selectNextPress, 3},
                          {&InputState::selectNextPress, 0}, {&InputState::selectPrevPress, 3},
                          {&InputState::selectPrevPress, 2}, {&InputState::selectPrevPress, 0}};
    for (const Step& step : steps) {
        tap(step.press);
        seconds(0.3);
        SCOPED_TRACE(step.expected);
        expectInHand(step.expected);
    }
}

TEST_F(SwitchingTest, NumberKeysSelectTheirSlotOnlyWhenItsWeaponIsOwned) {
    shotgun->owned = false;
    frames();
    tap(&InputState::selectWeap2Press);
    seconds(0.3);
    expectInHand(0);
    tap(&InputState::selectWeap1Press);
    seconds(0.3);
    expectInHand(1);
    tap(&InputState::selectWeap3Press);
    seconds(0.3);
    expectInHand(3);
}

TEST_F(SwitchingTest, DroppingLeavesAPickupAheadAndSelectsTheNextOwnedWeapon) {
    Object& proto = prototype("Rifle Pickup");
    proto.add<SphereCollider>().radius = 0.3f;
    proto.add<GenericWeaponPickup>();
    rifle->pickupPrototype = proto.ref();
    pistol->owned = false;
    frames();
    // Both numbers differ from the 30 and 120 that gun() sets, so a match on the pickup shows that
    // it took the rifle's counts at the drop.
    rifle->magazine = 12;
    rifle->reserve = 34;

    tap(&InputState::dropPress);
    EXPECT_FALSE(rifle->owned);
    // Only the shotgun is left to count: the pistol is not owned and the knife does not count.
    EXPECT_EQ(switcher->ownedCount, 1);
    seconds(0.3);
    expectInHand(2);

    Object* dropped = world->get(switcher->lastDropped);
    ASSERT_NE(dropped, nullptr);
    EXPECT_NE(dropped, &proto);
    EXPECT_TRUE(dropped->activeInHierarchy());
    EXPECT_TRUE(approxEqual(dropped->position(), player->position() + Vec3{0, 0, 1}, 1e-4f));
    auto* pickup = dropped->get<GenericWeaponPickup>();
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->weaponNumber, rifle->weaponNumber);
    EXPECT_EQ(pickup->magazine, 12);
    EXPECT_EQ(pickup->reserve, 34);
    EXPECT_FALSE(proto.activeSelf());
}

struct DropCase {
    std::string name;
    bool dropWillDuplicate;
    bool droppable;
    bool leavesPickup;
    bool stillOwned;
    friend std::ostream& operator<<(std::ostream& os, const DropCase& c) { return os << c.name; }
};

class DropRules : public SwitchingTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropRules, WhatADropLeavesBehind) {
    const DropCase& c = GetParam();
    Object& proto = prototype("Pickup");
    proto.add<GenericWeaponPickup>();
    rifle->pickupPrototype = proto.ref();
    rifle->dropWillDuplicate = c.dropWillDuplicate;
    rifle->droppable = c.droppable;
    frames();
    // Taking a difference keeps the prototype out of the result, whether or not findAll() reports
    // inactive objects.
    const size_t before = world->findAll<GenericWeaponPickup>().size();
    switcher->dropWeapon(0);
    seconds(0.3);
    EXPECT_EQ(world->findAll<GenericWeaponPickup>().size() - before, c.leavesPickup ? 1u : 0u);
    EXPECT_EQ(rifle->owned, c.stillOwned);
    expectInHand(c.stillOwned ? 0 : 1);
    EXPECT_EQ(switcher->ownedCount, c.stillOwned ? 3 : 2);
}

// Plain and WillDuplicate both give the rifle up and move on to the pistol in slot 1 with a count
// of 2, but only Plain leaves a pickup. NotDroppable keeps slot 0 in hand and the count at 3.
INSTANTIATE_TEST_SUITE_P(Weapons, DropRules,
                         ::testing::Values(DropCase{"Plain", false, true, true, false},
                                           DropCase{"WillDuplicate", true, true, false, false},
                                           DropCase{"NotDroppable", false, false, false, true}),
                         CaseName{});

TEST_F(SwitchingTest, DroppingTheLastWeaponLeavesNothingInHand) {
    pistol->owned = false;
    shotgun->owned = false;
    knife->owned = false;
    frames();
    switcher->dropWeapon(0);
    frames();
    EXPECT_FALSE(active(*rifle));
    EXPECT_EQ(switcher->ownedCount, 0);
    tap(&InputState::firePress);
    EXPECT_EQ(rifle->shotsFired, 0);
}

}  // namespace
}  // namespace rf::weapons_test
