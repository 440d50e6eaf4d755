// The shooter framework's shots and blasts next to the same queries issued raw on Bullet: what
// the framework adds around the ray cast and the sphere overlap (finding the hit zone, alerting
// the zones around the impact, the effects) is what the ratio shows.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/HitScan.h"
#include "platform/shooter/ShooterInterfaces.h"
#include "platform/shooter/ShooterLayers.h"

namespace {

using ridgefire_bench::add;
using ridgefire_bench::BenchWorld;
using ridgefire_bench::kFrameSeconds;
using ridgefire_bench::kSeed;
using ridgefire_bench::Problem;
using ridgefire_bench::runPaired;
using ridgefire_bench::secondsOf;

// A hit zone that only counts what reaches it: the game's zones do little more before
// handing the hit to their character.
class CountingZone : public rf::Component, public rf::HitReceiver {
public:
    // The counters are not reset between samples, and both sides of a comparison add to the same
    // zones, so a benchmark reads the sums before and after a sample and keeps the difference.
    int32_t hits = 0;
    int32_t alerts = 0;
    float damage = 0.0f;

    void receiveHit(float amount, rf::Vec3) override {
        ++hits;
        damage += amount;
    }
    void receiveAlert() override { ++alerts; }

    // Binds no fields: buildCrowd creates the zones in code, and their counters start from the
    // initializers above.
    static void describe(rf::TypeBuilder<CountingZone>&) {}
};

const rf::TypeRegistry& shooterTypes() {
    // Built on first use and then shared by both benchmarks. A static local is initialized once
    // and lives until the program ends, so it outlasts the worlds that refer to it.
    static const std::unique_ptr<rf::TypeRegistry> types = [] {
        auto r = std::make_unique<rf::TypeRegistry>();
        rf::registerPlatformTypes(*r);
        r->addComponent<CountingZone>("CountingZone");
        return r;
    }();
    return *types;
}

btVector3 toBullet(rf::Vec3 v) {
    return {v.x, v.y, v.z};
}

constexpr int kZones = 200;
constexpr float kZoneSpacing = 2.8f;  // a crowd of characters on a 14 x 15 grid
constexpr int kShots = 64;
constexpr float kAlertRadius = 10.0f;
// The warm-up count goes to runPaired inside the benchmark, the sample count to add at
// registration.
constexpr int kShotWarmup = 20;
constexpr int kShotSamples = 200;

// The world of both cases: a floor and 200 character capsules on the character layer, each
// with its zone; `zones` is indexed like the physics' object indices so that the raw baseline
// finds a zone as cheaply as a game keeping its own table would.
struct Crowd {
    // Zones and centres run in creation order and match entry by entry. The pointers do not own
    // anything: the zones belong to the world, so a Crowd must not outlive it.
    std::vector<CountingZone*> zones;
    // Indexed by object index, with null in the slots of objects that have no zone, such as the
    // floor.
    std::vector<CountingZone*> byObjectIndex;
    std::vector<rf::Vec3> centres;
};

Crowd buildCrowd(rf::World& world, rf::Vec3 origin) {
    rf::Object& floor = world.createObject("Floor");
    floor.setPosition({0, -0.5f, 0});
    floor.add<rf::BoxCollider>().size = {200, 1, 200};
    Crowd crowd;
    for (int i = 0; i < kZones; ++i) {
        rf::Object& o = world.createObject("Zone");
        o.setLayer(rf::kCharacterLayer);
        // Columns come from the remainder and rows from the quotient: zone 199 is in column 3, row
        // 14, at 8.4 and 39.2 from the origin. 200 zones fill 14 rows and put 4 in a fifteenth.
        // The 0.9 is half the capsule height set below, so change the two together.
        const rf::Vec3 at{origin.x + kZoneSpacing * static_cast<float>(i % 14), origin.y + 0.9f,
                          origin.z + kZoneSpacing * static_cast<float>(i / 14)};
        o.setPosition(at);
        auto& capsule = o.add<rf::CapsuleCollider>();
        capsule.radius = 0.35f;
        capsule.height = 1.8f;
        crowd.zones.push_back(&o.add<CountingZone>());
        crowd.centres.push_back(at);
        const size_t index = o.id().index;
        // Object indices need not be contiguous, so the table grows to fit each one: with 3 slots
        // and index 5 it becomes 6 long, and slots 3 and 4 stay null.
        if (crowd.byObjectIndex.size() <= index) crowd.byObjectIndex.resize(index + 1, nullptr);
        crowd.byObjectIndex[index] = crowd.zones.back();
    }
    // Callers query the physics world before running any frame, and the explosion case never runs
    // one, so the new positions have to reach the colliders here.
    world.service<rf::PhysicsWorld>().syncTransforms();
    return crowd;
}

// Relies on the physics layer keeping the object index in Bullet's second user index. Bullet's
// default there is -1, which becomes a huge size_t, fails the bounds check and yields null like
// any object without a zone.
CountingZone* zoneOf(const Crowd& crowd, const btCollisionObject* object) {
    const auto index = static_cast<size_t>(object->getUserIndex2());
    return index < crowd.byObjectIndex.size() ? crowd.byObjectIndex[index] : nullptr;
}

// Collects what a sphere touches, as a raw caller would: one entry per object.
struct SphereContacts : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    std::vector<const btCollisionObject*>* found = nullptr;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet may report the probe as either of the pair, so the other object is picked by
        // comparing pointers.
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        found->push_back(other);
        return 0;
    }
};

// The probe is never added to the world; contactTest only checks it against what is there.
// Clearing the caller's vector keeps its capacity, so repeated overlaps seldom allocate.
void sphereOverlap(btCollisionWorld& bullet, btCollisionObject& probe, rf::Vec3 centre,
                   std::vector<const btCollisionObject*>& found) {
    found.clear();
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(centre)));
    SphereContacts contacts;
    contacts.probe = &probe;
    contacts.found = &found;
    bullet.contactTest(&probe, contacts);
    // The callback runs once per contact point, so an object touching at several points is listed
    // several times. Sorting by address puts the repeats side by side for unique; without this a
    // zone would be alerted or hit more than once.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

// --- hitscan_frame: 64 shots into a crowd, each impact alerting the zones around it ---------

void hitscanFrame(benchmark::State& state) {
    BenchWorld world(shooterTypes());
    const Crowd crowd = buildCrowd(*world, {-18, 0, 10});
    rf::PhysicsWorld& physics = world->service<rf::PhysicsWorld>();
    btCollisionWorld& bullet = physics.bulletWorld();

    // Aimed at the zones' middles from a shooter in front of the crowd, a few high to miss.
    std::mt19937 rng(kSeed);
    const rf::Vec3 eye{0, 1.6f, -10};
    std::vector<rf::ShotSetup> shots(kShots);
    for (rf::ShotSetup& s : shots) {
        rf::Vec3 target = crowd.centres[rng() % crowd.centres.size()];
        // Centres are at 0.9, so aim heights run from 0.3 up to 2.3. The fixed seed makes the
        // shots repeat from run to run, and a nearer capsule may stop a shot before its target.
        target.y += std::uniform_real_distribution<float>(-0.6f, 1.4f)(rng);
        s.origin = eye;
        s.direction = rf::normalize(target - eye);
        s.range = 200.0f;
        s.damage = 20.0f;
        s.alertRadius = kAlertRadius;
    }

    // Bullet keeps only a pointer to the shape, so it is declared before the probe and destroyed
    // after it.
    btSphereShape alertShape(kAlertRadius);
    btCollisionObject probe;
    probe.setCollisionShape(&alertShape);
    std::vector<const btCollisionObject*> found;
    found.reserve(kZones);
    int32_t oursAlerts = 0;
    int32_t rawAlerts = 0;
    Problem problem;
    auto alertsSoFar = [&] {
        int32_t n = 0;
        for (const CountingZone* z : crowd.zones) n += z->alerts;
        return n;
    };
    runPaired(
        state, kShotWarmup,
        [&] {
            const int32_t before = alertsSoFar();
            const double s = secondsOf([&] {
                for (const rf::ShotSetup& shot : shots) rf::fireShot(*world, shot);
            });
            // Overwritten by every sample, so the check at the end compares the last sample of
            // each side.
            oursAlerts = alertsSoFar() - before;
            world->runFrame(kFrameSeconds);  // the effects of the shots play out, untimed
            return s;
        },
        [&] {
            const int32_t before = alertsSoFar();
            const double s = secondsOf([&] {
                for (const rf::ShotSetup& shot : shots) {
                    const btVector3 from = toBullet(shot.origin);
                    // Bullet takes an end point, not a direction and a length; the direction is
                    // normalized, so the ray is exactly the shot's range long.
                    const btVector3 to = toBullet(shot.origin + shot.direction * shot.range);
                    btCollisionWorld::ClosestRayResultCallback hit(from, to);
                    bullet.rayTest(from, to, hit);
                    if (!hit.hasHit()) continue;
                    if (CountingZone* z = zoneOf(crowd, hit.m_collisionObject))
                        z->receiveHit(shot.damage, shot.direction);
                    // Runs for a hit on the floor too, where zoneOf gave null. The struck zone is
                    // not left out of the alerts. With a radius of 10 and a spacing of 2.8, the
                    // sphere reaches three zones away along a row (8.4) but not four (11.2).
                    sphereOverlap(bullet, probe,
                                  rf::Vec3{hit.m_hitPointWorld.x(), hit.m_hitPointWorld.y(),
                                           hit.m_hitPointWorld.z()},
                                  found);
                    for (const btCollisionObject* o : found)
                        if (CountingZone* z = zoneOf(crowd, o)) z->receiveAlert();
                }
            });
            rawAlerts = alertsSoFar() - before;
            return s;
        });
    // Both sides must have done the same work for the ratio to mean anything.
    if (oursAlerts != rawAlerts)
        problem.note("the shots disagree: " + std::to_string(oursAlerts) + " alerts against " +
                     std::to_string(rawAlerts));
    state.counters["alerts_per_frame"] = oursAlerts;
    problem.report(state);
}

// --- explosion: one blast over 200 characters ---------------------------------------------

constexpr float kBlastRadius = 30.0f;
constexpr float kBlastDamage = 200.0f;
constexpr int kBlastWarmup = 20;
constexpr int kBlastSamples = 300;

void explosion(benchmark::State& state) {
    BenchWorld world(shooterTypes());
    const Crowd crowd = buildCrowd(*world, {-18, 0, -20});
    btCollisionWorld& bullet = world->service<rf::PhysicsWorld>().bulletWorld();
    const rf::Vec3 centre{0, 0.5f, 0};

    rf::BlastSetup blast;
    blast.center = centre;
    blast.radius = kBlastRadius;
    blast.damage = kBlastDamage;
    // The raw side has no cover test: the figure is the blast's own work around the overlap.
    blast.checkObstruction = false;

    btSphereShape blastShape(kBlastRadius);
    btCollisionObject probe;
    probe.setCollisionShape(&blastShape);
    std::vector<const btCollisionObject*> found;
    found.reserve(kZones + 1);
    Problem problem;
    auto hitsSoFar = [&] {
        int32_t n = 0;
        for (const CountingZone* z : crowd.zones) n += z->hits;
        return n;
    };
    int32_t oursHits = 0;
    int32_t rawHits = 0;
    runPaired(
        state, kBlastWarmup,
        [&] {
            const int32_t before = hitsSoFar();
            const double s = secondsOf([&] { rf::applyBlast(*world, blast); });
            oursHits = hitsSoFar() - before;
            return s;
        },
        [&] {
            const int32_t before = hitsSoFar();
            const double s = secondsOf([&] {
                sphereOverlap(bullet, probe, centre, found);
                for (const btCollisionObject* o : found) {
                    CountingZone* z = zoneOf(crowd, o);
                    if (!z) continue;
                    const rf::Vec3 at = z->object().position();
                    const float distance = rf::length(at - centre);
                    const float amount =
                        kBlastDamage * std::clamp(1.0f - distance / kBlastRadius, 0.0f, 1.0f);
                    if (amount <= 0.0f) continue;
                    z->receiveHit(amount,
                                  distance > 0.0f ? (at - centre) * (1.0f / distance) : rf::Vec3{});
                }
            });
            rawHits = hitsSoFar() - before;
            return s;
        });
    if (oursHits != rawHits)
        problem.note("the blasts disagree: " + std::to_string(oursHits) + " hits against " +
                     std::to_string(rawHits));
    state.counters["zones_hit"] = oursHits;
    problem.report(state);
}

// The variable exists for its initializer, which registers both cases during static
// initialization.
[[maybe_unused]] const bool kRegistered = [] {
    add("hitscan_frame", hitscanFrame, kShotSamples);
    add("explosion", explosion, kBlastSamples);
    return true;
}();

}  // namespace
