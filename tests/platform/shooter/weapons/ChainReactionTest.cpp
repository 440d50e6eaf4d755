// Hits and alerts that act at once, while the shot or blast that caused them is still working
// through its list: a barrel going off inside another's blast, a zone firing back from inside an
// alert, a zone whose hit changes its own object.
#include <functional>
#include <ostream>
#include <string>

#include "WeaponsFixture.h"
#include "platform/shooter/HitScan.h"

namespace rf::weapons_test {
namespace {

// A hit zone that acts on what reaches it, before the caller moves on.
class ReactingZone : public Zone {
public:
    std::function<void()> onHit;
    std::function<void()> onAlert;

    void receiveHit(float damage, Vec3 direction) override {
        Zone::receiveHit(damage, direction);
        if (onHit) onHit();
    }
    void receiveAlert() override {
        Zone::receiveAlert();
        if (onAlert) onAlert();
    }
};

constexpr Vec3 kBlast{0, 1, 30};

class ChainReactionTest : public WeaponsWorld {
protected:
    ChainReactionTest() { registry.addComponent<ReactingZone>("ReactingZone"); }

    ReactingZone& reactingZone(const std::string& name, Vec3 position) {
        Object& o = world->createObject(name);
        o.setLayer(kCharacterLayer);
        o.setPosition(position);
        o.add<SphereCollider>().radius = 0.4f;
        return o.add<ReactingZone>();
    }
};

TEST_F(ChainReactionTest, ABarrelGoingOffInsideABlastLeavesTheFirstBlastWhole) {
    ExplosiveObject& first = barrel("First", kBlast);
    ExplosiveObject& second = barrel("Second", kBlast + Vec3{0, 0, 6});  // takes 50, has 30
    first.damageDelay = 0.0f;
    second.damageDelay = 0.0f;  // blasts from inside the first blast's pass over its colliders
    Zone& between = zone("Between", kBlast + Vec3{0, 0, 3});
    Zone& behindFirst = zone("BehindFirst", kBlast + Vec3{0, 0, -4});
    Zone& beyondSecond = zone("BeyondSecond", kBlast + Vec3{0, 0, 10});
    frames();

    first.detonate();
    EXPECT_TRUE(second.exploded);
    // 200 * (1 - 3 / 8) from each blast; the others are 4 from one barrel and out of the other's
    // reach.
    ASSERT_EQ(between.hits.size(), 2u);
    EXPECT_NEAR(between.hits[0].damage, 125.0f, 1e-3f);
    EXPECT_NEAR(between.hits[1].damage, 125.0f, 1e-3f);
    ASSERT_EQ(behindFirst.hits.size(), 1u);
    EXPECT_NEAR(behindFirst.hits[0].damage, 100.0f, 1e-3f);
    ASSERT_EQ(beyondSecond.hits.size(), 1u);
    EXPECT_NEAR(beyondSecond.hits[0].damage, 100.0f, 1e-3f);
    for (const Zone* z : {&between, &behindFirst, &beyondSecond}) {
        EXPECT_EQ(z->alerts.size(), 2u) << z->object().name();  // one per detonation
    }
}

TEST_F(ChainReactionTest, AZoneFiringBackFromInsideAnAlertLeavesTheFirstAlertWhole) {
    ReactingZone& sentry = reactingZone("Sentry", {0, kEyeHeight, 20});
    Zone& besideSentry = zone("BesideSentry", {0, kEyeHeight, 23});
    Zone& target = zone("Target", {30, kEyeHeight, 20});
    Zone& besideTarget = zone("BesideTarget", {33, kEyeHeight, 20});
    bool firedBack = false;
    sentry.onAlert = [&] {
        if (firedBack) return;
        firedBack = true;
        ShotSetup back;
        back.origin = {1, kEyeHeight, 20};
        back.direction = {1, 0, 0};
        back.damage = 10.0f;
        fireShot(*world, back);
    };
    frames();

    ShotSetup shot;
    shot.origin = {0, kEyeHeight, 0};
    shot.direction = {0, 0, 1};
    shot.damage = 20.0f;
    const ShotResult result = fireShot(*world, shot);
    EXPECT_TRUE(result.struckCharacter);
    ASSERT_TRUE(firedBack);
    EXPECT_EQ(sentry.hits.size(), 1u);
    EXPECT_EQ(target.hits.size(), 1u);
    // Each impact alerts the zones within 10 of it, once each.
    const Zone* const everyone[] = {&sentry, &besideSentry, &target, &besideTarget};
    for (const Zone* z : everyone) EXPECT_EQ(z->alerts.size(), 1u) << z->object().name();
}

enum class Change { EnablesABody, DisablesABody, AddsABody };

struct ChangeCase {
    std::string name;
    Change change;
    size_t damageCalls;  // on the zone's own Body
    friend std::ostream& operator<<(std::ostream& os, const ChangeCase& c) { return os << c.name; }
};

class ZoneChangedByItsHit : public ChainReactionTest,
                            public ::testing::WithParamInterface<ChangeCase> {};

// The blast looks for the object's DamageTarget after its zone heard of the hit: whatever that
// hit did to the object counts.
TEST_P(ZoneChangedByItsHit, TheBlastSeesTheZoneAsTheHitLeftIt) {
    const ChangeCase& c = GetParam();
    ExplosiveObject& drum = barrel("Barrel", kBlast);
    drum.damageDelay = 0.0f;
    ReactingZone& z = reactingZone("Zone", kBlast + Vec3{0, 0, 2});
    Object& carrier = z.object();
    Body* own = c.change == Change::AddsABody ? nullptr : &carrier.add<Body>();
    if (own) own->setEnabled(c.change == Change::DisablesABody);
    z.onHit = [&] {
        if (c.change == Change::AddsABody) {
            own = &carrier.add<Body>();
        } else {
            own->setEnabled(c.change == Change::EnablesABody);
        }
    };
    frames();

    drum.detonate();
    ASSERT_EQ(z.hits.size(), 1u);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->damage.size(), c.damageCalls);
    if (c.damageCalls > 0) {
        EXPECT_NEAR(own->damage[0], 150.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Weapons, ZoneChangedByItsHit,
                         ::testing::Values(ChangeCase{"EnablesABody", Change::EnablesABody, 1},
                                           ChangeCase{"DisablesABody", Change::DisablesABody, 0},
                                           ChangeCase{"AddsABody", Change::AddsABody, 1}),
                         CaseName{});

}  // namespace
}  // namespace rf::weapons_test
