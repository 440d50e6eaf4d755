// What other services and scene files rely on: the registered names, the shared "Collider"
// base, and the world-space surfaces the navigation bake reads.
#include "PhysicsFixture.h"
#include "support/CaseName.h"

namespace rf::testing {
namespace {

using RegistrationTest = PhysicsFixture;

// Types, fields and operations are looked up by string, so renaming one in the registration breaks
// this test even when the C++ still compiles.
TEST_F(RegistrationTest, EveryShapeIsACollider) {
    const TypeInfo* base = registry.find("Collider");
    ASSERT_TRUE(base);
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                             "CharacterController"}) {
        SCOPED_TRACE(name);
        const TypeInfo* t = registry.find(name);
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->isA(*base));
        EXPECT_TRUE(t->findField("center"));
        EXPECT_TRUE(t->findField("isTrigger"));
        EXPECT_TRUE(t->findField("walkable"));
    }
    const TypeInfo* body = registry.find("Rigidbody");
    ASSERT_TRUE(body);
    for (const char* op : {"addForce", "addImpulse", "setVelocity", "setAngularVelocity"})
        EXPECT_TRUE(body->findOperation(op)) << op;
    const TypeInfo* controller = registry.find("CharacterController");
    EXPECT_TRUE(controller->findOperation("move"));
    const FieldInfo* grounded = controller->findField("isGrounded");
    ASSERT_TRUE(grounded);
    // Masking first means the field may carry other flags too, as long as kFieldState is fully
    // set.
    EXPECT_EQ(grounded->flags & kFieldState, kFieldState);
}

// Five objects are made but only four count: a Rigidbody is not a collider, while a
// CharacterController is. The lookup goes by base class, so a new shape has to derive from
// Collider to be found.
TEST_F(RegistrationTest, FindAllCollidersReturnsEveryShape) {
    box("Box", {0, 0, 0});
    sphere("Sphere", {2, 0, 0});
    make("Capsule", {4, 0, 0}).add<CapsuleCollider>();
    make("Player", {6, 0, 0}).add<CharacterController>();
    make("Mover", {8, 0, 0}).add<Rigidbody>();
    EXPECT_EQ(world->findAll<Collider>().size(), 4u);
}

// Every triangle of a closed surface faces away from the shape's middle, and no vertex lies
// farther out than the shape reaches.
struct SurfaceCase {
    const char* name;
    std::function<Collider&(Object&)> add;
    float reach;  // farthest a vertex may be from the middle
    // A lower bound, so round shapes may be divided more finely without changing the test.
    size_t minTriangles;
};

class SurfaceTest : public PhysicsFixture, public ::testing::WithParamInterface<SurfaceCase> {};

// The object is moved and turned about all three axes, so triangles left in local space would land
// too far from the middle.
TEST_P(SurfaceTest, TrianglesFaceOutwardInWorldSpace) {
    const SurfaceCase& c = GetParam();
    Object& o = make("Shape", {3, 1, -2});
    o.setEulerAngles({20, 35, 10});
    Collider& collider = c.add(o);
    // This is the middle of the shape, not of the object: the Box case has an offset centre, and
    // its reach only holds when measured from there.
    const Vec3 middle = collider.placement().origin;
    // One vertex and one triangle are put in beforehand. New indices must therefore be offset by
    // the vertices already present, the count below subtracts one triangle, and the loops start at
    // vertex 1 and index 3.
    std::vector<Vec3> vertices{{9, 9, 9}};  // appended to, never replaced
    std::vector<int32_t> indices{0, 0, 0};
    collider.appendTriangles(vertices, indices);
    ASSERT_EQ(indices.size() % 3, 0u);
    EXPECT_GE(indices.size() / 3 - 1, c.minTriangles);
    for (size_t i = 1; i < vertices.size(); ++i)
        EXPECT_LE(distance(vertices[i], middle), c.reach + 1e-3f);
    for (size_t t = 3; t < indices.size(); t += 3) {
        const Vec3 a = vertices[static_cast<size_t>(indices[t])];
        const Vec3 b = vertices[static_cast<size_t>(indices[t + 1])];
        const Vec3 d = vertices[static_cast<size_t>(indices[t + 2])];
        const Vec3 centroid = (a + b + d) / 3.0f;
        // The cross product gives the side the winding faces, and the line from the middle to the
        // centroid points outward; a positive dot product means they agree. This works for these
        // shapes because they are convex around their middle.
        EXPECT_GT(dot(cross(b - a, d - a), centroid - middle), 0.0f) << "triangle " << t / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SurfaceTest,
                         ::testing::Values(SurfaceCase{"Box",
                                                       [](Object& o) -> Collider& {
                                                           auto& b = o.add<BoxCollider>();
                                                           // Half extents of 1, 2 and 3 put the corners
                                                           // sqrt(14), about 3.74, from the middle.
                                                           b.size = {2, 4, 6};
                                                           b.center = {0, 1, 0};
                                                           return b;
                                                       },
                                                       std::sqrt(1.0f + 4.0f + 9.0f), 12},
                                           SurfaceCase{"Sphere",
                                                       [](Object& o) -> Collider& {
                                                           return o.add<SphereCollider>();
                                                       },
                                                       0.5f, 48},
                                           SurfaceCase{"CapsuleX",
                                                       [](Object& o) -> Collider& {
                                                           auto& c = o.add<CapsuleCollider>();
                                                           c.direction = 0;
                                                           return c;
                                                       },
                                                       1.0f, 48},
                                           SurfaceCase{"CapsuleZScaled",
                                                       [](Object& o) -> Collider& {
                                                           // Scale is uneven on purpose. The capsule lies along
                                                           // Z, so the factor of 3 stretches its length and the
                                                           // reach grows from the 1.0 of CapsuleX to 3.0.
                                                           o.setLocalScale({2, 1, 3});
                                                           auto& c = o.add<CapsuleCollider>();
                                                           c.direction = 2;
                                                           return c;
                                                       },
                                                       3.0f, 48}),
                         test::CaseName{});

// Unlike the closed shapes above, an open mesh has no outside, so the order of its indices alone
// decides which way it faces.
TEST_F(RegistrationTest, MeshSurfaceKeepsItsWindingAndSkipsBadTriangles) {
    Object& o = make("Ground", {0, 2, 0});
    auto& mesh = o.add<MeshCollider>();
    mesh.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    // The second triangle names vertex 9 of a mesh that has three. It must be dropped whole,
    // leaving the valid one untouched.
    mesh.indices = {0, 1, 2, 0, 1, 9};
    std::vector<Vec3> vertices;
    std::vector<int32_t> indices;
    mesh.appendTriangles(vertices, indices);
    ASSERT_EQ(indices, (std::vector<int32_t>{0, 1, 2}));
    // The edges are (0, 0, 1) and (1, 0, 0), whose cross product is (0, 1, 0), so the triangle
    // faces up.
    EXPECT_GT(cross(vertices[1] - vertices[0], vertices[2] - vertices[0]).y, 0.0f);
    EXPECT_FLOAT_EQ(vertices[0].y, 2.0f);

    // Mirroring X turns the second edge into (-1, 0, 0) and the cross product into (0, -1, 0). To
    // keep facing up, the triangle must come out with its winding reversed.
    o.setLocalScale({-1, 1, 1});  // mirrored: still facing up
    // appendTriangles() adds to what is there, so without clearing, the first triangle would
    // remain and be checked again.
    vertices.clear();
    indices.clear();
    mesh.appendTriangles(vertices, indices);
    ASSERT_EQ(indices.size(), 3u);
    const Vec3 a = vertices[static_cast<size_t>(indices[0])];
    const Vec3 b = vertices[static_cast<size_t>(indices[1])];
    const Vec3 c = vertices[static_cast<size_t>(indices[2])];
    EXPECT_GT(cross(b - a, c - a).y, 0.0f);
}

}  // namespace
}  // namespace rf::testing
