// Ray casts, overlaps and sphere casts against small static scenes.
#include <algorithm>

#include "PhysicsFixture.h"
#include "support/CaseName.h"

namespace rf::testing {
namespace {

using QueryTest = PhysicsFixture;

// Slack for hits on flat faces. Sphere casts against a box edge and the shape table use wider
// margins of their own.
constexpr float kTolerance = 2e-3f;

// Far is created first, so a query that returned hits in creation order would fail here.
TEST_F(QueryTest, RaycastFindsTheNearestColliderWithinItsLength) {
    auto& far = box("Far", {9, 0, 0});
    auto& near = box("Near", {5, 0, 0});
    // The direction has length 2, yet the expected distance is 4.5, the near face of a unit box
    // centred at x = 5. Distance and length are therefore in world units, not multiples of the
    // direction.
    const auto hit = physics().raycast({0, 0, 0}, {2, 0, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near.id());
    EXPECT_EQ(hit->object, near.object().id());
    EXPECT_NEAR(hit->distance, 4.5f, kTolerance);
    EXPECT_TRUE(approxEqual(hit->point, {4.5f, 0, 0}, kTolerance));
    EXPECT_TRUE(approxEqual(hit->normal, {-1, 0, 0}, kTolerance));

    // A length of 4.4 ends 0.1 short of the face at 4.5.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {1, 0, 0}, 4.4f));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {-1, 0, 0}, 100.0f));
    // This ray starts between the boxes, Near ending at 5.5 and Far beginning at 8.5, so Near lies
    // behind it.
    const auto fromBetween = physics().raycast({7, 0, 0}, {1, 0, 0}, 10.0f);
    ASSERT_TRUE(fromBetween);
    EXPECT_EQ(fromBetween->collider, far.id());
}

// The wall stands straight ahead in each query, so a miss can only come from the zero direction or
// the zero or negative length.
TEST_F(QueryTest, RaycastRefusesDegenerateQueries) {
    box("Wall", {5, 0, 0});
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, 10.0f));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {1, 0, 0}, 0.0f));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {1, 0, 0}, -3.0f));
    // Infinity is a legal length and means an unbounded ray; the wall is still found.
    EXPECT_TRUE(physics().raycast({0, 0, 0}, {1, 0, 0}, std::numeric_limits<float>::infinity()));
}

// Far keeps the default layer, which is bit 0. The layers are set before the first query, so no
// step is needed for them to count.
TEST_F(QueryTest, LayerMasksPickWhichCollidersAreSeen) {
    auto& near = box("Near", {3, 0, 0});
    near.object().setLayer(3);
    auto& far = box("Far", {6, 0, 0});
    auto& last = box("Last", {9, 0, 0});
    last.object().setLayer(31);
    struct Case {
        uint32_t mask;
        const Collider* expected;
    };
    // With Near on layer 3, ~(1u << 3) skips it and reaches Far; also clearing bit 0 skips Far and
    // leaves Last. Layer 31 uses the top bit of the mask, hence the unsigned literals. Nothing is
    // on layer 5, so nullptr there means no hit.
    const Case cases[] = {{kAllLayers, &near}, {~(1u << 3), &far},         {1u << 3, &near},
                          {1u << 31, &last},   {~((1u << 3) | 1u), &last}, {1u << 5, nullptr}};
    for (const Case& c : cases) {
        const auto hit = physics().raycast({0, 0, 0}, {1, 0, 0}, 20.0f, c.mask);
        SCOPED_TRACE(c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, c.expected->id());
    }
}

// The first query establishes the wall under bit 0. After the step it must answer to bit 4 and no
// longer to bit 0, so the old layer has to be dropped and not merely added to.
TEST_F(QueryTest, LayerChangesAreSeenAfterTheNextStep) {
    auto& wall = box("Wall", {3, 0, 0});
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {1, 0, 0}, 10.0f, 1u));
    wall.object().setLayer(4);
    step();
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {1, 0, 0}, 10.0f, 1u));
    EXPECT_TRUE(physics().raycast({0, 0, 0}, {1, 0, 0}, 10.0f, 1u << 4));
}

// The zone's face at 2.5 comes before the wall's at 5.5. The default query must look through the
// trigger to the wall, not stop at it and report nothing.
TEST_F(QueryTest, TriggersAreSkippedUnlessAskedFor) {
    auto& zone = box("Zone", {3, 0, 0});
    zone.isTrigger = true;
    auto& wall = box("Wall", {6, 0, 0});
    const auto solid = physics().raycast({0, 0, 0}, {1, 0, 0}, 10.0f);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->collider, wall.id());
    const auto any =
        physics().raycast({0, 0, 0}, {1, 0, 0}, 10.0f, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->collider, zone.id());
}

// The boxes are created out of order (C, A, Zone, B), so the expected lists can only come from
// sorting by distance.
TEST_F(QueryTest, RaycastAllListsEachColliderOnceNearestFirst) {
    auto& c = box("C", {9, 0, 0});
    auto& a = box("A", {3, 0, 0});
    auto& zone = box("Zone", {4.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    zone.isTrigger = true;
    auto& b = box("B", {6, 0, 0});
    auto& mesh = make("Mesh", {12, 0, 0}).add<MeshCollider>();
    // Two facing walls: one ray crosses two triangles of the same collider.
    mesh.vertices = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}};
    // The triangles lie at local x = 0 and x = 1, so at 12 and 13 in the world. The mesh must
    // appear once, with the nearer distance of 12.
    mesh.indices = {0, 1, 2, 3, 4, 5};
    // This box ends at x = -2.5, behind the ray's start, and must be in neither list.
    box("Behind", {-3, 0, 0});

    auto ids = [](const std::vector<RaycastHit>& hits) {
        std::vector<ComponentId> out;
        for (const RaycastHit& h : hits) out.push_back(h.collider);
        return out;
    };
    // The near faces are at 2.5 (A), 5.5 (B), 8.5 (C) and 12 (Mesh); the zone at 4.25 is left out
    // as a trigger.
    const auto solid = physics().raycastAll({0, 0.1f, 0.1f}, {1, 0, 0}, 20.0f);
    EXPECT_EQ(ids(solid), (std::vector<ComponentId>{a.id(), b.id(), c.id(), mesh.id()}));
    ASSERT_EQ(solid.size(), 4u);
    EXPECT_NEAR(solid[0].distance, 2.5f, kTolerance);
    EXPECT_NEAR(solid[3].distance, 12.0f, kTolerance);

    // A length of 7 takes in A, the zone and B at 5.5, but ends before C at 8.5. Asking for
    // triggers puts the zone in its place by distance, between A and B.
    const auto all =
        physics().raycastAll({0, 0.1f, 0.1f}, {1, 0, 0}, 7.0f, kAllLayers, QueryTriggers::Collide);
    EXPECT_EQ(ids(all), (std::vector<ComponentId>{a.id(), zone.id(), b.id()}));
}

// Touching is enough: neither Inside nor Grazed has its centre within the radius of 1, but both
// reach in to 0.9.
TEST_F(QueryTest, OverlapSphereFindsShapesTouchingIt) {
    auto& inside = box("Inside", {1.4f, 0, 0});     // near face at 0.9
    auto& grazed = sphere("Grazed", {0, 1.4f, 0});  // reaches down to 0.9
    box("Outside", {3, 0, 0});
    sphere("Above", {0, 3, 0});
    auto& zone = box("Zone", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    zone.isTrigger = true;
    // The near face is at z = -0.7, well within the sphere, so only the layer mask can leave this
    // box out.
    auto& other = box("OtherLayer", {0, 0, -1.2f});
    other.object().setLayer(2);

    // Only the expected ids are sorted. overlapSphere itself must return them by index, then
    // generation, so its result does not depend on the order in which shapes are found.
    auto sorted = [](std::vector<ComponentId> v) {
        std::sort(v.begin(), v.end(), [](ComponentId x, ComponentId y) {
            return x.index != y.index ? x.index < y.index : x.generation < y.generation;
        });
        return v;
    };
    EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 1.0f),
              sorted({inside.id(), grazed.id(), other.id()}));
    EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 1.0f, 1u), sorted({inside.id(), grazed.id()}));
    EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 1.0f, 1u, QueryTriggers::Collide),
              sorted({inside.id(), grazed.id(), zone.id()}));
    EXPECT_TRUE(physics().overlapSphere({0, 10, 0}, 1.0f).empty());
    // A negative radius gives an empty result, even with shapes around the centre.
    EXPECT_TRUE(physics().overlapSphere({0, 0, 0}, -1.0f).empty());
}

TEST_F(QueryTest, SphereCastCatchesWhatARayPassesUnder) {
    auto& ledge = box("Ledge", {5, 0.8f, 0});  // spans y 0.3 .. 1.3
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {1, 0, 0}, 10.0f));
    // The edge is 0.3 above the path of the centre, so a sphere of radius 0.5 touches it when the
    // centre is sqrt(0.25 - 0.09) = 0.4 short of it: 4.5 - 0.4 = 4.1. The distance is how far the
    // centre travels, while the point is where the surfaces meet.
    const auto hit = physics().sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ledge.id());
    // The sphere first touches the ledge's lower front edge, at x = 4.5, y = 0.3 (box edges
    // are rounded by a few centimetres).
    EXPECT_NEAR(hit->distance, 4.1f, 0.03f);
    EXPECT_TRUE(approxEqual(hit->point, {4.5f, 0.3f, 0}, 0.03f));
    // Contact comes at 4.1, so a cast of 4.0 stops too early. In the next line a radius of 0.2
    // passes under the ledge, which starts at 0.3.
    EXPECT_FALSE(physics().sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 4.0f));
    EXPECT_FALSE(physics().sphereCast({0, 0, 0}, 0.2f, {1, 0, 0}, 10.0f));
}

// The sphere starts well inside Around, which spans -2 to 2 on each axis. That box must neither be
// reported at distance 0 nor block the way to the wall.
TEST_F(QueryTest, SphereCastDoesNotHitWhatItStartsInside) {
    box("Around", {0, 0, 0}, {4, 4, 4});
    auto& wall = box("Wall", {6, 0, 0});
    const auto hit = physics().sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall.id());
}

// Where a ray along +X from the origin first meets one collider on an object at x = 5.
struct ShapeCase {
    const char* name;
    // Adds the collider and sets its fields; it runs after the object has been scaled and turned.
    std::function<Collider&(Object&)> add;
    Vec3 scale;
    Vec3 rotation;  // degrees
    float expected;
};

class ShapeDistanceTest : public PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {};

// The expected distance is 5 minus the shape's reach towards the origin. A sphere stays a sphere
// under uneven scale: (1, 3, 1) applies the largest factor to the whole radius, 0.5 * 3 = 1.5,
// hence 3.5 even though X itself is not scaled.
TEST_P(ShapeDistanceTest, ScaleCenterAndAxisShapeTheCollider) {
    const ShapeCase& c = GetParam();
    Object& o = make("Shape", {5, 0, 0});
    o.setLocalScale(c.scale);
    o.setEulerAngles(c.rotation);
    Collider& collider = c.add(o);
    const auto hit = physics().raycast({0, 0, 0}, {1, 0, 0}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, collider.id());
    EXPECT_NEAR(hit->distance, c.expected, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeDistanceTest,
    ::testing::Values(ShapeCase{"Box",
                                [](Object& o) -> Collider& { return o.add<BoxCollider>(); },
                                {1, 1, 1},
                                {},
                                4.5f},
                      ShapeCase{"BoxScaled",
                                [](Object& o) -> Collider& { return o.add<BoxCollider>(); },
                                {2, 1, 1},
                                {},
                                4.0f},
                      ShapeCase{"BoxCentred",
                                [](Object& o) -> Collider& {
                                    // The centre is scaled along with the size: -1 * 2 puts the
                                    // middle at x = 3, and a half width of 1 puts the face at 2.
                                    auto& b = o.add<BoxCollider>();
                                    b.center = {-1, 0, 0};
                                    return b;
                                },
                                {2, 2, 2},
                                {},
                                2.0f},
                      ShapeCase{"BoxTurned",
                                [](Object& o) -> Collider& {
                                    // The long side lies on Z, and a quarter turn about Y brings
                                    // it onto X: 5 - 4 / 2 = 3.
                                    auto& b = o.add<BoxCollider>();
                                    b.size = {1, 1, 4};
                                    return b;
                                },
                                {1, 1, 1},
                                {0, 90, 0},
                                3.0f},
                      ShapeCase{"SphereScaledByLargestAxis",
                                [](Object& o) -> Collider& { return o.add<SphereCollider>(); },
                                {1, 3, 1},
                                {},
                                3.5f},
                      ShapeCase{"CapsuleAlongX",
                                [](Object& o) -> Collider& {
                                    // Direction 0 is the X axis. Height is the full length with
                                    // both caps, so the tip is at 5 - 4 / 2 = 3; caps added on top
                                    // of it would give a shorter distance.
                                    auto& c = o.add<CapsuleCollider>();
                                    c.direction = 0;
                                    c.height = 4;
                                    return c;
                                },
                                {1, 1, 1},
                                {},
                                3.0f},
                      ShapeCase{"CapsuleAlongY",
                                [](Object& o) -> Collider& {
                                    // The direction is left at its default, Y, so the ray meets
                                    // the side and the height has no effect: only the radius of
                                    // 0.5 counts.
                                    auto& c = o.add<CapsuleCollider>();
                                    c.height = 4;
                                    return c;
                                },
                                {1, 1, 1},
                                {},
                                4.5f},
                      ShapeCase{"CapsuleHeightScaledOnItsAxis",
                                [](Object& o) -> Collider& {
                                    // The X scale stretches the height along the capsule's own
                                    // axis, 2 * 2 = 4, so the tip is at 3 as in CapsuleAlongX.
                                    auto& c = o.add<CapsuleCollider>();
                                    c.direction = 0;
                                    c.height = 2;
                                    return c;
                                },
                                {2, 1, 1},
                                {},
                                3.0f},
                      ShapeCase{"MeshScaled",
                                [](Object& o) -> Collider& {
                                    // Vertices take the object's scale: local x = -1 becomes -2,
                                    // which puts the triangle at x = 3.
                                    auto& m = o.add<MeshCollider>();
                                    m.vertices = {{-1, -1, -1}, {-1, 1, -1}, {-1, 0, 1}};
                                    m.indices = {0, 1, 2};
                                    return m;
                                },
                                {2, 1, 1},
                                {},
                                3.0f}),
    test::CaseName{});

TEST_F(QueryTest, MovingAStaticObjectMovesItsCollider) {
    Object& parent = make("Parent", {0, 0, 0});
    auto& child = box("Child", {5, 0, 0});
    child.object().setParent(&parent);
    auto& mover = box("Mover", {0, 0, 8});
    // Querying first places the colliders at their old positions, so the later checks can tell
    // stale results from updated ones.
    ASSERT_NEAR(physics().raycast({0, 0, 0}, {1, 0, 0}, 20.0f)->distance, 4.5f, kTolerance);

    parent.setPosition({3, 0, 0});  // only the parent changes: the child goes with it
    mover.object().setPosition({0, 0, 4});
    // Transform changes are not picked up by a query alone: the child is still found at its old
    // place until syncTransforms() runs.
    EXPECT_NEAR(physics().raycast({0, 0, 0}, {1, 0, 0}, 20.0f)->distance, 4.5f, kTolerance);
    physics().syncTransforms();
    // The child now stands at 5 + 3 = 8, so its face is at 7.5; the mover at z = 4 has its face at
    // 3.5.
    EXPECT_NEAR(physics().raycast({0, 0, 0}, {1, 0, 0}, 20.0f)->distance, 7.5f, kTolerance);
    EXPECT_NEAR(physics().raycast({0, 0, 0}, {0, 0, 1}, 20.0f)->distance, 3.5f, kTolerance);

    child.object().setParent(nullptr, false);  // keeps local values: back at x = 5
    // A step brings colliders up to date as well, without an explicit syncTransforms().
    step();
    EXPECT_NEAR(physics().raycast({0, 0, 0}, {1, 0, 0}, 20.0f)->distance, 4.5f, kTolerance);
}

// Unlike layer, field and transform changes, switching a collider or its object off or on shows in
// the very next query, with no step.
TEST_F(QueryTest, DisabledCollidersAndInactiveObjectsAreNotHit) {
    auto& near = box("Near", {3, 0, 0});
    auto& far = box("Far", {6, 0, 0});
    near.setEnabled(false);
    EXPECT_EQ(physics().raycast({0, 0, 0}, {1, 0, 0}, 10.0f)->collider, far.id());
    far.object().setActive(false);
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {1, 0, 0}, 10.0f));
    // Far stays inactive, so the hit shows that Near itself is back.
    near.setEnabled(true);
    EXPECT_EQ(physics().raycast({0, 0, 0}, {1, 0, 0}, 10.0f)->collider, near.id());
}

// Size and trigger changes to a collider already in use take effect at the next step. Widening to
// 3 moves the face to 5 - 1.5 = 3.5; as a trigger, the wall then vanishes from default queries.
TEST_F(QueryTest, FieldChangesRebuildTheShape) {
    auto& wall = box("Wall", {5, 0, 0});
    ASSERT_NEAR(physics().raycast({0, 0, 0}, {1, 0, 0}, 20.0f)->distance, 4.5f, kTolerance);
    wall.size = {3, 1, 1};
    step();
    EXPECT_NEAR(physics().raycast({0, 0, 0}, {1, 0, 0}, 20.0f)->distance, 3.5f, kTolerance);
    wall.isTrigger = true;
    step();
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {1, 0, 0}, 20.0f));
}

}  // namespace
}  // namespace rf::testing
