// Walking and riding: mounting moves the walking rig, found by name, under its holders and
// hides it behind the horse's camera and controls; dismounting brings it back at the player's
// spot, stops the horse and shows the look hint for three seconds; a missing name or holder is
// reported once; the ride trigger offers the ride button only inside a "Ride" zone.
#include <gtest/gtest.h>

#include <string>

#include "TemplateFixture.h"
#include "game/template/HorseController.h"
#include "game/template/PlayerCollisionDetection.h"
#include "platform/animation/Animator.h"
#include "platform/core/Contact.h"
#include "platform/ui/Image.h"
#include "platform/ui/WidgetAnimation.h"

namespace {

using namespace game;

// Declares the four bools that the dismount test sets and expects to be cleared. A single looping
// state is enough, as no test here looks at which animation plays.
constexpr const char* kHorseController = R"({
  "parameters": [{"name": "Run", "type": "bool"}, {"name": "Back", "type": "bool"},
                 {"name": "TurnRight", "type": "bool"}, {"name": "TurnLeft", "type": "bool"}],
  "layers": [{"name": "Base", "defaultState": "stand",
              "states": [{"name": "stand", "clip": "Stand", "length": 1, "loop": true}]}]
})";

class RideSwitchTest : public game_test::TemplateTest {
protected:
    // Written in the constructor so that the controller is there before rider() adds an animator
    // that names it.
    RideSwitchTest() { assets.write("animators/Horse.json", kHorseController); }

    // The walking rig as a scene has it, and the switch with every part bound.
    HorseController& rider(bool withWeapons = true, bool withSpot = true) {
        // The names of these objects matter: the switch looks them up by name, while the parts
        // further down are bound by reference.
        player = &make("FPS Player");
        player->setPosition({1, 0, 1});
        // The rig is nested, weapons under camera under player, so mounting has to move three
        // linked objects to three separate holders.
        camera = &make("FPS Camera", player);
        if (withWeapons) weapons = &make("FPS Weapons", camera);
        // Away from the player's start at (1, 0, 1), so that a dismount that failed to move the
        // player would be noticed.
        if (withSpot) make("PlayerPosition").setPosition({-6, 0, 4});
        rf::Object& host = asleep("Rider");
        HorseController& h = host.add<HorseController>();
        auto part = [&](rf::ObjectRef& field, const char* name, bool active) {
            field = make(name, nullptr, active).ref();
        };
        // These flags describe someone on foot: canvas, ride button and holders on, everything
        // belonging to the horse off.
        part(h.fpsCanvas, "Canvas", true);
        part(h.HorseCamera, "HorseCamera", false);
        part(h.HorseControlls, "HorseControls", false);
        part(h.rideButton, "RideButton", true);
        part(h.jumpButton, "JumpButton", false);
        part(h.fpsMainCam, "CameraHolder", true);
        part(h.fpsPlayer, "PlayerHolder", true);
        part(h.fpsWeapons, "WeaponsHolder", true);
        part(h.horseRider, "HorseRider", false);
        rf::Object& horse = make("Horse");
        animator = &horse.add<rf::Animator>();
        animator->controller = "Horse";
        h.HorseModel = horse.ref();
        rf::Object& hint = make("LookHint");
        rf::Image& image = hint.add<rf::Image>();
        hintAnimation = &hint.add<rf::WidgetAnimation>();
        // Starts disabled, so finding it enabled later shows that dismounting turned it on.
        hintAnimation->setEnabled(false);
        h.mouseLookImg = world().refTo(image);
        // Comes after all the references are set, and the frame that follows lets the controller
        // start before a test uses it.
        host.setActive(true);
        frames(1);
        return h;
    }
    bool on(rf::ObjectRef ref) { return world().get(ref)->activeSelf(); }

    rf::Object* player = nullptr;
    rf::Object* camera = nullptr;
    rf::Object* weapons = nullptr;
    rf::Animator* animator = nullptr;
    rf::WidgetAnimation* hintAnimation = nullptr;
};

TEST_F(RideSwitchTest, MountingPutsTheWalkerAwayBehindTheHorse) {
    HorseController& h = rider();
    h.HorseControlsEnable();
    EXPECT_EQ(camera->parent(), world().get(h.fpsMainCam));
    EXPECT_EQ(player->parent(), world().get(h.fpsPlayer));
    EXPECT_EQ(weapons->parent(), world().get(h.fpsWeapons));
    // Looks at each object's own flag; hiding only the holders would leave these true and fail the
    // check.
    for (rf::Object* o : {camera, player, weapons}) EXPECT_FALSE(o->activeSelf()) << o->name();
    EXPECT_FALSE(on(h.fpsCanvas));
    EXPECT_FALSE(on(h.rideButton));
    for (rf::ObjectRef r : {h.horseRider, h.HorseCamera, h.HorseControlls, h.jumpButton})
        EXPECT_TRUE(on(r));
    // This flag is static, shared by all controllers and not reset with the fixture, so check it
    // only after a mount or dismount in the same test.
    EXPECT_TRUE(HorseController::horseSelect);
    EXPECT_EQ(errors(""), 0u);
}

TEST_F(RideSwitchTest, DismountingBringsTheWalkerBackAtItsSpotAndStopsTheHorse) {
    HorseController& h = rider();
    h.HorseControlsEnable();
    frames(1);
    // All four are raised first, so a bool that dismounting forgets to clear stays true and is
    // named in the failure.
    for (const char* b : {"Run", "Back", "TurnRight", "TurnLeft"}) animator->setBool(b, true);
    h.HorseControlsDisable();
    // The dismount also leaves a 1 in the preferences under this key, where 0 is the fallback if
    // nothing was written.
    EXPECT_EQ(prefs().getInt("StopRide", 0), 1);
    EXPECT_FALSE(HorseController::horseSelect);
    for (rf::Object* o : {camera, player, weapons}) EXPECT_TRUE(o->activeSelf()) << o->name();
    EXPECT_EQ(player->position(), (rf::Vec3{-6, 0, 4}));
    EXPECT_TRUE(on(h.fpsCanvas));
    for (rf::ObjectRef r : {h.horseRider, h.HorseCamera, h.HorseControlls, h.jumpButton})
        EXPECT_FALSE(on(r));
    for (const char* b : {"Run", "Back", "TurnRight", "TurnLeft"})
        EXPECT_FALSE(animator->getBool(b)) << b;
}

TEST_F(RideSwitchTest, TheLookHintRunsForThreeSecondsOfGameTime) {
    HorseController& h = rider();
    h.HorseControlsEnable();
    h.HorseControlsDisable();
    EXPECT_TRUE(hintAnimation->enabled());
    seconds(1.0);
    world().time().requestScale(rf::TimeOwner::Pause, 0.0f);
    seconds(5.0);
    EXPECT_TRUE(hintAnimation->enabled()) << "a paused game holds the hint";
    world().time().clearScale(rf::TimeOwner::Pause);
    // Game time now stands at 1.0 + 1.9 = 2.9 s, just short of three, as the five paused seconds
    // add nothing. The next 0.2 s brings it to 3.1 and ends the hint.
    seconds(1.9);
    EXPECT_TRUE(hintAnimation->enabled());
    seconds(0.2);
    EXPECT_FALSE(hintAnimation->enabled());
}

TEST_F(RideSwitchTest, AMissingNameIsReportedOnceAndTheRestSwitches) {
    HorseController& h = rider(false, false);
    // Two full rounds meet the missing names repeatedly, so a report on every use would give more
    // than one.
    for (int i = 0; i < 2; ++i) {
        h.HorseControlsEnable();
        h.HorseControlsDisable();
    }
    EXPECT_EQ(errors("\"FPS Weapons\""), 1u);
    EXPECT_EQ(errors("PlayerPosition"), 1u);
    // Dismounting shows the player again but leaves it under the holder that mounting moved it to.
    EXPECT_EQ(player->parent(), world().get(h.fpsPlayer));
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(player->position(), (rf::Vec3{1, 0, 1})) << "nowhere to go: it stays";
}

// --- the ride trigger ----------------------------------------------------------------------------

class RideTriggerTest : public RideSwitchTest {
protected:
    // Makes a contact that carries only the id of a new object with this tag. Enter and exit in a
    // test therefore come from different objects, and the trigger has to go by the tag alone.
    rf::Contact with(const char* tag) {
        rf::Object& o = make(std::string("Zone ") + tag);
        o.setTag(tag);
        return rf::Contact{{}, o.id(), {}, {}, {}};
    }
};

TEST_F(RideTriggerTest, OnlyARideZoneOffersTheRideButton) {
    HorseController& h = rider();
    PlayerCollisionDetection& trigger = player->add<PlayerCollisionDetection>();
    // The trigger finds its controller during this frame, so the contacts must come after it.
    frames(1);
    EXPECT_EQ(world().get(trigger.horseController), &h);
    // rider() leaves the button on, so it is hidden here to make the effect of entering visible.
    world().get(h.rideButton)->setActive(false);

    trigger.onTriggerEnter(with("Untagged"));
    EXPECT_FALSE(on(h.rideButton));
    trigger.onTriggerEnter(with("Ride"));
    EXPECT_TRUE(on(h.rideButton));
    // Leaving something that is not a ride zone must not take the button away while it is on
    // offer.
    trigger.onTriggerExit(with("Player"));
    EXPECT_TRUE(on(h.rideButton));
    trigger.onTriggerExit(with("Ride"));
    EXPECT_FALSE(on(h.rideButton));
}

TEST_F(RideTriggerTest, WithoutAHorseTheZoneOffersNothingAndSaysSoOnce) {
    // rider() is not called, so this world holds a player but no HorseController for the trigger
    // to find.
    player = &make("FPS Player");
    PlayerCollisionDetection& trigger = player->add<PlayerCollisionDetection>();
    frames(1);
    // Six contacts in all, three in and three out, have to share a single report.
    for (int i = 0; i < 3; ++i) {
        trigger.onTriggerEnter(with("Ride"));
        trigger.onTriggerExit(with("Ride"));
    }
    EXPECT_EQ(errors("no HorseController"), 1u);
}

}  // namespace
