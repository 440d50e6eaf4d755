// The world services (physics and navigation) next to the library calls they wrap, on the same
// worlds, and the physics and navigation workloads other engines are measured on. The baselines
// are given everything the service gives the library (the same Bullet settings, the same crowd
// parameters and paths), so a ratio shows only what the layer adds around the call.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/navigation/DetourHandles.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using ridgefire_bench::add;
using ridgefire_bench::BenchWorld;
using ridgefire_bench::kFrameSeconds;
using ridgefire_bench::kSeed;
using ridgefire_bench::Problem;
using ridgefire_bench::quietLog;
using ridgefire_bench::runPaired;
using ridgefire_bench::runSamples;
using ridgefire_bench::secondsOf;

constexpr float kPhysicsStep = 1.0f / 60.0f;

const rf::TypeRegistry& serviceTypes() {
    static const std::unique_ptr<rf::TypeRegistry> types = [] {
        auto r = std::make_unique<rf::TypeRegistry>();
        rf::registerPhysicsTypes(*r);
        rf::registerNavigationTypes(*r);
        return r;
    }();
    return *types;
}

float uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// Uniform over all orientations.
rf::Quat randomRotation(std::mt19937& rng) {
    const float u = uniform(rng, 0.0f, 1.0f);
    const float a = uniform(rng, 0.0f, 2.0f * rf::kPi);
    const float b = uniform(rng, 0.0f, 2.0f * rf::kPi);
    const float s = std::sqrt(1.0f - u);
    const float t = std::sqrt(u);
    return {s * std::sin(a), s * std::cos(a), t * std::sin(b), t * std::cos(b)};
}

// The first warning or error a service logged; empty when it had nothing to say.
std::string firstComplaint(const rf::Log& log) {
    for (const rf::Log::Line& line : log.lines()) {
        if (line.level >= rf::LogLevel::Warning) return line.text;
    }
    return {};
}

btVector3 toBullet(rf::Vec3 v) {
    return {v.x, v.y, v.z};
}

rf::BoxCollider& addBox(rf::World& world, rf::Vec3 center, float side, rf::Quat rotation = {}) {
    rf::Object& o = world.createObject("Box");
    o.setPosition(center);
    o.setRotation(rotation);
    auto& box = o.add<rf::BoxCollider>();
    box.size = {side, side, side};
    return box;
}

// --- ray casts: 100,000 nearest-hit queries against Bullet's closest-hit callback -------------

constexpr int kRayBoxes = 2'000;
constexpr int kRays = 100'000;
constexpr int kRayWarmup = 1;
constexpr int kRaySamples = 15;

struct Ray {
    rf::Vec3 origin;
    rf::Vec3 direction;  // to the end point
    float length = 0.0f;
    btVector3 from;
    btVector3 to;
};

// The cubes and the rays run through the same volume: x and z in [-100, 100], y in [0, 10].
rf::Vec3 inRayVolume(std::mt19937& rng) {
    return {uniform(rng, -100.0f, 100.0f), uniform(rng, 0.0f, 10.0f),
            uniform(rng, -100.0f, 100.0f)};
}

// The baseline of both ray benchmarks: the same rays one by one through Bullet's own world and
// closest-hit callback.
double castThroughBullet(btCollisionWorld& bullet, const std::vector<Ray>& rays, int& hits,
                         double& checksum) {
    hits = 0;
    return secondsOf([&] {
        for (const Ray& r : rays) {
            btCollisionWorld::ClosestRayResultCallback hit(r.from, r.to);
            bullet.rayTest(r.from, r.to, hit);
            if (hit.hasHit()) {
                ++hits;
                checksum += hit.m_closestHitFraction;
            }
        }
    });
}

void raycast(benchmark::State& state) {
    BenchWorld world(serviceTypes());
    std::mt19937 rng(kSeed);
    for (int i = 0; i < kRayBoxes; ++i) addBox(*world, inRayVolume(rng), 2.0f);
    std::vector<Ray> rays(kRays);
    for (Ray& r : rays) {
        const rf::Vec3 from = inRayVolume(rng);
        const rf::Vec3 to = inRayVolume(rng);
        r = {from, to - from, rf::length(to - from), toBullet(from), toBullet(to)};
    }
    rf::PhysicsWorld& physics = world->service<rf::PhysicsWorld>();
    physics.syncTransforms();  // every cube in Bullet before the first cast
    btCollisionWorld& bullet = physics.bulletWorld();

    int oursHits = 0;
    int bulletHits = 0;
    double checksum = 0.0;
    runPaired(
        state, kRayWarmup,
        [&] {
            oursHits = 0;
            return secondsOf([&] {
                for (const Ray& r : rays) {
                    if (std::optional<rf::RaycastHit> hit =
                            physics.raycast(r.origin, r.direction, r.length)) {
                        ++oursHits;
                        checksum += hit->distance;
                    }
                }
            });
        },
        [&] { return castThroughBullet(bullet, rays, bulletHits, checksum); });
    benchmark::DoNotOptimize(checksum);
    state.counters["hit_percent"] = 100.0 * oursHits / kRays;
    // The two can part only on rays that graze an edge.
    if (std::abs(oursHits - bulletHits) > kRays / 1000) {
        state.SkipWithError(("the casts disagree: " + std::to_string(oursHits) + " hits against " +
                             std::to_string(bulletHits))
                                .c_str());
    }
}

// --- ray casts in a batch: the same 100,000 rays at once against Bullet's one by one -------------

// The batch is shared out over the machine's cores while the raw casts run on one: the figure
// says what a frame gains by casting its rays together, so the baseline is what it would do
// without the batch.
void raycastBatch(benchmark::State& state) {
    BenchWorld world(serviceTypes());
    std::mt19937 rng(kSeed);
    for (int i = 0; i < kRayBoxes; ++i) addBox(*world, inRayVolume(rng), 2.0f);
    std::vector<rf::RayQuery> queries(kRays);
    std::vector<Ray> rays(kRays);
    for (int i = 0; i < kRays; ++i) {
        const rf::Vec3 from = inRayVolume(rng);
        const rf::Vec3 to = inRayVolume(rng);
        rays[i] = {from, to - from, rf::length(to - from), toBullet(from), toBullet(to)};
        queries[i] = {from, to - from, rays[i].length};
    }
    rf::PhysicsWorld& physics = world->service<rf::PhysicsWorld>();
    physics.syncTransforms();
    btCollisionWorld& bullet = physics.bulletWorld();
    std::vector<std::optional<rf::RaycastHit>> hits(kRays);

    int oursHits = 0;
    int bulletHits = 0;
    double checksum = 0.0;
    runPaired(
        state, kRayWarmup,
        [&] {
            const double seconds = secondsOf([&] { physics.raycastBatch(queries, hits); });
            oursHits = 0;
            for (const auto& hit : hits) {
                if (!hit) continue;
                ++oursHits;
                checksum += hit->distance;
            }
            return seconds;
        },
        [&] { return castThroughBullet(bullet, rays, bulletHits, checksum); });
    benchmark::DoNotOptimize(checksum);
    state.counters["hit_percent"] = 100.0 * oursHits / kRays;
    state.counters["cores"] = std::thread::hardware_concurrency();
    state.counters["lanes"] = static_cast<double>(physics.queryLanes());
    if (std::abs(oursHits - bulletHits) > kRays / 1000) {
        state.SkipWithError(("the casts disagree: " + std::to_string(oursHits) + " hits against " +
                             std::to_string(bulletHits))
                                .c_str());
    }
}

// --- physics step: 500 falling cubes on 2,000 static ones, against stepSimulation ---------------

constexpr int kFloorColumns = 50;
constexpr int kFloorRows = 40;
constexpr int kStackSide = 10;
constexpr int kStackLayers = 5;
constexpr float kStackSpacing = 1.5f;
constexpr float kStackBottom = 5.0f;
constexpr int kStepSamples = 300;

struct Pose {
    rf::Vec3 position;
    rf::Quat rotation;
};

// 2 m cubes side by side, their tops at y = 0.
std::vector<rf::Vec3> floorCubes() {
    std::vector<rf::Vec3> centres;
    for (int x = 0; x < kFloorColumns; ++x) {
        for (int z = 0; z < kFloorRows; ++z) {
            centres.push_back({2.0f * static_cast<float>(x) - (kFloorColumns - 1), -1.0f,
                               2.0f * static_cast<float>(z) - (kFloorRows - 1)});
        }
    }
    return centres;
}

// 1 m cubes in a lattice over the middle of the floor, each turned at random.
std::vector<Pose> fallingCubes() {
    std::mt19937 rng(kSeed);
    std::vector<Pose> poses;
    const float offset = 0.5f * kStackSpacing * (kStackSide - 1);
    for (int y = 0; y < kStackLayers; ++y) {
        for (int x = 0; x < kStackSide; ++x) {
            for (int z = 0; z < kStackSide; ++z) {
                const rf::Vec3 at{kStackSpacing * static_cast<float>(x) - offset,
                                  kStackBottom + kStackSpacing * static_cast<float>(y),
                                  kStackSpacing * static_cast<float>(z) - offset};
                poses.push_back({at, randomRotation(rng)});
            }
        }
    }
    return poses;
}

// Bullet's per-step velocity scaling for a drag per second, as the physics service derives it.
float dampingPerStep(float drag, float step) {
    return static_cast<float>(1.0 - std::pow(1.0 + static_cast<double>(drag) * step, -1.0 / step));
}

// The same scene built straight on Bullet, configured as the physics service configures it:
// statics asleep and left out of the bounds update, cubes that never sleep, the same
// continuous-collision thresholds and the same angular damping.
class RawBulletScene {
public:
    RawBulletScene(const std::vector<rf::Vec3>& statics, const std::vector<Pose>& dynamics,
                   float angularDrag)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        for (rf::Vec3 c : statics) addStatic(c);
        const float angularDamping = dampingPerStep(angularDrag, kPhysicsStep);
        for (const Pose& p : dynamics) addDynamic(p, angularDamping);
    }
    ~RawBulletScene() {
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }
    RawBulletScene(const RawBulletScene&) = delete;
    RawBulletScene& operator=(const RawBulletScene&) = delete;

    void step() { world_.stepSimulation(kPhysicsStep, 0); }
    int manifolds() const { return world_.getDispatcher()->getNumManifolds(); }

private:
    btBoxShape& newBox(float half) {
        auto box = std::make_unique<btBoxShape>(btVector3(half, half, half));
        btBoxShape& made = *box;
        shapes_.push_back(std::move(box));
        return made;
    }
    void addStatic(rf::Vec3 centre) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&newBox(1.0f));
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(centre)));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        object->setActivationState(ISLAND_SLEEPING);
        objects_.push_back(std::move(object));
    }
    void addDynamic(const Pose& p, float angularDamping) {
        btBoxShape& box = newBox(0.5f);
        btVector3 inertia(0, 0, 0);
        box.calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &box, inertia);
        const rf::Quat q = p.rotation;
        info.m_startWorldTransform =
            btTransform(btQuaternion(q.x, q.y, q.z, q.w), toBullet(p.position));
        auto body = std::make_unique<btRigidBody>(info);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setDamping(0.0f, angularDamping);
        body->setCcdMotionThreshold(0.5f);
        body->setCcdSweptSphereRadius(0.2f);
        world_.addRigidBody(body.get());
        objects_.push_back(std::move(body));
    }

    // Declared in the order Bullet needs them built; torn down in reverse.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

// Ours is a whole frame that owes exactly one fixed step and has nothing else to do. Timing
// starts with the bodies in Bullet, as the workload counts from the moment they exist.
void physicsStep(benchmark::State& state) {
    const std::vector<rf::Vec3> statics = floorCubes();
    const std::vector<Pose> dynamics = fallingCubes();
    BenchWorld world(serviceTypes());
    world->time().setFixedDeltaTime(kPhysicsStep);
    for (rf::Vec3 c : statics) addBox(*world, c, 2.0f);
    float angularDrag = 0.0f;
    for (const Pose& p : dynamics) {
        auto& body = addBox(*world, p.position, 1.0f, p.rotation).object().add<rf::Rigidbody>();
        body.mass = 1.0f;
        angularDrag = body.angularDrag;  // left at the default
    }
    rf::PhysicsWorld& physics = world->service<rf::PhysicsWorld>();
    physics.syncTransforms();
    RawBulletScene raw(statics, dynamics, angularDrag);

    const double frame = world->time().fixedDeltaTime();
    runPaired(
        state, 0, [&] { return secondsOf([&] { world->runFrame(frame); }); },
        [&] { return secondsOf([&] { raw.step(); }); });
    state.counters["manifolds"] = physics.bulletWorld().getDispatcher()->getNumManifolds();
    state.counters["baseline_manifolds"] = raw.manifolds();
    const double steps = world->time().fixedTime() / frame;
    if (std::lround(steps) != static_cast<long>(state.iterations())) {
        state.SkipWithError("a frame did not run exactly one fixed step");
    } else if (const std::string complaint = firstComplaint(world.log()); !complaint.empty()) {
        state.SkipWithError(complaint.c_str());
    }
}

// --- navigation: a 200 x 200 m level with 400 boxes -------------------------------------------

constexpr float kLevelHalf = 100.0f;
constexpr float kPlacementHalf = 95.0f;
constexpr int kObstacles = 400;
constexpr int kBakeWarmup = 1;
constexpr int kBakeSamples = 9;

// Baked meshes are cached between runs; a cached load is not a bake.
bool navCacheOff() {
    setenv("RIDGEFIRE_NO_NAV_CACHE", "1", 1);
    return rf::navMeshCacheDir().empty();
}

rf::NavMeshSettings navBakeSettings() {
    rf::NavMeshSettings s;  // the defaults are the goal's level, bar these
    s.agentRadius = 0.6f;
    s.agentClimb = 0.9f;
    // The peer workload is one tile, partitioned by watershed regions.
    s.tileSize = 0.0f;
    s.partition = rf::NavPartition::Watershed;
    return s;
}

void buildNavLevel(rf::World& world) {
    rf::Object& ground = world.createObject("Ground");
    auto& plane = ground.add<rf::MeshCollider>();
    const float h = kLevelHalf;
    plane.vertices = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    plane.indices = {0, 1, 2, 0, 2, 3};
    plane.walkable = true;
    std::mt19937 rng(kSeed);
    for (int i = 0; i < kObstacles; ++i) {
        const float x = uniform(rng, -kPlacementHalf, kPlacementHalf);
        const float z = uniform(rng, -kPlacementHalf, kPlacementHalf);
        addBox(world, {x, 1.0f, z}, 2.0f);
    }
}

void apply(const rf::NavMeshSettings& s, rf::NavMesh& mesh) {
    mesh.agentRadius = s.agentRadius;
    mesh.agentHeight = s.agentHeight;
    mesh.agentClimb = s.agentClimb;
    mesh.agentMaxSlope = s.agentMaxSlope;
    mesh.cellSize = s.cellSize;
    mesh.cellHeight = s.cellHeight;
    mesh.regionMinSize = s.regionMinSize;
    mesh.regionMergeSize = s.regionMergeSize;
    mesh.edgeMaxLength = s.edgeMaxLength;
    mesh.edgeMaxError = s.edgeMaxError;
    mesh.vertsPerPoly = s.vertsPerPoly;
    mesh.detailSampleDistance = s.detailSampleDistance;
    mesh.detailSampleMaxError = s.detailSampleMaxError;
    mesh.partition = s.partition;
    mesh.tileSize = s.tileSize;
}

// The mesh bakes as its object becomes active, with its settings already in place.
rf::NavMesh& addNavMesh(rf::World& world, const rf::NavMeshSettings& settings) {
    rf::Object& o = world.createObject("Navigation");
    o.setActive(false);
    auto& mesh = o.add<rf::NavMesh>();
    apply(settings, mesh);
    o.setActive(true);
    return mesh;
}

std::string bakeProblem(const rf::NavMesh& mesh) {
    const rf::NavMeshBakeReport& r = mesh.lastBake();
    if (!r.ok) return "the bake failed: " + r.error;
    if (r.fromCache) return "the mesh came from the cache";
    return {};
}

// Every bake after the first, through the component: gather the colliders, Recast, Detour, and
// the navigation world moving over to the new mesh.
void timeBakes(benchmark::State& state, const rf::NavMeshSettings& settings) {
    if (!navCacheOff()) {
        state.SkipWithError("cannot switch the navigation cache off");
        return;
    }
    BenchWorld world(serviceTypes());
    buildNavLevel(*world);
    rf::NavMesh& mesh = addNavMesh(*world, settings);
    Problem problem;
    problem.note(bakeProblem(mesh));
    runSamples(state, kBakeWarmup, [&] {
        const double s = secondsOf([&] { mesh.bake(); });
        problem.note(bakeProblem(mesh));
        return s;
    });
    state.counters["polygons"] = mesh.lastBake().polygons;
    problem.report(state);
}

void navmeshBake(benchmark::State& state) {
    timeBakes(state, rf::NavMeshSettings{});
}

void navBake(benchmark::State& state) {
    timeBakes(state, navBakeSettings());
}

// A baked workload level; null (with the case skipped) when it cannot be made.
rf::NavigationWorld* bakedLevel(benchmark::State& state, BenchWorld& world) {
    if (!navCacheOff()) {
        state.SkipWithError("cannot switch the navigation cache off");
        return nullptr;
    }
    buildNavLevel(*world);
    const rf::NavMesh& mesh = addNavMesh(*world, navBakeSettings());
    const std::string problem = bakeProblem(mesh);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return nullptr;
    }
    return &world->service<rf::NavigationWorld>();
}

rf::Vec3 onLevel(std::mt19937& rng) {
    return {uniform(rng, -kPlacementHalf, kPlacementHalf), 0.0f,
            uniform(rng, -kPlacementHalf, kPlacementHalf)};
}

// --- path queries: 200 per frame, new ends every frame ----------------------------------------

constexpr int kPathQueries = 200;
constexpr int kPathWarmup = 5;
constexpr int kPathSamples = 30;

void navPath200(benchmark::State& state) {
    BenchWorld world(serviceTypes());
    rf::NavigationWorld* nav = bakedLevel(state, world);
    if (!nav) return;
    std::mt19937 rng(kSeed);
    std::vector<rf::Vec3> ends(2 * kPathQueries);
    int64_t found = 0;
    int64_t asked = 0;
    runSamples(state, kPathWarmup, [&] {
        for (rf::Vec3& p : ends) p = onLevel(rng);
        return secondsOf([&] {
            for (size_t i = 0; i < ends.size(); i += 2) {
                found += nav->calculatePath(ends[i], ends[i + 1]).empty() ? 0 : 1;
            }
            asked += kPathQueries;
        });
    });
    state.counters["found_percent"] =
        100.0 * static_cast<double>(found) / static_cast<double>(asked);
    if (found == 0) state.SkipWithError("no query found a path");
}

// --- crowd: one frame of 200 agents, against dtCrowd::update -----------------------------------

constexpr int kAgents = 200;
constexpr int kCrowdWarmup = 10;
constexpr int kCrowdSamples = 200;

// Spread over the level, each with a whole path to a random point.
bool addAgents(rf::World& world, rf::NavigationWorld& nav, std::mt19937& rng) {
    constexpr int kTries = 100 * kAgents;
    int added = 0;
    for (int tries = 0; added < kAgents && tries < kTries; ++tries) {
        const rf::NavSample start = nav.samplePosition(onLevel(rng), 1.0f);
        if (!start.found) continue;
        rf::Object& o = world.createObject("Agent");
        o.setPosition(start.point);
        auto& agent = o.add<rf::NavMeshAgent>();
        bool going = false;
        for (int t = 0; t < 20 && !going; ++t) {
            going = agent.setDestination(onLevel(rng)) && !agent.isPathPartial();
        }
        if (!going) {
            world.destroy(o);
            continue;
        }
        ++added;
    }
    return added == kAgents;
}

// A second crowd over the same mesh holding the same agents in the same state: position,
// parameters, path, target and avoidance settings.
rf::CrowdPtr copyCrowd(dtCrowd& ours, const rf::NavigationWorld& nav, float maxRadius) {
    rf::CrowdPtr copy(dtAllocCrowd());
    if (!copy || !copy->init(nav.crowdCapacity(), maxRadius, nav.navMesh())) return {};
    copy->setObstacleAvoidanceParams(0, ours.getObstacleAvoidanceParams(0));
    for (int i = 0; i < ours.getAgentCount(); ++i) {
        const dtCrowdAgent* from = ours.getAgent(i);
        if (!from->active) continue;
        dtCrowdAgentParams params = from->params;
        params.userData = nullptr;
        const int index = copy->addAgent(from->npos, &params);
        if (index < 0) return {};
        dtCrowdAgent* to = copy->getEditableAgent(index);
        to->corridor.setCorridor(from->corridor.getTarget(), from->corridor.getPath(),
                                 from->corridor.getPathCount());
        to->boundary.reset();
        to->partial = from->partial;
        to->targetRef = from->targetRef;
        dtVcopy(to->targetPos, from->targetPos);
        to->targetPathqRef = DT_PATHQ_INVALID;
        to->targetReplan = false;
        to->targetState = from->targetState;
    }
    return copy;
}

// How far apart the two crowds' agents have drifted, in metres (they are added in the same
// order, so agent i is the same agent in both).
float largestDrift(dtCrowd& a, dtCrowd& b) {
    float drift = 0.0f;
    int j = 0;
    for (int i = 0; i < a.getAgentCount(); ++i) {
        if (!a.getAgent(i)->active) continue;
        while (j < b.getAgentCount() && !b.getAgent(j)->active) ++j;
        if (j == b.getAgentCount()) return std::numeric_limits<float>::infinity();
        drift = std::max(drift, dtVdist(a.getAgent(i)->npos, b.getAgent(j)->npos));
        ++j;
    }
    return drift;
}

// Ours is the world's frame: the level's colliders are gone once baked and nothing but the
// agents is left, so the frame is the navigation update (the agents read their objects, the
// crowd moves, the objects are written back).
void crowdUpdate(benchmark::State& state) {
    BenchWorld world(serviceTypes());
    rf::NavigationWorld* nav = bakedLevel(state, world);
    if (!nav) return;
    world->forEachObject(
        [&](rf::Object& o) {
            if (!o.get<rf::NavMesh>()) world->destroy(o);
        },
        true);
    // No fixed steps either: the physics service stays, with nothing left to simulate.
    world->time().setFixedDeltaTime(1e9f);
    world->runFrame(0.0);
    std::mt19937 rng(kSeed);
    if (!addAgents(*world, *nav, rng)) {
        state.SkipWithError("cannot place the agents");
        return;
    }
    world->runFrame(0.0);  // the agents that found no destination go
    rf::CrowdPtr raw = copyCrowd(nav->crowd(), *nav, navBakeSettings().agentRadius);
    if (!raw) {
        state.SkipWithError("cannot copy the crowd");
        return;
    }
    const float dt = static_cast<float>(kFrameSeconds);
    runPaired(
        state, kCrowdWarmup, [&] { return secondsOf([&] { world->runFrame(kFrameSeconds); }); },
        [&] { return secondsOf([&] { raw->update(dt, nullptr); }); });
    state.counters["drift_m"] = largestDrift(nav->crowd(), *raw);
    if (const std::string complaint = firstComplaint(world.log()); !complaint.empty()) {
        state.SkipWithError(complaint.c_str());
    }
}

[[maybe_unused]] const bool kRegistered = [] {
    add("raycast", raycast, kRaySamples);
    add("raycast_batch", raycastBatch, kRaySamples);
    add("physics_step", physicsStep, kStepSamples);
    add("navmesh_bake", navmeshBake, kBakeSamples);
    add("nav_bake", navBake, kBakeSamples);
    add("nav_path_200", navPath200, kPathSamples);
    add("crowd_update", crowdUpdate, kCrowdSamples);
    return true;
}();

}  // namespace
