// Firing through the switcher's input: the rate of fire, semi and automatic triggers, the
// magazine and reserve across reloads, and what stops a weapon from firing.
#include <ostream>

#include "WeaponsFixture.h"

namespace rf::weapons_test {
namespace {

using FiringTest = WeaponsWorld;

// Drives guns through a simulated input state and checks how many shots leave, what the magazine
// and reserve hold afterwards, and what holds a shot back. The tests share one pattern: set up
// guns, run a frame so the world takes them in, change the input, advance by frames or seconds,
// then read the weapon's counters, the sounds played or the hits a zone recorded. Tables of cases
// feed the reload, trigger and blocking tests, and a fresh fixture world is built for each case,
// so no ammunition or input carries over.
struct AmmoCase {
    std::string name;
    int32_t magazine;
    int32_t reserve;
    int32_t shots;
    int32_t magazineAfterShots;
    int32_t magazineAfterReload;
    int32_t reserveAfterReload;
    friend std::ostream& operator<<(std::ostream& os, const AmmoCase& c) { return os << c.name; }
};

class ReloadAccounting : public WeaponsWorld, public ::testing::WithParamInterface<AmmoCase> {};

// Checks the counts at three moments: after firing, halfway through the reload and after it. With
// 30 in the magazine, 3 in reserve and 10 shots, the magazine goes 30, 20, 23 and the reserve 3,
// 3, 0.
TEST_P(ReloadAccounting, MovesWhatTheReserveCanSpareIntoTheMagazine) {
    const AmmoCase& c = GetParam();
    Weapon& rifle = gun("Rifle", [&](Weapon& w) {
        w.magazine = c.magazine;
        w.reserve = c.reserve;
        w.fireRate = 0.05f;
    });
    frames();
    input->fireHold = true;
    // Reads the counter after each frame so the trigger can be let go right after the last wanted
    // shot. The limit of 600 frames ends the loop if the gun never gets there.
    for (int i = 0; i < 600 && rifle.shotsFired < c.shots; ++i) frames();
    input->fireHold = false;
    // One more frame with the trigger released, so a shot too many would show up in the exact
    // count below.
    frames();
    ASSERT_EQ(rifle.shotsFired, c.shots);
    EXPECT_EQ(rifle.magazine, c.magazineAfterShots);
    EXPECT_EQ(rifle.reserve, c.reserve);

    tap(&InputState::reloadPress);
    // A reload is expected only where the table says the magazine will change: 25 to 30 starts
    // one, while 25 to 25 with an empty reserve must not.
    const bool expectReload = c.magazineAfterReload != c.magazineAfterShots;
    EXPECT_EQ(rifle.reloading, expectReload);
    // Nothing moves until the reload time has passed.
    seconds(rifle.reloadTime * 0.5);
    EXPECT_EQ(rifle.magazine, c.magazineAfterShots);
    // Together with the half already waited this makes one and a half reload times, safely past
    // the end.
    seconds(rifle.reloadTime);
    EXPECT_FALSE(rifle.reloading);
    EXPECT_EQ(rifle.magazine, c.magazineAfterReload);
    EXPECT_EQ(rifle.reserve, c.reserveAfterReload);
}

INSTANTIATE_TEST_SUITE_P(Weapons, ReloadAccounting,
                         ::testing::Values(AmmoCase{"FullReserve", 30, 120, 5, 25, 30, 115},
                                           AmmoCase{"ReserveSmallerThanTheGap", 30, 3, 10, 20, 23,
                                                    0},
                                           AmmoCase{"EmptyReserve", 30, 0, 5, 25, 25, 0}),
                         CaseName{});

// Putting the weapon away mid-reload must leave both counts alone: 10 stay in the magazine and the
// reserve keeps its full 120.
TEST_F(FiringTest, ReloadIsCancelledWhenTheWeaponIsPutAway) {
    Weapon& rifle = gun("Rifle", [](Weapon& w) { w.magazine = 10; });
    gun("Pistol");
    frames();
    tap(&InputState::reloadPress);
    // Without a reload under way the checks below would pass for the wrong reason, so the test
    // stops here if none began.
    ASSERT_TRUE(rifle.reloading);
    switcher->selectNext();
    seconds(1.0);
    EXPECT_EQ(switcher->currentSlot, 1);
    EXPECT_FALSE(rifle.reloading);
    EXPECT_EQ(rifle.magazine, 10);
    EXPECT_EQ(rifle.reserve, 120);
}

// The press is spent on starting the reload, not on a shot. A second later 30 of the 50 reserve
// bullets have moved, leaving 20.
TEST_F(FiringTest, AnEmptyMagazineReloadsWhenFiredWithBulletsInReserve) {
    Weapon& rifle = gun("Rifle", [](Weapon& w) {
        w.magazine = 0;
        w.reserve = 50;
    });
    frames();
    tap(&InputState::firePress);
    EXPECT_EQ(rifle.shotsFired, 0);
    EXPECT_TRUE(rifle.reloading);
    seconds(1.0);
    EXPECT_EQ(rifle.magazine, 30);
    EXPECT_EQ(rifle.reserve, 20);
}

TEST_F(FiringTest, AnEmptyWeaponOnlyClicks) {
    Weapon& rifle = gun("Rifle", [](Weapon& w) {
        w.magazine = 0;
        w.reserve = 0;
        // Both sounds get names of their own so that the click and the missing gunshot can be
        // counted separately.
        w.emptySound = "empty_click";
        w.fireSound = "gunshot_rifle";
    });
    frames();
    tap(&InputState::firePress);
    EXPECT_EQ(rifle.shotsFired, 0);
    EXPECT_FALSE(rifle.reloading);
    EXPECT_EQ(playsOf("empty_click"), 1u);
    EXPECT_EQ(playsOf("gunshot_rifle"), 0u);
}

struct TriggerCase {
    std::string name;
    bool automatic;
    float fireRate;
    int pressFrames;    // frames the trigger is held per press
    int releaseFrames;  // frames it is let go between presses
    int presses;
    int32_t expectedShots;
    friend std::ostream& operator<<(std::ostream& os, const TriggerCase& c) { return os << c.name; }
};

class TriggerDiscipline : public WeaponsWorld, public ::testing::WithParamInterface<TriggerCase> {};

// Expected shots follow from 60 frames making one second. Held for a second at 0.1 s, an automatic
// fires at 0, 0.1 and so on to 0.9, which is 10. Six semi-automatic presses of 2 + 4 frames start
// 0.1 s apart, so at a rate of 0.5 s only those at 0 and 0.5 fire, which is 2.
TEST_P(TriggerDiscipline, ShotsFollowTheRateAndTheKindOfTrigger) {
    const TriggerCase& c = GetParam();
    Weapon& w = gun("Gun", [&](Weapon& g) {
        g.automatic = c.automatic;
        g.fireRate = c.fireRate;
        // More than any case fires, so no reload can interrupt the count.
        g.magazine = 100;
    });
    frames();
    for (int p = 0; p < c.presses; ++p) {
        // Only the hold flag is driven here, so a semi-automatic gun has to give one shot each
        // time it goes from released to held.
        input->fireHold = true;
        frames(c.pressFrames);
        input->fireHold = false;
        frames(c.releaseFrames);
    }
    EXPECT_EQ(w.shotsFired, c.expectedShots);
    EXPECT_EQ(w.magazine, 100 - c.expectedShots);
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, TriggerDiscipline,
    ::testing::Values(
        // One second held: a shot at once, then one every fireRate.
        TriggerCase{"AutomaticTenPerSecond", true, 0.1f, 60, 1, 1, 10},
        TriggerCase{"AutomaticFourPerSecond", true, 0.25f, 60, 1, 1, 4},
        TriggerCase{"SemiAutomaticHeldFiresOnce", false, 0.1f, 60, 1, 1, 1},
        TriggerCase{"SemiAutomaticOncePerPress", false, 0.1f, 3, 9, 5, 5},
        // Presses quicker than the rate: the ones that come too early are lost.
        TriggerCase{"SemiAutomaticPressesFasterThanTheRate", false, 0.5f, 2, 4, 6, 2}),
    CaseName{});

// Only the camera is turned, not the body. One zone lies along the view and the other along +Z, so
// a shot that followed the body would land in the wrong one.
TEST_F(FiringTest, AShotStartsAtTheCameraAndFliesAlongItsView) {
    gun("Rifle", [](Weapon& w) { w.damage = 25.0f; });
    cameraObject->setLocalEulerAngles({0, 90, 0});  // looking down +X
    Zone& ahead = zone("Ahead", {10, kEyeHeight, 0});
    Zone& forwardOfBody = zone("Forward", {0, kEyeHeight, 10});
    frames();
    tap(&InputState::firePress);
    ASSERT_EQ(ahead.hits.size(), 1u);
    EXPECT_FLOAT_EQ(ahead.hits[0].damage, 25.0f);
    EXPECT_TRUE(approxEqual(ahead.hits[0].direction, {1, 0, 0}, 1e-4f));
    EXPECT_TRUE(forwardOfBody.hits.empty());
}

// Covers both directions of the zoom: the field of view goes from 60 to 30 and back, and the
// spread changes from 0 when aimed to 20 from the hip.
TEST_F(FiringTest, ZoomEasesTheFieldOfViewAndTightensTheSpread) {
    Weapon& rifle = gun("Rifle", [](Weapon& w) {
        w.spread = 20.0f;
        w.aimSpread = 0.0f;
        w.zoomFieldOfView = 30.0f;
        // Shorter than one frame, so the rate does not swallow any of the quick taps below.
        w.fireRate = 0.01f;
    });
    camera->fieldOfView = 60.0f;
    Zone& target = zone("Target", {0, kEyeHeight, 30});
    frames();

    input->zoomHold = true;
    // Three frames are enough to start the zoom but not to finish it; a value strictly between 30
    // and 60 shows that it eases instead of jumping.
    frames(3);
    EXPECT_TRUE(rifle.zoomed);
    EXPECT_LT(camera->fieldOfView, 60.0f);
    EXPECT_GT(camera->fieldOfView, 30.0f);
    seconds(1.0);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30.0f);
    // Aimed, every shot goes exactly down the view.
    for (int i = 0; i < 5; ++i) tap(&InputState::firePress);
    ASSERT_EQ(target.hits.size(), 5u);
    for (const Zone::Hit& h : target.hits) {
        EXPECT_TRUE(approxEqual(h.direction, {0, 0, 1}, 1e-5f));
    }

    input->zoomHold = false;
    frames();
    EXPECT_FALSE(rifle.zoomed);
    seconds(1.0);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    // From the hip the same shots scatter.
    target.hits.clear();
    for (int i = 0; i < 5; ++i) tap(&InputState::firePress);
    int straight = 0;
    // Scattered shots may miss the zone altogether, so the number of hits is left open and only
    // straight ones are counted.
    for (const Zone::Hit& h : target.hits) straight += approxEqual(h.direction, {0, 0, 1}) ? 1 : 0;
    EXPECT_EQ(straight, 0);
}

enum class Block { LockedInput, Paused, Switching };

class BlockedFire : public WeaponsWorld, public ::testing::WithParamInterface<Block> {};

// Each case puts one obstacle in place before the trigger is held, then expects the rifle to have
// neither fired nor lost a bullet.
TEST_P(BlockedFire, NothingFires) {
    Weapon& rifle = gun("Rifle");
    gun("Pistol");
    // Long enough that the five frames of holding the trigger, about 0.08 s, fall well inside the
    // switch.
    switcher->switchTime = 1.0f;
    frames();
    switch (GetParam()) {
        case Block::LockedInput:
            input->locked = true;
            break;
        case Block::Paused:
            // Frames keep running at a time scale of zero, so the held trigger is still offered to
            // the weapon.
            world->time().requestScale(rf::TimeOwner::Pause, 0.0f);
            break;
        case Block::Switching:
            switcher->selectNext();
            break;
    }
    input->fireHold = true;
    frames(5);
    EXPECT_EQ(rifle.shotsFired, 0);
    EXPECT_EQ(rifle.magazine, 30);
}

INSTANTIATE_TEST_SUITE_P(Weapons, BlockedFire,
                         ::testing::Values(Block::LockedInput, Block::Paused, Block::Switching));

}  // namespace
}  // namespace rf::weapons_test
