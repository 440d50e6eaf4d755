// The object pool: copies handed out and taken back, timed and flying hand-backs, and the
// promise that steady firing stops making objects once the pool has warmed up.
#include "WeaponsFixture.h"

namespace rf::weapons_test {
namespace {

// Gives the tests short access to the world's own pool, the same service the weapons draw from, so
// direct calls and firing share one set of copies.
class ObjectPoolTest : public WeaponsWorld {
protected:
    ObjectPool& pool() { return world->service<ObjectPool>(); }
};

TEST_F(ObjectPoolTest, AReleasedCopyIsHandedOutAgain) {
    Object& spark = prototype("Spark");
    // A child on the prototype lets the child count below show that the whole tree is copied, not
    // just the top object.
    world->createObject("Glow", &spark);
    const Quat turned = Quat::fromEuler({0, 90, 0});

    Object* first = pool().acquire(spark.ref(), {1, 2, 3}, turned);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &spark);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_TRUE(approxEqual(first->position(), {1, 2, 3}));
    EXPECT_TRUE(approxEqual(first->rotation(), turned));
    EXPECT_EQ(first->childCount(), 1u);
    ASSERT_NE(first->get<PooledObject>(), nullptr);
    EXPECT_TRUE(first->get<PooledObject>()->inUse);
    // Kept to recognise this very object when it is handed out a second time.
    const ObjectId id = first->id();

    pool().release(*first);
    EXPECT_FALSE(first->activeSelf());
    // Free copies wait asleep under the pool's root, detached from whatever they were attached to.
    EXPECT_EQ(first->parent(), &pool().root());
    EXPECT_EQ(pool().freeCount(spark.ref()), 1u);

    Object* again = pool().acquire(spark.ref(), {4, 5, 6}, Quat::identity());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->id(), id);
    EXPECT_TRUE(approxEqual(again->position(), {4, 5, 6}));
    // The size counts every copy the pool has made, in use or free, so reuse leaves it at 1.
    EXPECT_EQ(pool().size(), 1u);
    EXPECT_FALSE(spark.activeSelf());
}

TEST_F(ObjectPoolTest, ACopyOfAnActivePrototypeWakesWhereItIsPlaced) {
    Object& live = world->createObject("Live");
    // Far from where the copy is wanted: a copy that woke before being placed would record (100,
    // 0, 0).
    live.setPosition({100, 0, 0});
    live.add<WakeRecorder>();
    Object* copy = pool().acquire(live.ref(), {1, 2, 3}, Quat::identity());
    ASSERT_NE(copy, nullptr);
    const auto& woke = copy->get<WakeRecorder>()->wokeAt;
    // Exactly one wake, so the copy is not woken once on creation and again on placement.
    ASSERT_EQ(woke.size(), 1u);
    EXPECT_TRUE(approxEqual(woke[0], {1, 2, 3}));
}

TEST_F(ObjectPoolTest, ACopyComesBackAtItsOwnSizeAfterRidingOnAScaledObject) {
    Object& hole = prototype("Hole");
    hole.setLocalScale({0.1f, 0.1f, 0.01f});
    Object& big = world->createObject("Big");
    big.setLocalScale({4, 4, 4});
    Object* first = pool().acquire(hole.ref(), {}, Quat::identity());
    // Under a parent scaled by 4 the hole's local and world scales differ by that factor. A
    // release that only moved it back to the root could hand it out at the wrong size next time.
    first->setParent(&big, true);
    pool().release(*first);
    Object* again = pool().acquire(hole.ref(), {}, Quat::identity());
    ASSERT_EQ(again, first);
    EXPECT_TRUE(approxEqual(again->lossyScale(), {0.1f, 0.1f, 0.01f}, 1e-5f));
}

TEST_F(ObjectPoolTest, AStagedCopyWakesInTheSceneWhereItIsPlaced) {
    Object& shelf = world->createObject("Prototypes");
    shelf.setActive(false);
    Object& proto = world->createObject("Crate", &shelf);  // active itself, asleep by its parent
    proto.add<WakeRecorder>();
    // stageCopy hands back a copy that is still asleep although the prototype itself is set
    // active, which leaves room to configure it before placeInScene wakes it.
    Object& copy = pool().stageCopy(proto);
    EXPECT_TRUE(copy.get<WakeRecorder>()->wokeAt.empty());
    pool().placeInScene(copy, {1, 2, 3}, Quat::identity());
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_TRUE(copy.activeInHierarchy());
    // Unlike copies from acquire, a staged one carries no PooledObject: it lives in the scene on
    // its own and is not waiting to be handed back.
    EXPECT_EQ(copy.get<PooledObject>(), nullptr);
    const auto& woke = copy.get<WakeRecorder>()->wokeAt;
    ASSERT_EQ(woke.size(), 1u);
    EXPECT_TRUE(approxEqual(woke[0], {1, 2, 3}));
}

TEST_F(ObjectPoolTest, TimedAndFlyingCopiesComeBackOnTime) {
    Object& proto = prototype("Tracer");
    frames();
    Object* timed = pool().acquire(proto.ref(), {}, Quat::identity());
    Object* flying = pool().acquire(proto.ref(), {}, Quat::identity());
    pool().releaseAfter(*timed, 0.5f);
    pool().fly(*flying, {0, 0, 0}, {0, 0, 30}, 60.0f);  // half a second
    seconds(0.25);
    EXPECT_TRUE(timed->activeSelf());
    // After 0.25 seconds at 60 a second the copy should be at 15. It moves 1 per frame, so the
    // tolerance of 1.1 allows for being one frame off.
    EXPECT_NEAR(flying->position().z, 15.0f, 1.1f);
    EXPECT_TRUE(approxEqual(flying->forward(), {0, 0, 1}, 1e-4f));
    // Brings the total to 0.55 seconds, just past the 0.5 of both the timer and the flight.
    seconds(0.3);
    EXPECT_FALSE(timed->activeSelf());
    EXPECT_FALSE(flying->activeSelf());
    EXPECT_EQ(pool().freeCount(proto.ref()), 2u);
}

TEST_F(ObjectPoolTest, AnOldTimerDoesNotTakeBackTheNextHandOut) {
    Object& proto = prototype("Puff");
    frames();
    Object* puff = pool().acquire(proto.ref(), {}, Quat::identity());
    pool().releaseAfter(*puff, 0.2f);
    // Released by hand while its 0.2 second timer is still running. The timer belongs to that
    // hand-out and must end with it.
    pool().release(*puff);
    Object* reused = pool().acquire(proto.ref(), {}, Quat::identity());
    // The test only means something if the same object comes back, since the old timer was set on
    // it.
    ASSERT_EQ(reused, puff);
    seconds(0.5);
    EXPECT_TRUE(reused->activeSelf());
}

TEST_F(ObjectPoolTest, PrewarmFillsTheFreeList) {
    Object& proto = prototype("Hole");
    pool().prewarm(proto.ref(), 5);
    EXPECT_EQ(pool().freeCount(proto.ref()), 5u);
    // prewarm fills up to a count and does not add to it: with 5 already free, asking for 3 makes
    // nothing.
    pool().prewarm(proto.ref(), 3);
    EXPECT_EQ(pool().size(), 5u);
    for (int i = 0; i < 5; ++i) pool().acquire(proto.ref(), {}, Quat::identity());
    EXPECT_EQ(pool().size(), 5u);
    EXPECT_EQ(pool().freeCount(proto.ref()), 0u);
}

TEST_F(ObjectPoolTest, EverythingPooledBelowAnObjectCanBeHandedBack) {
    Object& proto = prototype("Hole");
    Object& crate = world->createObject("Crate");
    Object& lid = world->createObject("Lid", &crate);
    Object* onCrate = pool().acquire(proto.ref(), {}, Quat::identity());
    Object* onLid = pool().acquire(proto.ref(), {}, Quat::identity());
    onCrate->setParent(&crate);
    onLid->setParent(&lid);
    lid.setActive(false);  // hidden ones count too
    world->createObject("Not Pooled", &crate);

    pool().releaseAllBelow(crate);
    // Both the direct child and the one nested under the hidden lid are found, so the search
    // covers the whole tree and ignores the active state.
    EXPECT_EQ(pool().freeCount(proto.ref()), 2u);
    EXPECT_EQ(onCrate->parent(), &pool().root());
    EXPECT_EQ(onLid->parent(), &pool().root());
    EXPECT_EQ(crate.childCount(), 2u);  // the lid and the object the pool never made
    world->destroy(crate);
    frames();
    // The holes left the crate before it was destroyed, so the pool still has both.
    EXPECT_EQ(pool().size(), 2u);
}

TEST_F(ObjectPoolTest, ReleasingWhatThePoolDidNotMakeDestroysIt) {
    Object& stray = world->createObject("Stray");
    pool().release(stray);
    // Read before another frame runs, while the object is only marked for destruction.
    EXPECT_TRUE(stray.destroying());
}

TEST_F(ObjectPoolTest, SteadyFireMakesNoNewObjectsOnceWarmedUp) {
    Object& tracer = prototype("Tracer");
    Object& blood = prototype("Blood");
    Object& dust = prototype("Dust");
    gun("Rifle", [&](Weapon& w) {
        // More than the 320 rounds fired below, so no reload interrupts the burst.
        w.magazine = 1000;
        w.tracerPrototype = tracer.ref();
        w.fleshImpactPrototype = blood.ref();
        w.surfaceImpactPrototype = dust.ref();
        w.impactLifetime = 0.5f;
    });
    // Something of each kind to hit: a character, a wall, and a moving crate that takes holes.
    zone("Soldier", {-4, kEyeHeight, 20}, kCharacterLayer, nullptr, 1.0f);
    box("Wall", {0, kEyeHeight, 20.5f}, {2, 4, 1});
    // Kinematic, so the shots cannot push the crate out of the aim, yet as a Rigidbody it still
    // takes pooled holes.
    box("Crate", {4, kEyeHeight, 20}).add<Rigidbody>().isKinematic = true;
    // One yaw for each target: the soldier's middle, the wall straight ahead, and the crate's near
    // face at 19.5.
    const float yaws[] = {std::atan2(-4.0f, 20.0f) * kRadToDeg, 0.0f,
                          std::atan2(4.0f, 19.5f) * kRadToDeg};
    frames();
    Weapon& rifle = *switcher->currentWeapon();
    auto fire = [&](int shots) {
        input->fireHold = true;
        const int32_t until = rifle.shotsFired + shots;
        while (rifle.shotsFired < until) {
            // The shot count picks the target, so the aim moves on after each shot and all three
            // kinds of impact get an equal share.
            cameraObject->setLocalEulerAngles({0, yaws[rifle.shotsFired % 3], 0});
            frames();
        }
        input->fireHold = false;
    };

    // Bullet holes stay ten seconds: warm up past that.
    fire(120);
    const size_t pooled = pool().size();
    const size_t objects = objectCount();
    // Without this, a pool that is never used would pass the equal-size check below.
    EXPECT_GT(pooled, 0u);
    fire(200);
    EXPECT_EQ(pool().size(), pooled);
    // Counts the objects of the whole world, which also catches any made without going through the
    // pool.
    EXPECT_EQ(objectCount(), objects);
}

}  // namespace
}  // namespace rf::weapons_test
