// What a shot does where it lands: hit zones on the character layer take the damage, impacts
// alert the hit zones around them, and everything else is damaged, pushed or marked.
#include <cmath>

#include <ostream>

#include "WeaponsFixture.h"
#include "platform/render/Renderer.h"

namespace rf::weapons_test {
namespace {

using HitScanTest = WeaponsWorld;

// One row per layer the target can stand on. takesTheHit sets the expectation both for the damage
// and for the hit marker.
struct LayerCase {
    std::string name;
    int32_t layer;
    bool takesTheHit;
    friend std::ostream& operator<<(std::ostream& os, const LayerCase& c) { return os << c.name; }
};

class BulletDamage : public WeaponsWorld, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(BulletDamage, OnlyHitZonesOnTheCharacterLayerTakeBullets) {
    const LayerCase& c = GetParam();
    gun("Rifle", [](Weapon& w) { w.damage = 35.0f; });
    Zone& target = zone("Target", {0, kEyeHeight, 20}, c.layer);
    frames();
    tap(&InputState::firePress);
    if (c.takesTheHit) {
        ASSERT_EQ(target.hits.size(), 1u);
        EXPECT_FLOAT_EQ(target.hits[0].damage, 35.0f);
        EXPECT_TRUE(approxEqual(target.hits[0].direction, {0, 0, 1}, 1e-5f));
    } else {
        EXPECT_TRUE(target.hits.empty());
    }
    // The marker counts shots that hurt a hit zone, not shots that strike something: on the other
    // layers the bullet still lands on the collider, as the alert below shows, but the count stays
    // at 0.
    EXPECT_EQ(switcher->hitMarkers, c.takesTheHit ? 1 : 0);
    // The impact is close by either way: the zone hears it.
    EXPECT_EQ(target.alerts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Weapons, BulletDamage,
                         ::testing::Values(LayerCase{"CharacterLayer", kCharacterLayer, true},
                                           LayerCase{"DefaultLayer", kDefaultLayer, false},
                                           LayerCase{"PickupLayer", kPickupLayer, false}),
                         CaseName{});

TEST_F(HitScanTest, PelletsOfOneShotReachAZoneAsOneHit) {
    gun("Shotgun", [](Weapon& w) {
        w.pellets = 6;
        w.spread = 2.0f;
        w.damage = 10.0f;
    });
    // A sphere this large at a distance of 5 catches all six pellets despite the spread, so the
    // damage sum is exact.
    Zone& target = zone("Target", {0, kEyeHeight, 5}, kCharacterLayer, nullptr, 1.5f);
    frames();
    tap(&InputState::firePress);
    ASSERT_EQ(target.hits.size(), 1u);
    // Six pellets of 10 are added up and delivered in one call, 60 in all; separate calls would
    // fail the hit count above.
    EXPECT_FLOAT_EQ(target.hits[0].damage, 60.0f);
    // The pellets arrive from slightly different directions. Their plain average would be shorter
    // than 1, so the combined direction has to be normalised.
    EXPECT_NEAR(length(target.hits[0].direction), 1.0f, 1e-5f);
    EXPECT_EQ(switcher->hitMarkers, 1);
}

TEST_F(HitScanTest, ImpactsAlertEveryZoneWithinTheRadiusOnce) {
    gun("Rifle");
    // The wall is 1 deep and centred at 20.5, which puts its near face, and so the impact, at z =
    // 20.
    box("Wall", {0, kEyeHeight, 20.5f}, {10, 4, 1});
    const Vec3 impact{0, kEyeHeight, 20};
    struct Near {
        const char* name;
        Vec3 offset;
        size_t alerts;
    };
    // The offsets are measured from the impact and bracket the alert radius between 9 and 11.
    // NineBehind lies at the square root of 16 + 64, about 8.9, towards the shooter, and ElevenUp
    // shows that height counts as well.
    const Near around[] = {{"Nine", {-9, 0, 0}, 1},
                           {"Eleven", {-11, 0, 0}, 0},
                           {"NineBehind", {4, 0, -8}, 1},
                           {"ElevenUp", {0, 11, 0}, 0}};
    std::vector<Zone*> zones;
    for (const Near& n : around) {
        // Small spheres, so their shapes reach no nearer than their middles.
        zones.push_back(&zone(n.name, impact + n.offset, kCharacterLayer, nullptr, 0.05f));
    }
    // One receiver with two colliders in range hears each impact once.
    Zone& twoShapes = zone("TwoShapes", impact + Vec3{5, 0, -2});
    // The second shape is about 5.5 from the impact and the first about 5.4, so a search by
    // collider finds this zone twice and has to drop the duplicate.
    twoShapes.object().add<SphereCollider>().center = {0, 1, 0};
    frames();
    tap(&InputState::firePress);
    for (size_t i = 0; i < zones.size(); ++i) {
        SCOPED_TRACE(around[i].name);
        EXPECT_EQ(zones[i]->alerts.size(), around[i].alerts);
        // Being near an impact alerts a zone but does not hurt it.
        EXPECT_TRUE(zones[i]->hits.empty());
    }
    EXPECT_EQ(twoShapes.alerts.size(), 1u);
}

TEST_F(HitScanTest, AMissAlertsNobody) {
    gun("Rifle", [](Weapon& w) { w.range = 50.0f; });
    Zone& aside = zone("Aside", {3, kEyeHeight, 30});
    // On the line of fire but 5 past the range of 50. That is close enough to hear an impact at
    // the end of the range, so silence here shows that a shot running out of range makes none.
    Zone& beyond = zone("Beyond", {0, kEyeHeight, 55});
    frames();
    tap(&InputState::firePress);
    EXPECT_TRUE(aside.alerts.empty());
    EXPECT_TRUE(beyond.alerts.empty());
    EXPECT_TRUE(beyond.hits.empty());
}

TEST_F(HitScanTest, DamageTargetsAreHurtButNeverTheShooter) {
    gun("Rifle", [](Weapon& w) {
        w.damage = 15.0f;
        w.fireRate = 0.01f;
        w.layerMask = kAllLayers;  // even a shot that could see the player's own capsule
    });
    // A plain box with a Body and no hit zone: damage reaches it through the Body component.
    Object& other = box("Other Player", {0, kEyeHeight, 12});
    Body& otherBody = other.add<Body>();
    frames();
    tap(&InputState::firePress);
    ASSERT_EQ(otherBody.damage.size(), 1u);
    EXPECT_FLOAT_EQ(otherBody.damage[0], 15.0f);
    // From behind its own capsule the shot meets the shooter first, and hurts nobody.
    cameraObject->setLocalPosition({0, kEyeHeight - 1.0f, -3.0f});
    tap(&InputState::firePress);
    // Shows that the second shot really left the weapon; otherwise the unchanged damage lists
    // would prove nothing.
    EXPECT_EQ(switcher->currentWeapon()->shotsFired, 2);
    EXPECT_TRUE(body->damage.empty());
    // Still one entry: the shooter's own capsule stopped the second shot before it could reach the
    // other player.
    EXPECT_EQ(otherBody.damage.size(), 1u);
}

TEST_F(HitScanTest, StaticSurfacesGetAMarkAndMovingBodiesAPooledHoleThatRidesAlong) {
    gun("Rifle");
    Object& wall = box("Wall", {-4, kEyeHeight, 20}, {1, 4, 1});
    Object& crate = box("Crate", {0, kEyeHeight, 10});
    // The Rigidbody is what makes the crate a moving body. Gravity is off so that it stays in the
    // line of fire until it is hit.
    crate.add<Rigidbody>().useGravity = false;
    frames();
    // Marks are compared with this starting count, so any already present do not matter.
    const size_t marksBefore = world->service<Renderer>().impactMarks().size();

    tap(&InputState::firePress);
    EXPECT_EQ(world->service<Renderer>().impactMarks().size(), marksBefore);
    // The hole becomes a child of the crate, which is how it follows when the crate moves.
    ASSERT_EQ(crate.childCount(), 1u);
    Object* hole = crate.child(0);
    auto* marker = hole->get<PooledObject>();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->inUse);
    EXPECT_TRUE(hole->activeInHierarchy());
    // The crate was pushed away from the shot.
    frames(10);
    EXPECT_GT(crate.position().z, 10.0f);

    // Out of the way of the crate, the wall only gets a mark.
    cameraObject->setLocalEulerAngles({0, std::atan2(-4.0f, 19.5f) * kRadToDeg, 0});
    tap(&InputState::firePress);
    EXPECT_EQ(world->service<Renderer>().impactMarks().size(), marksBefore + 1);
    EXPECT_EQ(wall.childCount(), 0u);
}

struct ReachCase {
    std::string name;
    float distance;
    bool lands;
    friend std::ostream& operator<<(std::ostream& os, const ReachCase& c) { return os << c.name; }
};

class MeleeReach : public WeaponsWorld, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(MeleeReach, ASwingLandsAfterItsDelayOnlyWithinItsReach) {
    const ReachCase& c = GetParam();
    // The empty magazine is deliberate: a melee swing must work without ammunition.
    Weapon& knife = gun("Knife", [](Weapon& w) {
        w.kind = WeaponKind::Melee;
        w.range = 2.0f;
        w.meleeSwingDelay = 0.2f;
        w.damage = 50.0f;
        w.magazine = 0;
    });
    Zone& target = zone("Target", {0, kEyeHeight, c.distance}, kCharacterLayer, nullptr, 0.3f);
    frames();
    tap(&InputState::firePress);
    EXPECT_EQ(knife.shotsFired, 1);
    // The swing counts as a shot at the press, while its hit is only worked out once the delay is
    // over.
    EXPECT_TRUE(target.hits.empty());
    seconds(0.2);
    ASSERT_EQ(target.hits.size(), c.lands ? 1u : 0u);
    if (c.lands) {
        EXPECT_FLOAT_EQ(target.hits[0].damage, 50.0f);
    }
    // A further second shows that one swing lands at most once.
    seconds(1.0);
    EXPECT_EQ(target.hits.size(), c.lands ? 1u : 0u);
}

// Within is 1.5 away, inside the reach of 2. Beyond is at 3, and even less its 0.3 radius the near
// side is 2.7 away.
INSTANTIATE_TEST_SUITE_P(Weapons, MeleeReach,
                         ::testing::Values(ReachCase{"Within", 1.5f, true},
                                           ReachCase{"Beyond", 3.0f, false}),
                         CaseName{});

TEST_F(HitScanTest, ShootingABarrelUntilItsHitPointsRunOutDetonatesIt) {
    gun("Rifle", [](Weapon& w) {
        w.damage = 20.0f;
        w.fireRate = 0.01f;
    });
    ExplosiveObject& drum = barrel("Barrel", {0, kEyeHeight, 15});
    // The barrel's object is gone by the end, so its survival is checked through this reference
    // and not through drum.
    const ObjectRef drumRef = drum.object().ref();
    frames();
    tap(&InputState::firePress);
    EXPECT_FLOAT_EQ(drum.hitPoints, 10.0f);
    EXPECT_FALSE(drum.detonated);
    // The first hit of 20 left 10 hit points, so a second of 20 takes them past zero.
    tap(&InputState::firePress);
    EXPECT_TRUE(drum.detonated);
    seconds(0.5);
    EXPECT_FALSE(alive(drumRef));
}

}  // namespace
}  // namespace rf::weapons_test
