// What reaches a terrorist through its hit zones and sight trigger: the framework's bullets,
// impact alerts, grenades and blasts, the player walking into view, and the dead body's cry.
#include "game/enemies/Damage.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "EnemiesFixture.h"
#include "game/enemies/PlayerDetector.h"
#include "game/enemies/TerroristDead.h"
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/HitScan.h"

namespace {

using namespace enemies_test;
using game::TerroristAI;

constexpr float kHeadHeight = 1.7f;
constexpr float kChestHeight = 1.0f;

// An unaware terrorist at the origin facing -Z, where the shots come from; the player stands
// behind it, out of its view.
class HitZones : public EnemiesWorld {
public:
    void SetUp() override {
        floor(-15, -15, 15, 15);
        player({-10, 0, 10});
        // The count starts at three targets, so the tests can tell one death (2 left) from a death
        // counted twice (1 left).
        m = &manager(3);
        TerroristSetup s;
        s.yaw = 180.0f;
        t = &terrorist("Target", s);
        // The frames run before the check, so a terrorist that the setup itself had alerted stops
        // the test here and cannot pass for one alerted by a shot.
        frames(3);
        ASSERT_FALSE(t->isAlerted);
    }

    // A bullet from the player's side, level at `height`, straight at the terrorist.
    void shoot(float height, float damage) {
        rf::ShotSetup shot;
        shot.origin = {0, height, -5};
        shot.direction = {0, 0, 1};
        shot.range = 50.0f;
        shot.layerMask = rf::kShotMask;
        shot.damage = damage;
        // No alert radius, so an alert seen after shoot() comes from the hit and not from an
        // impact nearby.
        shot.alertRadius = 0.0f;
        const rf::ShotResult result = rf::fireShot(world(), shot);
        ASSERT_TRUE(result.struckCharacter) << "the shot at " << height << " missed the zones";
    }
    size_t headShots() { return plays("headshot", &zoneOf(*t, "Head")); }

    game::GameManager* m = nullptr;
    TerroristAI* t = nullptr;
};

struct HitStep {
    float height;
    float damage;
    float healthAfter;
    bool deadAfter;
};
struct HitCase {
    const char* name;
    std::vector<HitStep> steps;
};

class ZoneHits : public HitZones, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ZoneHits, EachHitTakesHealthAlertsOnceAndPlaysAReaction) {
    size_t heads = 0;
    for (const HitStep& step : GetParam().steps) {
        SCOPED_TRACE(step.height);
        // Emptied before each shot, so the check below proves that this hit chose a reaction and
        // did not leave an older one standing.
        t->hit.clear();
        shoot(step.height, step.damage);
        heads += step.height == kHeadHeight ? 1 : 0;
        EXPECT_FLOAT_EQ(t->Health, step.healthAfter);
        EXPECT_EQ(t->isDead, step.deadAfter);
        EXPECT_TRUE(t->isAlerted);
        EXPECT_TRUE(t->hit == "Hitted_1" || t->hit == "Hitted_2" || t->hit == "Hitted_3")
            << "the fatal hit too: " << t->hit;
        // Copied before the frame runs, since the animator has to end up in the state this hit
        // picked; after a fatal hit the "Dead" state takes the reaction's place.
        const std::string reaction = t->hit;
        frames();
        rf::Animator& animator = *world().get(t->animator);
        EXPECT_EQ(animator.currentStateName(), step.deadAfter ? "Dead" : reaction);
    }
    EXPECT_EQ(headShots(), heads);
    EXPECT_EQ(alertDialogues(t->object()), 1u);
    EXPECT_EQ(m->totalTarget, t->isDead ? 2 : 3);
}

// A head hit costs 120 whatever damage the shot carries, so 10 takes 100 to -20 and 60 to -60. A
// body hit costs the shot's own damage: four of 30 give 70, 40, 10 and -20, and death comes with
// the one that goes below zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoneHits,
    ::testing::Values(HitCase{"HeadShotOfTenKillsAtFullHealth", {{kHeadHeight, 10, -20, true}}},
                      HitCase{"BodyOfFortyThenHead",
                              {{kChestHeight, 40, 60, false}, {kHeadHeight, 10, -60, true}}},
                      HitCase{"FourBodyHitsOfThirty",
                              {{kChestHeight, 30, 70, false},
                               {kChestHeight, 30, 40, false},
                               {kChestHeight, 30, 10, false},
                               {kChestHeight, 30, -20, true}}}),
    CaseName());

TEST_F(HitZones, ADeadTerroristIgnoresHitsWhileItsHeadStillSounds) {
    shoot(kHeadHeight, 10);
    ASSERT_TRUE(t->isDead);
    const std::string reaction = t->hit;
    // No frame has run since the kill, so the body has not begun to fall and shots at standing
    // height still strike the zones, as shoot() requires. Two of the three are head shots, which
    // with the first makes the three sounds counted below.
    for (float height : {kHeadHeight, kChestHeight, kHeadHeight}) shoot(height, 50);
    EXPECT_FLOAT_EQ(t->Health, -20.0f);
    EXPECT_EQ(t->hit, reaction);
    EXPECT_EQ(m->totalTarget, 2) << "counted once";
    EXPECT_EQ(headShots(), 3u);
}

// The zones ride on the skeleton: a terrorist that falls takes its head and body down with it,
// so a shot at standing height passes over the body.
TEST_F(HitZones, TheZonesGoDownWithTheBodyThatFalls) {
    const rf::Object& head = zoneOf(*t, "Head");
    const rf::Object& body = zoneOf(*t, "Body");
    EXPECT_NEAR(head.position().y, kHeadHeight, 0.05f);
    shoot(kHeadHeight, 100.0f);
    ASSERT_TRUE(t->isDead);
    frames(static_cast<int>(1.5f * kFps));
    EXPECT_LT(head.position().y, 0.6f);
    EXPECT_LT(body.position().y, 0.5f);
    // Lying down, the body's capsule lies along the ground.
    EXPECT_GT(std::fabs((body.rotation() * rf::Vec3{0, 1, 0}).y), 0.0f);
    // The y part of the turned up axis is the cosine of its lean from the vertical, so a value
    // below 0.5 means more than 60 degrees over. The absolute value accepts either end of the
    // capsule lying higher.
    EXPECT_LT(std::fabs((body.rotation() * rf::Vec3{0, 1, 0}).y), 0.5f);
    rf::ShotSetup shot;
    shot.origin = {0, kChestHeight + 0.2f, -5};
    shot.direction = {0, 0, 1};
    shot.range = 50.0f;
    shot.layerMask = rf::kShotMask;
    EXPECT_FALSE(rf::fireShot(world(), shot).struckCharacter);
}

TEST_F(HitZones, ABlastOverBothZonesHitsEachOnceAndTheHeadMakesItLethal) {
    rf::Object& grenade = world().createObject("Grenade");
    grenade.setPosition({2, 0, 0});  // 2 units from the body zone's object, the head's above it
    rf::ExplosiveObject& blast = grenade.add<rf::ExplosiveObject>();
    blast.explosionDamage = 30.0f;
    blast.blastRadius = 6.0f;
    blast.damageDelay = 0.0f;
    // The body zone rides on the hips, which sway a little as the terrorist stands.
    const float fromBody = rf::distance(grenade.position(), zoneOf(*t, "Body").position());
    ASSERT_NEAR(fromBody, 2.0f, 0.05f);
    // With no delay the damage lands inside this call. At a distance of exactly 2 the body loses
    // 30 x 2/3 = 20, leaving 80, and the head's 120 brings that to -40. In the other order the
    // head would kill at -20 and the body's hit would be ignored, so the final health also shows
    // the order.
    blast.detonate();
    EXPECT_TRUE(t->isDead);
    // Colliders are visited in the order they were made, the body's first: 30 x (1 - 2/6),
    // then the head's 120 whatever the blast gave it.
    EXPECT_NEAR(t->Health, 100.0f - 30.0f * (1.0f - fromBody / 6.0f) - 120.0f, 0.01f);
    EXPECT_EQ(m->totalTarget, 2);
    EXPECT_EQ(headShots(), 1u);
}

struct ImpactCase {
    const char* name;
    float fromZone;  // from the impact to the nearest surface of a hit zone
    bool alerted;
};

class ImpactAlert : public HitZones, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(ImpactAlert, ABulletStrikingTheGroundAlertsOnlyWithinTenUnits) {
    const ImpactCase& c = GetParam();
    // The body's capsule: radius 0.28 round an axis whose lowest point is 0.31 up.
    const float along = std::sqrt(std::pow(c.fromZone + 0.28f, 2.0f) - 0.31f * 0.31f);
    rf::ShotSetup shot;
    // Dropped from 5 units up onto the ground at x = along. For 9 units that is the root of 9.28
    // squared less 0.31 squared, about 9.27, and for 11 units about 11.28. Both lie within the
    // floor's 15, beyond which the ray would find no ground.
    shot.origin = {along, 5, 0};
    shot.direction = {0, -1, 0};
    shot.range = 20.0f;
    shot.layerMask = rf::kShotMask;
    shot.damage = 25.0f;
    shot.alertRadius = 10.0f;
    const rf::ShotResult result = rf::fireShot(world(), shot);
    ASSERT_TRUE(result.hit);
    ASSERT_FALSE(result.struckCharacter);
    EXPECT_EQ(t->isAlerted, c.alerted);
    EXPECT_EQ(alertDialogues(t->object()), c.alerted ? 1u : 0u) << "once for both zones";
    EXPECT_FLOAT_EQ(t->Health, 100.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImpactAlert,
                         ::testing::Values(ImpactCase{"NineUnits", 9.0f, true},
                                           ImpactCase{"ElevenUnits", 11.0f, false}),
                         CaseName());

TEST_F(HitZones, AGrenadeFortyUnitsAwayAlertsAtDetonationBeforeItsBlast) {
    rf::Object& grenade = world().createObject("Grenade");
    // 40 units is inside the alert radius of 50 and far outside the blast radius of 7, so the
    // alert and the damage can be told apart.
    grenade.setPosition({0, 0.2f, 40});
    rf::ExplosiveObject& blast = grenade.add<rf::ExplosiveObject>();
    blast.explosionDamage = 150.0f;
    blast.blastRadius = 7.0f;
    blast.alertRadius = 50.0f;
    blast.damageDelay = 1.0f;
    // The handle outlives the object: once the grenade is gone the reference `grenade` must not be
    // used, and alive() asks through the handle.
    const rf::ObjectRef thrown = grenade.ref();
    // No frame runs between this call and the two checks, so the alert has to be raised inside
    // detonate(), while the explosion waits for its delay of one second.
    blast.detonate();
    EXPECT_TRUE(t->isAlerted);
    EXPECT_FALSE(blast.exploded);
    seconds(1.5);
    EXPECT_FALSE(alive(thrown)) << "it went off";
    EXPECT_FLOAT_EQ(t->Health, 100.0f);
}

// --- the sight trigger -----------------------------------------------------------------------

struct SightCase {
    const char* name;
    const char* tag;
    bool alertedBefore;
    bool alertedAfter;
};

class Sight : public EnemiesWorld, public ::testing::WithParamInterface<SightCase> {};

TEST_P(Sight, OnlyThePlayerWalkingIntoViewRaisesTheAlert) {
    const SightCase& c = GetParam();
    floor(-15, -15, 25, 25);
    TerroristSetup s;
    s.canAlertOther = c.alertedBefore;
    TerroristAI& t = terrorist("Watcher", s);
    rf::PlayerBody& body = player({0, 0, 22});
    rf::Object* walker = &body.object();
    if (std::string(c.tag) != "Player") {
        // The player stays at z = 22 in these cases, so whatever the terrorist notices is the
        // stranger. The stranger is made dormant and switched on last, with its tag, place and
        // controller already set.
        walker = &dormant("Stranger");
        walker->setTag(c.tag);
        walker->setPosition({0, 0, 22});
        walker->add<rf::CharacterController>().center = {0, 1, 0};
        walker->setActive(true);
    }
    frames(3);
    ASSERT_EQ(t.isAlerted, c.alertedBefore) << "out of view";
    walker->setPosition({0, 0, 10});  // well inside the volume in front of it
    frames(3);
    EXPECT_EQ(t.isAlerted, c.alertedAfter);
    // An already alerted terrorist that now sees the player must still have just the one dialogue
    // from its first frame.
    EXPECT_EQ(alertDialogues(t.object()), c.alertedAfter ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Sight,
                         ::testing::Values(SightCase{"Player", "Player", false, true},
                                           SightCase{"Untagged", "Untagged", false, false},
                                           SightCase{"AnotherTerroristsZone", "Body", false, false},
                                           SightCase{"AlreadyAlerted", "Player", true, true}),
                         CaseName());

// --- zones and triggers without a terrorist ----------------------------------------------------

TEST_F(EnemiesWorld, AZoneOrSightWithoutATerroristAboveIsToldOnceAndDoesNothing) {
    floor(-10, -10, 10, 10);
    rf::Object& props = world().createObject("Props");
    rf::Object& head = child(props, "StrayHead", {0, 1.5f, 0});
    zone(head, "Head");
    head.add<rf::SphereCollider>().radius = 0.3f;
    rf::AudioSource& sound = head.add<rf::AudioSource>();
    sound.clip = "headshot";
    sound.playOnAwake = false;
    game::Damage& stray = head.add<game::Damage>();
    // The sound is wired up, so silence below means that the hit was dropped and not that there
    // was nothing to play.
    stray.HeadShot = world().refTo(sound);
    rf::Object& sight = child(props, "StraySight", {0, 1, 5});
    sight.setLocalScale({4, 2, 4});
    sight.add<rf::BoxCollider>().isTrigger = true;
    sight.add<game::PlayerDetector>();
    rf::PlayerBody& body = player({0, 0, -8});
    frames(5);
    EXPECT_EQ(logLines("Damage on \"Props/StrayHead\": no TerroristAI"), 1u);
    EXPECT_EQ(logLines("PlayerDetector on \"Props/StraySight\": no TerroristAI"), 1u);

    rf::HitReceiver& receiver = stray;
    receiver.receiveHit(50.0f, {0, 0, 1});
    receiver.receiveAlert();
    body.object().setPosition({0, 0, 5});
    frames(3);
    EXPECT_EQ(plays("headshot"), 0u);
    // One line from each of the two components, both written during the first five frames; the
    // hit, the alert and the player's entry add none.
    EXPECT_EQ(logLines("no TerroristAI"), 2u) << "told on the first frame only";
}

// --- the dead body ---------------------------------------------------------------------------

TEST_F(EnemiesWorld, ADeadBodyCriesOnceAndIsGoneAfterItsDeadTime) {
    for (bool withCries : {true, false}) {
        SCOPED_TRACE(withCries);
        rf::Object& o = dormant(withCries ? "Body" : "SilentBody");
        o.add<rf::AudioSource>().playOnAwake = false;
        // Added while the object is dormant, so DeadSounds is already filled, or left empty on
        // purpose, when the component wakes.
        game::TerroristDead& dead = o.add<game::TerroristDead>();
        if (withCries) dead.DeadSounds = {"scream_1", "scream_2", "scream_3"};
        o.setActive(true);
        const rf::ObjectRef ref = o.ref();
        frames();
        // The test does not fix which scream is played, so the three counts are added and the sum
        // must be one.
        const size_t cries = plays("scream_1", &o) + plays("scream_2", &o) + plays("scream_3", &o);
        EXPECT_EQ(cries, withCries ? 1u : 0u);
        EXPECT_EQ(logLines("TerroristDead on \"SilentBody\": DeadSounds is empty"),
                  withCries ? 0u : 1u);
        // With the frame already run this stops just short of three seconds, and 0.2 s more goes
        // past it. After that `o` refers to a destroyed object, so the last check goes through the
        // handle.
        seconds(2.9);
        EXPECT_TRUE(alive(ref));
        seconds(0.2);
        EXPECT_FALSE(alive(ref));
    }
}

}  // namespace
