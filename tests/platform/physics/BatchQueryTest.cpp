// Ray casts in batches: each ray of a batch finds exactly what a single raycast() finds, on one
// thread or several, and the batch sees the world as single casts do.
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace rf::testing {
namespace {

// Every field alike, to the bit: a batch is not an approximation of single casts.
void expectSameHit(const std::optional<RaycastHit>& batch, const std::optional<RaycastHit>& one) {
    ASSERT_EQ(batch.has_value(), one.has_value());
    if (!one) return;
    EXPECT_EQ(batch->collider, one->collider);
    EXPECT_EQ(batch->object, one->object);
    EXPECT_EQ(batch->distance, one->distance);
    EXPECT_EQ(batch->point, one->point);
    EXPECT_EQ(batch->normal, one->normal);
}

std::vector<std::optional<RaycastHit>> castEach(PhysicsWorld& physics,
                                                const std::vector<RayQuery>& rays) {
    std::vector<std::optional<RaycastHit>> hits;
    for (const RayQuery& r : rays) {
        hits.push_back(
            physics.raycast(r.origin, r.direction, r.maxDistance, r.layerMask, r.triggers));
    }
    return hits;
}

std::vector<std::optional<RaycastHit>> castBatch(PhysicsWorld& physics,
                                                 const std::vector<RayQuery>& rays) {
    std::vector<std::optional<RaycastHit>> hits(rays.size());
    physics.raycastBatch(rays, hits);
    return hits;
}

// One of each kind of thing a ray can meet, static and moving.
class BatchScene : public PhysicsFixture {
protected:
    void build() {
        box("Wall", {5, 0, 0}, {1, 4, 4});
        box("Turned", {0, 0, 6}, {1, 1, 3}).object().setLocalEulerAngles({0, 45, 0});
        sphere("Ball", {0, 0, -6}, 1.0f);
        auto& capsule = make("Post", {-5, 0, 0}).add<CapsuleCollider>();
        capsule.height = 4.0f;
        auto& mesh = make("Ramp", {0, -3, 0}).add<MeshCollider>();
        mesh.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
        mesh.indices = {0, 2, 1, 0, 3, 2};
        box("Zone", {0, 3, 0}, {2, 1, 2}).isTrigger = true;
        box("Layered", {0, 0, 12}, {2, 2, 1}).object().setLayer(5);
        // A moving box whose face lies in the same plane as a static one's: the first of the
        // two met decides which hit a ray keeps.
        box("StillTwin", {10, 0, 0}, {1, 1, 1});
        auto& movingTwin = box("MovingTwin", {10, 0, 0}, {1, 1, 1});
        dynamicBody(movingTwin).isKinematic = true;
        auto& crate = box("Crate", {-10, 0, 0}, {1, 1, 1});
        dynamicBody(crate).useGravity = false;
        step();  // the moving ones into their tree
    }
};

struct RayCase {
    const char* name;
    RayQuery ray;
    const char* expected;  // the object the nearest hit is on, "" for none
    friend std::ostream& operator<<(std::ostream& os, const RayCase& c) { return os << c.name; }
};

constexpr float kInfinite = std::numeric_limits<float>::infinity();
constexpr uint32_t kLayer5 = 1u << 5;

const RayCase kRayCases[] = {
    {"StaticBox", {{0, 0, 0}, {1, 0, 0}, 20.0f}, "Wall"},
    {"LongDirectionIsScaled", {{0, 0, 0}, {7, 0, 0}, 20.0f}, "Wall"},
    {"ShortOfTheWall", {{0, 0, 0}, {1, 0, 0}, 4.4f}, ""},
    {"TurnedBox", {{0, 0, 0}, {0, 0, 1}, 20.0f}, "Turned"},
    {"Sphere", {{0, 0, 0}, {0, 0, -1}, 20.0f}, "Ball"},
    {"Capsule", {{0, 0.5f, 0}, {-1, 0, 0}, 20.0f}, "Post"},
    {"MeshFromAbove", {{0.5f, -1, 0.5f}, {0, -1, 0}, 20.0f}, "Ramp"},
    {"TriggerSkipped", {{0, 0, 0}, {0, 1, 0}, 20.0f}, ""},
    {"TriggerAskedFor", {{0, 0, 0}, {0, 1, 0}, 20.0f, kAllLayers, QueryTriggers::Collide}, "Zone"},
    {"MaskLeavesTheLayerOut", {{0, 0, 9}, {0, 0, 1}, 20.0f, ~kLayer5}, ""},
    {"MaskOfTheLayer", {{0, 0, 0}, {0, 0, 1}, 20.0f, kLayer5}, "Layered"},
    {"StartsInsideTheWall", {{5, 0, 0}, {-1, 0, 0}, 20.0f}, "Post"},
    {"TwinFaces", {{7, 0.1f, 0.1f}, {1, 0, 0}, 20.0f}, "MovingTwin"},
    {"DynamicBody", {{-7, 0, 0}, {-1, 0, 0}, 20.0f}, "Crate"},
    {"EndlessLength", {{0, 0, 0}, {1, 0, 0}, kInfinite}, "Wall"},
    {"NothingThatWay", {{0, 0, 0}, {1, 1, 1}, 20.0f}, ""},
    {"ZeroDirection", {{0, 0, 0}, {0, 0, 0}, 20.0f}, ""},
    {"ZeroLength", {{0, 0, 0}, {1, 0, 0}, 0.0f}, ""},
    {"NegativeLength", {{0, 0, 0}, {1, 0, 0}, -5.0f}, ""},
};

class BatchTable : public BatchScene, public ::testing::WithParamInterface<size_t> {};

// The table, over and over: a batch long enough to be shared out among the lanes.
constexpr size_t kTableRounds = 40;

TEST_P(BatchTable, EachRayFindsWhatASingleCastFinds) {
    build();
    physics().setQueryLanes(GetParam());
    std::vector<RayQuery> rays;
    for (size_t round = 0; round < kTableRounds; ++round) {
        for (const RayCase& c : kRayCases) rays.push_back(c.ray);
    }
    const auto one = castEach(physics(), rays);
    const auto batch = castBatch(physics(), rays);
    for (size_t i = 0; i < rays.size(); ++i) {
        const RayCase& c = kRayCases[i % std::size(kRayCases)];
        SCOPED_TRACE(c.name);
        const Object* struck = one[i] ? world->get(one[i]->object) : nullptr;
        ASSERT_EQ(struck ? struck->name() : "", c.expected);
        expectSameHit(batch[i], one[i]);
        if (::testing::Test::HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, BatchTable, ::testing::Values(1u, 4u),
                         [](const ::testing::TestParamInfo<size_t>& p) {
                             return std::to_string(p.param) + "Lanes";
                         });

// Enough rays for the workers to take part, through a cluttered field of static and moving
// boxes: the hits are the single casts' whatever the number of lanes.
TEST_F(BatchScene, AnyNumberOfLanesGivesTheSameHitsInTheSameOrder) {
    build();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-20.0f, 20.0f);
    std::uniform_real_distribution<float> up(-3.0f, 3.0f);
    for (int i = 0; i < 150; ++i) {
        auto& b = box("Clutter" + std::to_string(i), {across(rng), up(rng), across(rng)},
                      {1.5f, 1.5f, 1.5f});
        if (i % 5 == 0) dynamicBody(b).isKinematic = true;
    }
    step();
    std::vector<RayQuery> rays;
    for (int i = 0; i < 3000; ++i) {
        const Vec3 from{across(rng), up(rng), across(rng)};
        const Vec3 to{across(rng), up(rng), across(rng)};
        const uint32_t mask = i % 7 == 0 ? ~kLayer5 : kAllLayers;
        rays.push_back({from, to - from, length(to - from), mask, QueryTriggers::Ignore});
    }
    const auto one = castEach(physics(), rays);
    size_t hits = 0;
    for (const auto& h : one) hits += h ? 1 : 0;
    ASSERT_GT(hits, rays.size() / 4);
    ASSERT_LT(hits, rays.size());
    for (size_t lanes : {1u, 2u, 5u, 8u}) {
        SCOPED_TRACE(lanes);
        physics().setQueryLanes(lanes);
        const auto batch = castBatch(physics(), rays);
        for (size_t i = 0; i < rays.size(); ++i) {
            SCOPED_TRACE(i);
            expectSameHit(batch[i], one[i]);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// A ray from inside a body need not meet that body: every collider moving with the named
// object's Rigidbody, on it or below it, is left out; the rest of the world is not.
TEST_F(BatchScene, ARayCanLeaveOutTheCollidersRidingOnABody) {
    build();
    Object& rider = make("Rider", {2, 0, 0});
    dynamicBody(rider.add<SphereCollider>()).isKinematic = true;
    Object& arm = world->createObject("Arm", &rider);
    arm.setLocalPosition({0.8f, 0, 0});
    arm.add<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    step();
    struct Case {
        const char* name;
        ObjectId skip;
        const char* expected;
    };
    const Case cases[] = {{"NothingLeftOut", {}, "Rider"},
                          {"TheRidersBodyAndArm", rider.id(), "Wall"},
                          {"AnObjectWithoutABody", world->findByName("Wall")->id(), "Rider"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayQuery ray{{0, 0, 0}, {1, 0, 0}, 20.0f};
        ray.skipRidersOf = c.skip;
        std::optional<RaycastHit> hit;
        physics().raycastBatch({&ray, 1}, {&hit, 1});
        ASSERT_TRUE(hit);
        EXPECT_EQ(world->get(hit->object)->name(), c.expected);
    }
}

TEST_F(BatchScene, ABatchSeesCollidersAddedSinceTheStepAndNotOnesTakenAway) {
    build();
    const std::vector<RayQuery> rays = {{{0, 0, 0}, {1, 0, 0}, 20.0f},
                                        {{0, 0, 0}, {-1, 0, 0}, 6.0f}};
    ASSERT_TRUE(physics().raycast(rays[1].origin, rays[1].direction, rays[1].maxDistance));
    auto& nearer = box("Nearer", {2, 0, 0});
    world->findByName("Post")->setActive(false);
    const auto hits = castBatch(physics(), rays);
    ASSERT_TRUE(hits[0]);
    EXPECT_EQ(hits[0]->collider, nearer.id());
    EXPECT_FALSE(hits[1]) << "the capsule left with its object";
}

// The version lets a caller keep a batch's hits while nothing has changed: queries leave it be,
// anything that changes what they see moves it on.
TEST_F(BatchScene, TheQueryVersionMovesOnlyWhenWhatQueriesSeeMayHaveChanged) {
    build();
    struct Change {
        const char* name;
        std::function<void()> make;
        bool movesOn;
    };
    std::vector<RayQuery> rays = {{{0, 0, 0}, {1, 0, 0}, 20.0f}};
    std::vector<std::optional<RaycastHit>> hits(1);
    const Change changes[] = {
        {"Raycast",
         [&] {
             physics().raycast({0, 0, 0}, {1, 0, 0}, 20.0f);
         },
         false},
        {"Batch", [&] { physics().raycastBatch(rays, hits); }, false},
        {"OverlapSphere",
         [&] {
             physics().overlapSphere({0, 0, 0}, 3.0f);
         },
         false},
        {"MovingAnObjectAlone",
         [&] {
             world->findByName("Wall")->setPosition({6, 0, 0});
         },
         false},
        {"Sync", [&] { physics().syncTransforms(); }, true},
        {"AddingACollider",
         [&] {
             box("New", {0, 0, 3});
         },
         true},
        {"RemovingACollider", [&] { world->findByName("New")->setActive(false); }, true},
        {"Step", [&] { step(); }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const uint64_t before = physics().queryVersion();
        c.make();
        EXPECT_EQ(physics().queryVersion() != before, c.movesOn);
    }
}

}  // namespace
}  // namespace rf::testing
