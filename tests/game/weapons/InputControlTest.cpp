// The player's touch input in a level: the stick and its dead zone, the on-screen buttons and
// what the framework does with them, the slow motion after the last kill, and the two calls the
// player body makes into the game (hit points left after a hit, the pick-up prompt).
#include "game/weapons/InputControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "LevelPlayerFixture.h"
#include "game/progress/GameManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/shooter/HealthPickup.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/ui/Text.h"

namespace game::weapons_test {
namespace {

constexpr float kDefaultDeadZone = 0.25f;

class InputControlTest : public LevelPlayerFixture {
protected:
    // The player with the on-screen stick bound, and its first frames run.
    void start(const Rig& rig = {}, float deadzone = kDefaultDeadZone) {
        stick = &world().createObject("Joystick").add<rf::TouchJoystick>();
        buildPlayer(rig);
        input->Joystick = world().refTo(*stick);
        // Set before the first frame, since a value out of range has already been reported by the
        // time start() returns.
        input->deadzone = deadzone;
        engine_.runFrames(2);
    }

    // Where a finger left the stick. With no finger down the stick keeps these axes.
    void holdStick(float x, float y) {
        stick->horizontalValue = x;
        stick->verticalValue = y;
    }

    rf::TouchJoystick* stick = nullptr;
};

// --- the stick ------------------------------------------------------------------------------

struct StickCase {
    const char* name;
    float x, y;
    float deadzone;
    float moveX, moveY;
    bool sprint;
};

void PrintTo(const StickCase& c, std::ostream* out) {
    *out << c.name;
}

class StickTest : public InputControlTest, public ::testing::WithParamInterface<StickCase> {};

// Movement is measured past the dead zone, but sprinting looks at the raw vertical axis alone,
// forward or back, from 0.75 up. The two can therefore disagree: with a dead zone of 1 a stick
// pushed fully forward does not move the player and still sets sprintHold.
TEST_P(StickTest, MovesPastTheDeadZoneAndSprintsFromThreeQuartersUpOrDown) {
    const StickCase& c = GetParam();
    start({}, c.deadzone);
    holdStick(c.x, c.y);
    engine_.runFrames(1);
    EXPECT_NEAR(input->moveX, c.moveX, 1e-4f);
    EXPECT_NEAR(input->moveY, c.moveY, 1e-4f);
    EXPECT_EQ(input->sprintHold, c.sprint);
}

// The stick's length is cut by the dead zone and stretched back over the remaining travel, (length
// - deadzone) / (1 - deadzone), and the direction is kept. For (0.3, 0.4) the length is 0.5, which
// gives 0.25 / 0.75 = 1/3; along the direction (0.6, 0.8) that is (0.2, 0.8 / 3). A length equal
// to the dead zone, as for (0.15, 0.2), gives no movement.
const StickCase kSticks[] = {
    {"AtRest", 0.0f, 0.0f, kDefaultDeadZone, 0.0f, 0.0f, false},
    {"InsideTheDeadZone", 0.2f, 0.0f, kDefaultDeadZone, 0.0f, 0.0f, false},
    {"OnTheDeadZonesEdge", 0.15f, 0.2f, kDefaultDeadZone, 0.0f, 0.0f, false},
    {"FullForward", 0.0f, 1.0f, kDefaultDeadZone, 0.0f, 1.0f, true},
    {"FullBack", 0.0f, -1.0f, kDefaultDeadZone, 0.0f, -1.0f, true},
    {"PartForwardWalks", 0.0f, 0.6f, kDefaultDeadZone, 0.0f, 0.35f / 0.75f, false},
    {"ThreeQuartersForwardSprints", 0.0f, 0.75f, kDefaultDeadZone, 0.0f, 0.5f / 0.75f, true},
    {"JustShortOfThreeQuartersWalks", 0.0f, 0.74f, kDefaultDeadZone, 0.0f, 0.49f / 0.75f, false},
    {"ThreeQuartersBackSprints", 0.0f, -0.75f, kDefaultDeadZone, 0.0f, -0.5f / 0.75f, true},
    {"FullySidewaysDoesNotSprint", 1.0f, 0.0f, kDefaultDeadZone, 1.0f, 0.0f, false},
    {"ADiagonalKeepsItsDirection", 0.3f, 0.4f, kDefaultDeadZone, 0.2f, 0.8f / 3.0f, false},
    {"AFullDiagonalSprintsOnItsUpwardPart", 0.6f, 0.8f, kDefaultDeadZone, 0.6f, 0.8f, true},
    {"WithoutADeadZoneTheStickIsPassedOn", 0.0f, 0.6f, 0.0f, 0.0f, 0.6f, false},
    {"WithoutADeadZoneARestingStickStaysStill", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"ADeadZoneOfTheWholeTravelNeverMoves", 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, true},
};
INSTANTIATE_TEST_SUITE_P(Input, StickTest, ::testing::ValuesIn(kSticks), CaseName());

TEST_F(InputControlTest, DirectionButtonsAddWholeStepsToTheStick) {
    start();
    holdStick(0.0f, 0.6f);
    struct Buttons {
        bool left, right, forward, back;
        float moveX, moveY;
    };
    // The stick at 0.6 gives about 0.467 after the dead zone. A button adds a full 1 to that, and
    // the sum is not clamped: forward together with the stick comes to about 1.467. Opposite
    // buttons cancel and leave the stick's share.
    const float stickY = 0.35f / 0.75f;
    const Buttons cases[] = {
        {false, false, false, false, 0.0f, stickY},
        {true, false, false, false, -1.0f, stickY},
        {false, true, false, false, 1.0f, stickY},
        {true, true, false, false, 0.0f, stickY},
        {false, false, true, false, 0.0f, 1.0f + stickY},
        {false, false, false, true, 0.0f, -1.0f + stickY},
        {false, false, true, true, 0.0f, stickY},
    };
    for (const Buttons& b : cases) {
        SCOPED_TRACE(testing::Message() << "left " << b.left << " right " << b.right << " forward "
                                        << b.forward << " back " << b.back);
        input->leftHold = b.left;
        input->rightHold = b.right;
        input->forwardHold = b.forward;
        input->backHold = b.back;
        engine_.runFrames(1);
        EXPECT_NEAR(input->moveX, b.moveX, 1e-4f);
        EXPECT_NEAR(input->moveY, b.moveY, 1e-4f);
    }
}

TEST_F(InputControlTest, ADeadZoneOutsideTheStickTravelIsReported) {
    for (float deadzone : {-0.5f, 1.0f, 1.5f}) {
        SCOPED_TRACE(deadzone);
        // A fresh world and an empty log for each value, so that the count of one below belongs to
        // this player alone. The pointers from the round before are stale after the clear, until
        // start() sets them again.
        world().clear();
        engine_.log().clear();
        start({}, deadzone);
        EXPECT_EQ(logLines("InputControl on \"FPS Player\": deadzone"), 1u);
        // At 1.0 the travel left after the dead zone, 1 - deadzone, is zero and would be a
        // divisor. Rest and full travel are both tried, because the result has to stay a finite
        // number in either case.
        for (const rf::Vec2 at : {rf::Vec2{0.0f, 0.0f}, rf::Vec2{0.0f, 1.0f}}) {
            holdStick(at.x, at.y);
            engine_.runFrames(1);
            EXPECT_TRUE(std::isfinite(input->moveX) && std::isfinite(input->moveY));
        }
    }
    world().clear();
    engine_.log().clear();
    start();
    EXPECT_EQ(logLines("deadzone"), 0u);
}

TEST_F(InputControlTest, TheGameplayControllersSwitchTurnsTheStickOffAndOn) {
    start();
    holdStick(0.0f, 1.0f);
    engine_.runFrames(1);
    ASSERT_TRUE(input->sprintHold);

    input->enableJoystick(false);  // a sniper level
    EXPECT_FALSE(stick->isActivated());
    EXPECT_FALSE(stick->enabled());
    // The stick was last held fully forward; one frame after it is switched off, both the movement
    // and the sprint are gone.
    engine_.runFrames(1);
    EXPECT_EQ(input->moveY, 0.0f);
    EXPECT_FALSE(input->sprintHold);

    input->enableJoystick(true);
    EXPECT_TRUE(stick->isActivated());
    EXPECT_TRUE(stick->enabled());
}

TEST_F(InputControlTest, SwitchingAMissingStickIsReported) {
    start();
    input->Joystick = {};
    input->enableJoystick(false);
    EXPECT_EQ(logLines("InputControl on \"FPS Player\": Joystick is not set"), 1u);
    engine_.runFrames(1);
    EXPECT_EQ(input->moveY, 0.0f);
}

// --- the on-screen buttons -------------------------------------------------------------------

struct ButtonCase {
    const char* name;
    const char* operation;  // what the scene binds the button to
    // Pointers to the flags the operation drives, so one test body serves buttons of different
    // kinds. The pick-up button sets two, a press and a hold.
    std::vector<bool rf::InputState::*> flags;
    bool atNextStep;  // the flag follows at the input's next frame, not at once
};

void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class ButtonTest : public InputControlTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, PressSetsAndReleaseClears) {
    const ButtonCase& c = GetParam();
    start();
    for (const bool pressed : {true, false, true, false}) {
        SCOPED_TRACE(pressed ? "pressed" : "released");
        const rf::Json args[] = {pressed};
        ASSERT_TRUE(world().call(*input, c.operation, args));
        if (c.atNextStep) {
            // Until the next frame such a flag keeps the value from the step before, which is the
            // opposite one because presses and releases alternate.
            for (auto flag : c.flags) EXPECT_EQ(input->*flag, !pressed);
            engine_.runFrames(1);
        }
        for (auto flag : c.flags) EXPECT_EQ(input->*flag, pressed);
    }
}

const ButtonCase kButtons[] = {
    {"Fire", "Fire_UI", {&rf::InputState::fireHold}, true},
    {"Jump", "Jump_UI", {&rf::InputState::jumpPress}, true},
    {"Grenade", "ThrowGrenades", {&rf::InputState::grenadeHold}, false},
    {"NextWeapon", "SwitchWeapon", {&rf::InputState::selectNextPress}, false},
    {"PickUp", "PickWeapon", {&rf::InputState::usePress, &rf::InputState::useHold}, false},
};
INSTANTIATE_TEST_SUITE_P(Input, ButtonTest, ::testing::ValuesIn(kButtons), CaseName());

// The touch controls press a button after a frame's steps and, for a tap shorter than a frame,
// release it before the next step reads it: the tap still reads as down for that one step.
class TapTest : public InputControlTest, public ::testing::WithParamInterface<ButtonCase> {};

// For a flag that follows at once, the release has already cleared it before the frame runs, as
// ButtonTest checks; the next step raises it again for that one step. The second tap shows that
// nothing of the first is left over.
TEST_P(TapTest, ATapBetweenTwoStepsIsDownForOneStep) {
    const ButtonCase& c = GetParam();
    start();
    const rf::Json press[] = {true};
    const rf::Json release[] = {false};
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        ASSERT_TRUE(world().call(*input, c.operation, press));
        ASSERT_TRUE(world().call(*input, c.operation, release));
        engine_.runFrames(1);
        for (auto flag : c.flags) EXPECT_TRUE(input->*flag);
        engine_.runFrames(1);
        for (auto flag : c.flags) EXPECT_FALSE(input->*flag);
    }
}
INSTANTIATE_TEST_SUITE_P(Input, TapTest, ::testing::ValuesIn(kButtons), CaseName());

TEST_F(InputControlTest, TapsShorterThanAFrameFireOnceAndSwitchOnce) {
    start();
    slot(3).owned = true;
    // Setting the flag by hand does not update the switcher's count of owned weapons, so it is
    // recounted before the switch.
    switcher->recountOwned();
    input->Fire_UI(true);
    input->Fire_UI(false);
    engine_.runSeconds(0.5);
    // Held for 0.35 seconds the same gun fires at least three times in FireTest, so a tap that
    // stayed latched would show up here as more than one shot.
    EXPECT_EQ(slot(0).shotsFired, 1);

    input->SwitchWeapon(true);
    input->SwitchWeapon(false);
    engine_.runSeconds(0.5);
    EXPECT_EQ(switcher->currentSlot, 3);
}

struct FireCase {
    const char* name;
    bool body;
    bool restarting;
    bool fires;
};

void PrintTo(const FireCase& c, std::ostream* out) {
    *out << c.name;
}

class FireTest : public InputControlTest, public ::testing::WithParamInterface<FireCase> {};

TEST_P(FireTest, TheGunFiresWhileTheButtonIsHeldAndStopsAfterTheRelease) {
    const FireCase& c = GetParam();
    start({.body = c.body});
    if (c.restarting) body->restarting = true;  // what the death routine sets before restarting
    const rf::Weapon& gun = slot(0);

    input->Fire_UI(true);
    engine_.runSeconds(0.35);
    if (c.fires) {
        EXPECT_GE(gun.shotsFired, 3);
    } else {
        EXPECT_EQ(gun.shotsFired, 0);
        // The press is refused at the input: fireHold itself stays false, it is not just the gun
        // that keeps silent.
        EXPECT_FALSE(input->fireHold);
    }

    input->Fire_UI(false);
    // The release reaches fireHold at the next frame, so the count is taken after two frames and
    // then must not move for half a second.
    engine_.runFrames(2);
    const int32_t afterRelease = gun.shotsFired;
    engine_.runSeconds(0.5);
    EXPECT_EQ(gun.shotsFired, afterRelease);
    EXPECT_EQ(logLines("no PlayerBody on this object"), c.body ? 0u : 1u);
}

const FireCase kFires[] = {
    {"ByThePlayer", true, false, true},
    {"NotWhileThePlayerRestarts", true, true, false},
    {"NotWithoutAPlayerBody", false, false, false},
};
INSTANTIATE_TEST_SUITE_P(Input, FireTest, ::testing::ValuesIn(kFires), CaseName());

struct ZoomCase {
    const char* name;
    std::vector<bool> calls;  // the arguments of successive Zoom_UI calls
    bool zoomed;
    bool canZoom;
};

void PrintTo(const ZoomCase& c, std::ostream* out) {
    *out << c.name;
}

class ZoomTest : public InputControlTest, public ::testing::WithParamInterface<ZoomCase> {};

// zoomHold flips on each call, while canZoom takes over the argument of the last one. Press then
// release, {true, false}, therefore gives two flips back to false and canZoom false; a lone
// release, {false}, leaves the sights up with canZoom false.
TEST_P(ZoomTest, EveryCallTogglesTheSightsWhateverItPasses) {
    const ZoomCase& c = GetParam();
    start();
    for (const bool zoom : c.calls) input->Zoom_UI(zoom);
    EXPECT_EQ(input->zoomHold, c.zoomed);
    EXPECT_EQ(input->canZoom, c.canZoom);
    engine_.runFrames(1);
    EXPECT_EQ(slot(0).zoomed, c.zoomed) << "the framework aims down the sights while zoomHold";
}

const ZoomCase kZooms[] = {
    {"PressAndReleaseEndWhereTheyStarted", {true, false}, false, false},
    {"TwoHeldPressesEndWhereTheyStarted", {true, false, true, false}, false, false},
    {"OneTapZooms", {true}, true, true},
    {"ASecondTapZoomsOut", {true, true}, false, true},
    {"AReleaseAloneToggles", {false}, true, false},
    {"ThreeTapsZoom", {true, true, true}, true, true},
};
INSTANTIATE_TEST_SUITE_P(Input, ZoomTest, ::testing::ValuesIn(kZooms), CaseName());

// --- the slow motion after the last kill ------------------------------------------------------

struct LastKillCase {
    const char* name;
    bool body;
    bool restarting;
};

void PrintTo(const LastKillCase& c, std::ostream* out) {
    *out << c.name;
}

class LastKillTest : public InputControlTest, public ::testing::WithParamInterface<LastKillCase> {};

// One kill reaches the target of 1, which starts the slow motion, and the end of the period
// triggers the completion. The period is measured in real time because bullet time slows the
// scaled clock: by 2.9 real seconds less than 2 scaled seconds have passed.
TEST_P(LastKillTest, SlowMotionRunsThreeRealSecondsThenTheCompletionIsActedOn) {
    const LastKillCase& c = GetParam();
    buildReferee(true);
    start({.body = c.body});
    if (c.restarting) body->restarting = true;
    manager()->totalTarget = 1;
    const double killedAt = realNow();
    const double scaledAtKill = world().time().time();

    manager()->updateTerroristKills();
    EXPECT_TRUE(input->canSlowMotion);
    EXPECT_TRUE(input->bulletTimePress);
    runUntil(killedAt, 2.9);
    EXPECT_TRUE(input->bulletTimePress);
    // This log line marks the moment the completion is acted on; the string is matched as the
    // program writes it, spelling included.
    EXPECT_EQ(logLines("LevelCompelte"), 0u);
    // Without a body, or with one that is restarting, the time scale is not checked here; the
    // flags and the completion must still keep the same timing.
    if (c.body && !c.restarting) {
        EXPECT_LT(world().time().timeScale(), 1.0f) << "the framework runs its bullet time";
        EXPECT_LT(world().time().time() - scaledAtKill, 2.0) << "scaled time ran slow";
    }

    runUntil(killedAt, 3.1);
    EXPECT_FALSE(input->canSlowMotion);
    EXPECT_FALSE(input->bulletTimePress);
    EXPECT_EQ(logLines("LevelCompelte"), 1u);
    // Another second shows that the completion is not repeated and that time is back at normal
    // speed.
    engine_.runSeconds(1.0);
    EXPECT_EQ(logLines("LevelCompelte"), 1u);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
}

const LastKillCase kLastKills[] = {
    {"WithThePlayerAlive", true, false},
    {"WhileThePlayerRestarts", true, true},
    {"WithoutAPlayerBody", false, false},
};
INSTANTIATE_TEST_SUITE_P(Input, LastKillTest, ::testing::ValuesIn(kLastKills), CaseName());

struct SlowMotionCall {
    double after;  // real seconds after the call before it
    bool allow;
    float forTime;
};

struct PeriodCase {
    const char* name;
    std::vector<SlowMotionCall> calls;
    double endsAfter;  // real seconds from the first call; negative: never
};

void PrintTo(const PeriodCase& c, std::ostream* out) {
    *out << c.name;
}

class PeriodTest : public InputControlTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodTest, ThePeriodEndsOnceAtTheLatestEndTime) {
    const PeriodCase& c = GetParam();
    buildReferee(true);
    start();
    manager()->gameState = GameState::Completed;  // the check has a result to act on
    const double first = realNow();
    for (const SlowMotionCall& call : c.calls) {
        if (call.after > 0.0) engine_.runSeconds(call.after);
        input->allowSlomoEffetct(call.allow, call.forTime);
    }
    if (c.endsAfter < 0.0) {
        engine_.runSeconds(10.0);
        EXPECT_TRUE(input->bulletTimePress);
        EXPECT_EQ(logLines("LevelCompelte"), 0u);
        return;
    }
    runUntil(first, c.endsAfter - 0.1);
    EXPECT_TRUE(input->bulletTimePress);
    EXPECT_EQ(logLines("LevelCompelte"), 0u);
    runUntil(first, c.endsAfter + 0.1);
    EXPECT_FALSE(input->bulletTimePress);
    EXPECT_EQ(logLines("LevelCompelte"), 1u);
}

// The end is set by the most recent call, counted from that call, whether it lies later or earlier
// than the one before: 2 + 3 = 5 seconds in the second case, 1 + 0.5 = 1.5 in the third, where the
// first call alone would have ended at 3. A call with allow false starts the bullet time but sets
// no end.
const PeriodCase kPeriods[] = {
    {"OneCall", {{0.0, true, 3.0f}}, 3.0},
    {"ASecondCallPutsTheEndLater", {{0.0, true, 3.0f}, {2.0, true, 3.0f}}, 5.0},
    {"AShorterSecondCallBringsTheEndForward", {{0.0, true, 3.0f}, {1.0, true, 0.5f}}, 1.5},
    {"NotAllowedTheBulletTimeNeverEnds", {{0.0, false, 3.0f}}, -1.0},
};
INSTANTIATE_TEST_SUITE_P(Input, PeriodTest, ::testing::ValuesIn(kPeriods), CaseName());

// Nothing would end the period or act on its result: no bullet time is started.
TEST_F(InputControlTest, WithoutAGameManagerTheSlowMotionIsRefusedAndReported) {
    start();
    input->allowSlomoEffetct(true, 3.0f);
    EXPECT_FALSE(input->bulletTimePress);
    EXPECT_FALSE(input->canSlowMotion);
    EXPECT_EQ(logLines("InputControl on \"FPS Player\": allowSlomoEffetct needs a GameManager"),
              1u);
    engine_.runSeconds(1.0);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
}

// --- the player body's calls into the game ------------------------------------------------------

constexpr float kNotReported = 1234.0f;

struct HitCase {
    const char* name;
    float hitPoints;
    bool invulnerable;
    std::vector<float> hits;
    std::vector<float> reports;  // what the game manager hears after each hit
    bool dies;
};

void PrintTo(const HitCase& c, std::ostream* out) {
    *out << c.name;
}

class HitReportTest : public InputControlTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitReportTest, EveryHitThatLandsReportsTheHitPointsLeft) {
    const HitCase& c = GetParam();
    buildReferee(false);
    start();
    manager()->totalTarget = 3;
    body->hitPoints = c.hitPoints;
    body->invulnerable = c.invulnerable;
    const rf::ObjectRef terrorist = world().createObject("Terrorist").ref();

    ASSERT_EQ(c.hits.size(), c.reports.size());
    for (size_t i = 0; i < c.hits.size(); ++i) {
        SCOPED_TRACE(i);
        // Reset before each hit to a number no hit here produces. If it is still there afterwards,
        // the body did not report.
        manager()->playerHealth = kNotReported;
        body->takeDamage(c.hits[i], terrorist, false);
        EXPECT_FLOAT_EQ(manager()->playerHealth, c.reports[i]);
    }
    EXPECT_EQ(body->dead, c.dies);
    EXPECT_EQ(manager()->gameState, c.dies ? GameState::Failed : GameState::Gameplay);
}

const HitCase kHits[] = {
    {"TerroristShotsFromFullHealth",
     100.0f,
     false,
     {3.5f, 3.5f, 3.5f},
     {96.5f, 93.0f, 89.5f},
     false},
    {"TheKillingShotReportsBelowZeroAndLaterOnesNothing",
     2.0f,
     false,
     {3.5f, 3.5f},
     {-1.5f, kNotReported},
     true},
    {"OneHitPointLeftIsStillAlive", 4.5f, false, {3.5f, 3.5f}, {1.0f, -2.5f}, true},
    {"BelowOneBeforeTheHitReportsNothing", 0.5f, false, {3.5f}, {kNotReported}, false},
    {"InvulnerableReportsWhatItStillHas", 50.0f, true, {3.5f}, {50.0f}, false},
};
INSTANTIATE_TEST_SUITE_P(Bridge, HitReportTest, ::testing::ValuesIn(kHits), CaseName());

TEST_F(InputControlTest, HitsWithoutAGameManagerHurtAndReportNothing) {
    // There is no buildReferee() call, so the body has no game manager to report to; the damage
    // still counts, 100 - 30 = 70.
    start();
    body->applyDamage(30.0f);
    EXPECT_FLOAT_EQ(body->hitPoints, 70.0f);
}

class PickUpPromptTest : public InputControlTest {
protected:
    // The prompt's button and text, and a first-aid kit `distance` in front of the eye.
    void startWithKit(float distance) {
        rf::Object& button = world().createObject("PickUpButton");
        // Starts hidden, so a button seen later was switched on by the prompt.
        button.setActive(false);
        prompt = &button;
        info = &world().createObject("ItemInfo").add<rf::Text>();
        start();
        input->ItemPickUpObj = button.ref();
        input->ItemInfoTxt = world().refTo(*info);

        rf::Object& aid = world().createObject("Med Kit");
        aid.setTag("Usable");
        // The box is 0.5 deep, so its centre goes 0.25 beyond the wanted distance and the near
        // face lies `distance` from the eye. For a distance of 1 the centre is at 1.25.
        aid.setPosition(eye->position() + rf::Vec3{0, 0, distance + 0.25f});
        rf::BoxCollider& box = aid.add<rf::BoxCollider>();
        box.size = {0.5f, 0.5f, 0.5f};
        box.isTrigger = true;
        aid.add<rf::HealthPickup>().NameOfItem = "First Aid";
        // Kept as a reference and not a pointer, because the pick-up removes the object and a test
        // then asks the world whether it is still there.
        kit = aid.ref();
        engine_.runFrames(3);
    }

    rf::Object* prompt = nullptr;
    rf::Text* info = nullptr;
    rf::ObjectRef kit;
};

struct PromptCase {
    const char* name;
    float distance;
    bool killed;
    bool shown;
    const char* text;
};

void PrintTo(const PromptCase& c, std::ostream* out) {
    *out << c.name;
}

class PromptTest : public PickUpPromptTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTest, TheButtonShowsOverAPickupAndTheTextNamesIt) {
    const PromptCase& c = GetParam();
    startWithKit(c.distance);
    // The kill comes after the kit has been in view, so this case covers a button that has to be
    // taken away again.
    if (c.killed) {
        body->kill();
        engine_.runFrames(2);
    }
    EXPECT_EQ(prompt->activeSelf(), c.shown);
    EXPECT_EQ(info->text, c.text);
}

const PromptCase kPrompts[] = {
    {"APickupWithinReach", 1.0f, false, true, "First Aid"},
    {"APickupOutOfReach", 4.0f, false, false, ""},
    {"TheDeadGetNoButtonAndKeepTheLastName", 1.0f, true, false, "First Aid"},
};
INSTANTIATE_TEST_SUITE_P(Bridge, PromptTest, ::testing::ValuesIn(kPrompts), CaseName());

TEST_F(PickUpPromptTest, LookingAwayHidesTheButtonAndKeepsTheName) {
    startWithKit(1.0f);
    ASSERT_TRUE(prompt->activeSelf());
    // The kit is switched off instead of turning the view; either way the eye is left with nothing
    // to pick up in front of it.
    world().get(kit)->setActive(false);
    engine_.runFrames(2);
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(info->text, "First Aid");
}

TEST_F(PickUpPromptTest, ThePickUpButtonTakesWhatThePromptShows) {
    startWithKit(1.0f);
    body->hitPoints = 50.0f;
    input->PickWeapon(true);
    engine_.runFrames(2);
    input->PickWeapon(false);
    engine_.runFrames(2);
    // The kit gives 25 points, 50 + 25 = 75, and is used up: its reference no longer resolves and
    // the prompt goes with it.
    EXPECT_FLOAT_EQ(body->hitPoints, 75.0f);
    EXPECT_EQ(world().get(kit), nullptr);
    EXPECT_FALSE(prompt->activeSelf());
}

}  // namespace
}  // namespace game::weapons_test
