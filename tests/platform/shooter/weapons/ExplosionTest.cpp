// Explosives, mines and grenades: the warning before the blast, the blast's falloff and whom it
// reaches, chain reactions, and what a mine does differently.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "WeaponsFixture.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneManager.h"

namespace rf::weapons_test {
namespace {

using ExplosionTest = WeaponsWorld;

// The barrel stands at the blast centre; the player is far away unless a test moves it.
constexpr Vec3 kBlast{0, 1, 30};

// Separates the two stages of an explosion: the alert goes out inside `detonate`, the damage only
// after the delay, and the barrel is gone afterwards.
TEST_F(ExplosionTest, DetonationAlertsAtOnceAndTheBlastFollowsAfterTheDelay) {
    ExplosiveObject& drum = barrel("Barrel", kBlast);
    // Taken while the barrel exists. The blast destroys it, after which `drum` must not be touched
    // and only the ref can be asked whether it is still there.
    const ObjectRef drumRef = drum.object().ref();
    Zone& far = zone("Far", kBlast + Vec3{40, 0, 0});
    Zone& near = zone("Near", kBlast + Vec3{4, 0, 0}, kCharacterLayer, nullptr, 0.2f);
    // At 51 m this zone must hear nothing, while the one at 40 m must: the alert's reach ends
    // between them.
    Zone& beyondAlerts = zone("Beyond", kBlast + Vec3{0, 0, 51});
    frames();

    const double start = now();
    drum.detonate();
    EXPECT_EQ(far.alerts.size(), 1u);
    EXPECT_EQ(near.alerts.size(), 1u);
    EXPECT_TRUE(beyondAlerts.alerts.empty());
    EXPECT_TRUE(near.hits.empty());  // not before the delay
    // Half of the 0.2 s delay has gone by here. The next wait brings the total to 0.3 s, past the
    // blast.
    seconds(0.1);
    EXPECT_TRUE(near.hits.empty());
    seconds(0.2);

    ASSERT_EQ(near.hits.size(), 1u);
    // The tiny allowance is for rounding in summed frame times; a blast even one frame early would
    // still fail.
    EXPECT_GE(near.hits[0].time, start + 0.2 - 1e-6);
    // 200 * (1 - 4 / 8), from the centre towards the zone's middle.
    EXPECT_NEAR(near.hits[0].damage, 100.0f, 1e-3f);
    EXPECT_TRUE(approxEqual(near.hits[0].direction, {1, 0, 0}, 1e-5f));
    EXPECT_TRUE(far.hits.empty());
    EXPECT_EQ(far.alerts.size(), 1u);  // the blast itself alerts nobody again
    EXPECT_FALSE(alive(drumRef));
}

// An `expected` of zero means that no hit arrives at all, not that a hit of zero damage does.
struct FalloffCase {
    std::string name;
    float distance;
    float expected;
    friend std::ostream& operator<<(std::ostream& os, const FalloffCase& c) { return os << c.name; }
};

class BlastFalloff : public WeaponsWorld, public ::testing::WithParamInterface<FalloffCase> {};

TEST_P(BlastFalloff, DamageFallsOffWithTheDistanceToTheZonesObject) {
    const FalloffCase& c = GetParam();
    ExplosiveObject& drum = barrel("Barrel", kBlast);
    drum.damageDelay = 0.0f;
    // A shape big enough to reach into the blast whatever the distance of its middle.
    Zone& z = zone("Zone", kBlast + Vec3{0, 0, c.distance}, kCharacterLayer, nullptr, 1.5f);
    frames();
    drum.detonate();
    // At 8.5 the shape of radius 1.5 still reaches in to 7, inside the blast's 8, so its collider
    // is touched. Its middle lies outside, and that alone decides: no call is made.
    if (c.expected <= 0.0f) {
        EXPECT_TRUE(z.hits.empty());
        return;
    }
    ASSERT_EQ(z.hits.size(), 1u);
    EXPECT_NEAR(z.hits[0].damage, c.expected, 1e-3f);
}

// The values follow 200 * (1 - distance / 8): 2 gives 150, 4 gives 100 and 7 gives 25.
INSTANTIATE_TEST_SUITE_P(Weapons, BlastFalloff,
                         ::testing::Values(FalloffCase{"Close", 2.0f, 150.0f},
                                           FalloffCase{"Halfway", 4.0f, 100.0f},
                                           FalloffCase{"Edge", 7.0f, 25.0f},
                                           FalloffCase{"MiddleBeyondTheRadius", 8.5f, 0.0f}),
                         CaseName{});

// Damage is counted per zone, not per character or per collider, so the soldier is hit once on the
// body and once on the head, each by its own distance.
TEST_F(ExplosionTest, EachZoneOfACharacterAndThePlayerAreHitOnce) {
    ExplosiveObject& drum = barrel("Barrel", kBlast);
    drum.damageDelay = 0.0f;
    Object& character = world->createObject("Soldier");
    Zone& bodyZone = zone("Body", kBlast + Vec3{0, 0, 2}, kCharacterLayer, &character);
    bodyZone.object().setTag("Body");
    // 1.5 up and 2 along make a distance of exactly 2.5, so the head should take 200 * (1 - 2.5 /
    // 8) = 137.5.
    Zone& headZone = zone("Head", kBlast + Vec3{0, 1.5f, 2}, kCharacterLayer, &character, 0.2f);
    headZone.object().setTag("Head");
    // Two colliders on one zone still make one call.
    bodyZone.object().add<SphereCollider>().center = {0, -0.5f, 0};
    // The player stands 4 from the centre, which halves the 200 to 100.
    player->setPosition(kBlast + Vec3{-4, 0, 0});
    frames();

    drum.detonate();
    ASSERT_EQ(bodyZone.hits.size(), 1u);
    ASSERT_EQ(headZone.hits.size(), 1u);
    EXPECT_NEAR(bodyZone.hits[0].damage, 150.0f, 1e-3f);
    EXPECT_NEAR(headZone.hits[0].damage, 200.0f * (1.0f - 2.5f / 8.0f), 1e-3f);
    EXPECT_TRUE(approxEqual(headZone.hits[0].direction, normalize(Vec3{0, 1.5f, 2}), 1e-5f));
    ASSERT_EQ(body->damage.size(), 1u);
    EXPECT_NEAR(body->damage[0], 100.0f, 1e-3f);
}

TEST_F(ExplosionTest, StaticGeometryShieldsWhenObstructionIsChecked) {
    // The same scene runs without and with the check, so the wall is shown to matter only when
    // obstruction is looked for.
    for (bool check : {false, true}) {
        SCOPED_TRACE(check);
        ExplosiveObject& drum = barrel("Barrel", kBlast);
        drum.damageDelay = 0.0f;
        drum.checkObstruction = check;
        Object& wall = box("Wall", kBlast + Vec3{0, 0, 2}, {4, 4, 0.5f});
        Zone& hidden = zone("Hidden", kBlast + Vec3{0, 0, 4});
        // The control: no wall stands on this side, so it must be hit in both rounds. It tells a
        // shielded zone from a blast that never came.
        Zone& open = zone("Open", kBlast + Vec3{-4, 0, 0});
        frames();
        drum.detonate();
        EXPECT_EQ(hidden.hits.size(), check ? 0u : 1u);
        EXPECT_EQ(open.hits.size(), 1u);
        // The next round builds the same wall and zones in the same places; leftovers would
        // overlap them and could shield or be hit in their stead.
        world->destroy(wall);
        world->destroy(hidden.object());
        world->destroy(open.object());
        frames();
    }
}

// Cover is looked for unless an explosive is told otherwise: a barrel or a mine made with the
// framework's defaults is shielded by a wall.
struct DefaultCase {
    const char* name;
    // `arm` runs before the first frame and leaves the explosive's settings alone; `setOff` runs
    // once the world has been stepped.
    std::function<void(Object&)> arm;  // the components it blows up with, as made
    std::function<void(Object&)> setOff;
    friend std::ostream& operator<<(std::ostream& os, const DefaultCase& c) { return os << c.name; }
};

class DefaultCover : public WeaponsWorld, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultCover, NewExplosivesAreShieldedByAWall) {
    const DefaultCase& c = GetParam();
    Object& source = world->createObject("Source");
    source.setPosition(kBlast);
    c.arm(source);
    // The wall stands halfway to the hidden zone at 3, and the open zone is equally far on a side
    // without a wall. Only cover can make their results differ.
    box("Wall", kBlast + Vec3{0, 0, 1.5f}, {4, 4, 0.5f});
    Zone& hidden = zone("Hidden", kBlast + Vec3{0, 0, 3});
    Zone& open = zone("Open", kBlast + Vec3{-3, 0, 0});
    frames();
    c.setOff(source);
    // The defaults are in force here, warning delay included, so the blast gets half a second to
    // arrive.
    seconds(0.5);
    EXPECT_TRUE(hidden.hits.empty());
    EXPECT_EQ(open.hits.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, DefaultCover,
    ::testing::Values(DefaultCase{"ExplosiveObject", [](Object& o) { o.add<ExplosiveObject>(); },
                                  [](Object& o) { o.get<ExplosiveObject>()->detonate(); }},
                      DefaultCase{"Mine",
                                  [](Object& o) {
                                      // The mine gets a trigger sphere as a mine in play has,
                                      // although this case calls `explode` directly and nothing
                                      // needs to step on it.
                                      auto& trigger = o.add<SphereCollider>();
                                      trigger.isTrigger = true;
                                      o.add<Mine>();
                                  },
                                  [](Object& o) { o.get<Mine>()->explode(); }}),
    CaseName{});

// Follows a chain through its delays. The second barrel takes 200 * (1 - 6 / 8) = 50 against its
// health of 30, so the first blast sets it off, and its own warning then has to run before it
// blows.
TEST_F(ExplosionTest, ABarrelSetsOffTheNextOneOnlyOnce) {
    ExplosiveObject& first = barrel("First", kBlast);
    ExplosiveObject& second = barrel("Second", kBlast + Vec3{0, 0, 6});  // takes 50, has 30
    Zone& pastSecond = zone("PastSecond", kBlast + Vec3{0, 0, 13});      // beyond the first
    const ObjectRef firstRef = first.object().ref();
    const ObjectRef secondRef = second.object().ref();
    frames();

    first.detonate();
    // The first blast came at about 0.2 s. The second barrel is now detonated but still in its
    // delay, so the zone behind it is unhurt.
    seconds(0.25);
    EXPECT_TRUE(second.detonated);
    EXPECT_TRUE(pastSecond.hits.empty());
    // Half a second in total covers both delays, about 0.4 s together.
    seconds(0.25);
    ASSERT_EQ(pastSecond.hits.size(), 1u);
    // The zone is 13 from the first barrel, out of its reach, and 7 from the second: 200 / 8 = 25.
    EXPECT_NEAR(pastSecond.hits[0].damage, 200.0f * (1.0f - 7.0f / 8.0f), 1e-3f);
    EXPECT_EQ(pastSecond.alerts.size(), 2u);  // one per detonation
    EXPECT_FALSE(alive(firstRef));
    EXPECT_FALSE(alive(secondRef));
    // A further second would show a barrel going off twice.
    seconds(1.0);
    EXPECT_EQ(pastSecond.hits.size(), 1u);
}

TEST_F(ExplosionTest, RigidBodiesArePushedAway) {
    ExplosiveObject& drum = barrel("Barrel", kBlast);
    drum.damageDelay = 0.0f;
    drum.impulse = 10.0f;
    Object& crate = box("Crate", kBlast + Vec3{3, 0, 0}, {0.5f, 0.5f, 0.5f});
    // Without gravity the crate hangs where it was put, so no fall or floor friction mixes with
    // the push.
    crate.add<Rigidbody>().useGravity = false;
    frames();
    drum.detonate();
    // The push shows up as movement only once physics has stepped, hence a few frames before
    // looking at x.
    frames(5);
    EXPECT_GT(crate.position().x, kBlast.x + 3.0f);
}

// A mine with a trigger of radius 1 and a blast of radius 4, set off by moving the player into it.
// `stepOn` and `stepOff` place the player directly and run two frames so that physics notices the
// overlap beginning or ending. The mine object is destroyed when it goes off, so tests ask
// `mineRef` and leave `mine` alone after that.
class MineTest : public WeaponsWorld {
protected:
    MineTest() {
        Object& o = world->createObject("Mine");
        o.setPosition(kMine);
        auto& trigger = o.add<SphereCollider>();
        trigger.radius = 1.0f;
        trigger.isTrigger = true;
        mine = &o.add<Mine>();
        mine->armTime = 0.5f;
        mine->blastRadius = 4.0f;
        mine->explosionDamage = 80.0f;
        mineRef = o.ref();
    }
    void stepOn() {
        player->setPosition(kMine + Vec3{0, 0.5f, 0});
        frames(2);
    }
    // Leaving matters before a second `stepOn`: a player who never left the trigger would not
    // enter it again.
    void stepOff() {
        player->setPosition({0, 1, 0});
        frames(2);
    }

    static constexpr Vec3 kMine{0, 0.5f, 20};
    Mine* mine = nullptr;
    ObjectRef mineRef;
};

TEST_F(MineTest, GoesOffOnceAtFullDamageWithoutWarningAnyone) {
    Zone& close = zone("Close", kMine + Vec3{3, 0, 0});
    // 3.9 is just inside the blast radius of 4. With a barrel's falloff only 80 * (1 - 3.9 / 4) =
    // 2 would be left here, so the full 80 shows that a mine has none.
    Zone& edge = zone("Edge", kMine + Vec3{0, 0, -3.9f}, kCharacterLayer, nullptr, 0.3f);
    Zone& away = zone("Away", kMine + Vec3{10, 0, 0});
    // Twice the arming time of 0.5 s, so the first step counts.
    seconds(1.0);
    stepOn();
    EXPECT_FALSE(alive(mineRef));
    for (Zone* z : {&close, &edge}) {
        ASSERT_EQ(z->hits.size(), 1u);
        EXPECT_FLOAT_EQ(z->hits[0].damage, 80.0f);
    }
    EXPECT_TRUE(approxEqual(close.hits[0].direction, {1, 0, 0}, 1e-5f));
    ASSERT_EQ(body->damage.size(), 1u);
    EXPECT_FLOAT_EQ(body->damage[0], 80.0f);
    EXPECT_TRUE(away.hits.empty());
    // Even the zones that were hit hear no alert, which is where a mine differs from a barrel.
    for (Zone* z : {&close, &edge, &away}) EXPECT_TRUE(z->alerts.empty());

    // Walks over the same spot again: the mine is gone, so no count may grow.
    stepOff();
    stepOn();
    EXPECT_EQ(close.hits.size(), 1u);
    EXPECT_EQ(body->damage.size(), 1u);
}

TEST_F(MineTest, IgnoresWhatEntersBeforeItIsArmedOrIsNotACharacter) {
    Zone& close = zone("Close", kMine + Vec3{3, 0, 0});
    frames();
    stepOn();  // too early
    stepOff();
    // A falling body with a collider does enter the trigger, but it is no character and must not
    // set the mine off.
    Object& ball = world->createObject("Ball");
    ball.setPosition(kMine + Vec3{0, 3, 0});
    ball.add<SphereCollider>().radius = 0.2f;
    ball.add<Rigidbody>();
    seconds(1.0);  // it falls through the trigger onto the ground
    EXPECT_TRUE(alive(mineRef));
    EXPECT_TRUE(close.hits.empty());
    // Closes the argument: the mine was armed and working, so it was the ball's kind that spared
    // it.
    stepOn();
    EXPECT_FALSE(alive(mineRef));
    EXPECT_EQ(close.hits.size(), 1u);
}

// Sets up a rifle in hand and a grenade weapon beside it. The prototype joins a fuse of 3 s to an
// explosive without delay, so the blast comes as the fuse ends. The thrower counts its grenades in
// `reserve`, with the magazine at 0, and allows one throw every 0.5 s.
class GrenadeTest : public WeaponsWorld {
protected:
    GrenadeTest() {
        rifle = &gun("Rifle");
        Object& proto = prototype("Grenade");
        proto.add<SphereCollider>().radius = 0.1f;
        proto.add<Rigidbody>().mass = 0.4f;
        ExplosiveObject& charge = proto.add<ExplosiveObject>();
        charge.damageDelay = 0.0f;
        charge.blastRadius = 5.0f;
        Grenade& fuse = proto.add<Grenade>();
        fuse.fuseTime = 3.0f;
        // The fuse finds its charge by component id, so the charge has to be added to the
        // prototype first.
        fuse.explosive = {charge.id()};

        Object& g = world->createObject("Grenades", &switcher->object());
        thrower = &g.add<Weapon>();
        thrower->kind = WeaponKind::Thrown;
        thrower->owned = true;
        thrower->magazine = 0;
        thrower->reserve = 2;
        thrower->reserveMax = 3;
        thrower->fireRate = 0.5f;
        thrower->projectile = proto.ref();
        switcher->grenadeWeapon = g.ref();
    }

    // Counts the thrown grenades alone. The prototype also carries the component but does not
    // appear, as a single throw is expected to give a count of 1.
    std::vector<Grenade*> liveGrenades() { return world->findAll<Grenade>(); }

    Weapon* rifle = nullptr;
    Weapon* thrower = nullptr;
};

TEST_F(GrenadeTest, AThrowTakesOneGrenadeKeepsTheWeaponInHandAndGoesOffAfterTheFuse) {
    Zone& listener = zone("Listener", {20, 1, 20});
    frames();
    // The thrower's object is inactive and throwing must work all the same, since it is never the
    // weapon in hand.
    EXPECT_FALSE(thrower->object().activeSelf());

    tap(&InputState::grenadeHold);
    const double thrown = now() - kFrame;  // the frame the press was seen in
    EXPECT_EQ(thrower->reserve, 1);
    ASSERT_EQ(liveGrenades().size(), 1u);
    EXPECT_EQ(switcher->currentSlot, 0);
    EXPECT_TRUE(active(*rifle));
    // It flies forward and up, out of the player's capsule.
    const Vec3 start = liveGrenades()[0]->object().position();
    frames(10);
    const Vec3 later = liveGrenades()[0]->object().position();
    EXPECT_GT(later.z, start.z + 1.0f);

    // With the ten frames before, about 2.7 s have passed, just short of the fuse. The second
    // after that carries the test beyond it.
    seconds(2.5);
    EXPECT_EQ(liveGrenades().size(), 1u);
    EXPECT_TRUE(listener.alerts.empty());
    seconds(1.0);
    EXPECT_TRUE(liveGrenades().empty());
    ASSERT_EQ(listener.alerts.size(), 1u);
    // The alert goes out as the fuse ends, so its time measures the fuse. Two frames of slack
    // allow for the steps at which throw and fuse are noticed.
    EXPECT_NEAR(listener.alerts[0], thrown + 3.0, 2 * kFrame);
    EXPECT_TRUE(active(*rifle));
}

TEST_F(GrenadeTest, NoThrowWithoutGrenadesOrWithoutTheGrenadeWeapon) {
    thrower->reserve = 1;
    frames();
    tap(&InputState::grenadeHold);
    // Longer than the firing interval of 0.5 s, so the second throw is refused for want of
    // grenades and not for coming too soon.
    seconds(0.6);
    tap(&InputState::grenadeHold);
    EXPECT_EQ(thrower->reserve, 0);
    // One is the first throw's grenade, still lying there: 0.6 s is well inside its 3 s fuse. The
    // last check, at 1.2 s, relies on the same.
    EXPECT_EQ(liveGrenades().size(), 1u);

    // Now there are grenades enough and only ownership is missing, so that alone must stop the
    // throw and leave the reserve at 3.
    thrower->reserve = 3;
    thrower->owned = false;
    seconds(0.6);
    tap(&InputState::grenadeHold);
    EXPECT_EQ(thrower->reserve, 3);
    EXPECT_EQ(liveGrenades().size(), 1u);
}

}  // namespace
}  // namespace rf::weapons_test

namespace rf::weapons_test {
namespace {

// The kit's barrel, mine and grenade as the level scenes get them (tests/data/weapons/
// BlastCover.json, written by tools/make-blast-testscene.py with tools/scenekit.py): the wall of
// each lane shields the zone behind it, and the zones in the open beside it take the blast.
struct KitCase {
    // `lane` and `explosive` are object names looked up in the loaded scene, so they must match
    // the names in the data file.
    const char* name;
    const char* lane;
    const char* explosive;
    void (*setOff)(Object& explosive);
    friend std::ostream& operator<<(std::ostream& os, const KitCase& c) { return os << c.name; }
};

class KitBlast : public WeaponsWorld, public ::testing::WithParamInterface<KitCase> {
protected:
    // Loads the scene in `SetUp` and not in a constructor, because a fatal assertion needs a
    // function returning void, and one failing here keeps the test body from running.
    void SetUp() override {
        SceneBuilder builder(*world, world->scenes().assetsDir(),
                             std::string(RIDGEFIRE_TEST_DATA_DIR) + "/weapons/BlastCover.json");
        ASSERT_TRUE(builder.parse()) << builder.error();
        // The builder can work in portions; the largest possible budget asks for the whole scene
        // in one call. Failure is therefore checked after this step as well as after parsing.
        builder.step(SIZE_MAX);
        ASSERT_FALSE(builder.failed()) << builder.error();
        // The built roots are staged until this call puts them into the active scene; only after
        // it can the test find the lanes by name.
        world->commitStaged(builder.takeRoots(), world->activeSceneId());
        frames();
    }
    // Neither lookup is checked for null, so the name must be that of an object in the lane which
    // carries a zone.
    Zone& zoneIn(Object& lane, const char* name) { return *lane.find(name)->get<Zone>(); }
};

TEST_P(KitBlast, TheWallShieldsWhatIsBehindIt) {
    const KitCase& c = GetParam();
    Object* lane = world->findByName(c.lane);
    ASSERT_NE(lane, nullptr);
    Object* explosive = lane->find(c.explosive);
    ASSERT_NE(explosive, nullptr);
    c.setOff(*explosive);
    seconds(0.5);
    // Searching within the lane matters, since each lane has a zone of this name.
    EXPECT_TRUE(zoneIn(*lane, "Hidden").hits.empty());
    EXPECT_EQ(zoneIn(*lane, "Open").hits.size(), 1u);
    EXPECT_EQ(zoneIn(*lane, "OpenAtTheFeet").hits.size(), 1u);
}

// Sets off the charge directly. For the kit's grenade this passes over the fuse, so half a second
// is enough for it too.
void detonate(Object& o) {
    o.get<ExplosiveObject>()->detonate();
}
void explode(Object& o) {
    o.get<Mine>()->explode();
}

INSTANTIATE_TEST_SUITE_P(Weapons, KitBlast,
                         ::testing::Values(KitCase{"Barrel", "BarrelLane", "Barrel", detonate},
                                           KitCase{"Mine", "MineLane", "Mine", explode},
                                           KitCase{"Grenade", "GrenadeLane", "Grenade", detonate}),
                         CaseName{});

}  // namespace
}  // namespace rf::weapons_test
