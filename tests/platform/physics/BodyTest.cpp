// Rigid bodies under the fixed step: gravity, drag, poses written back, kinematic pushing,
// ignored pairs, bad values and repeatability.
#include <cmath>

#include "PhysicsFixture.h"

namespace rf::testing {
namespace {

using BodyTest = PhysicsFixture;

TEST_F(BodyTest, DynamicBodyFallsAndWritesItsPoseBack) {
    auto& ball = sphere("Ball", {0, 10, 0});
    Rigidbody& rb = dynamicBody(ball);
    const int steps = 20;
    step(steps);
    // Bullet integrates velocity first, then position: y = y0 - g dt^2 n(n+1)/2.
    const float dt = world->time().fixedDeltaTime();
    // At a 0.02 s step, 20 steps drop the ball 9.81 * 0.0004 * 210 = 0.824 m. The textbook g t^2 /
    // 2 gives 0.785 m, which this tolerance would reject.
    EXPECT_NEAR(ball.object().position().y, 10.0f - 9.81f * dt * dt * steps * (steps + 1) / 2,
                1e-3f);
    EXPECT_NEAR(rb.velocity().y, -9.81f * dt * steps, 1e-3f);
    // The ray starts below the ball and meets its underside, one radius (0.5) under the centre, so
    // queries must see the same pose that was written back to the object.
    EXPECT_NEAR(physics().raycast({0, 0, 0}, {0, 1, 0}, 20.0f)->distance,
                ball.object().position().y - 0.5f, 2e-3f);
}

TEST_F(BodyTest, SpinIsWrittenBackAboutTheColliderCentre) {
    auto& crate = make("Crate", {2, 5, 0}).add<BoxCollider>();
    // Moves the collider's centre 1 m above the object's origin, so the body's pose and the
    // object's pose differ and the write-back has to convert between them.
    crate.center = {0, 1, 0};
    Rigidbody& rb = dynamicBody(crate);
    rb.useGravity = false;
    rb.angularDrag = 0.0f;
    step();
    // At rest with an offset centre: nothing drifts.
    EXPECT_TRUE(approxEqual(crate.object().position(), {2, 5, 0}, 1e-5f));

    // Angular velocity is in degrees per second: 90 held for one second, with drag off, gives the
    // quarter turn compared below.
    rb.setAngularVelocity({0, 90, 0});
    EXPECT_NEAR(rb.angularVelocity().y, 90.0f, 1e-3f);
    step(50);  // one second
    EXPECT_LT(angleBetween(crate.object().rotation(), Quat::angleAxis(90, {0, 1, 0})), 1.0f);
    // The centre (on the rotation axis) stays put, so the object does too.
    EXPECT_TRUE(approxEqual(crate.object().position(), {2, 5, 0}, 1e-3f));
}

TEST_F(BodyTest, GravityCanBeSwitchedPerBody) {
    auto& floating = sphere("Floating", {0, 5, 0});
    Rigidbody& rb = dynamicBody(floating);
    rb.useGravity = false;
    step(30);
    EXPECT_FLOAT_EQ(floating.object().position().y, 5.0f);
    // The switch has to reach a body that is already simulating. Ten steps from rest then fall
    // 9.81 * 0.0004 * 55 = 0.22 m, to about 4.78.
    rb.useGravity = true;
    step(10);
    EXPECT_LT(floating.object().position().y, 4.9f);
}

TEST_F(BodyTest, DragSlowsABody) {
    auto& plain = sphere("Plain", {0, 0, 0});
    // Five metres apart in z, so the two balls never touch and drag is the only difference between
    // them.
    auto& dragged = sphere("Dragged", {0, 0, 5});
    Rigidbody& a = dynamicBody(plain);
    Rigidbody& b = dynamicBody(dragged);
    for (Rigidbody* r : {&a, &b}) {
        r->useGravity = false;
        r->setVelocity({10, 0, 0});
    }
    b.drag = 2.0f;
    const int steps = 50;
    step(steps);
    EXPECT_NEAR(a.velocity().x, 10.0f, 1e-4f);
    // Each step divides the velocity by 1 + drag * dt.
    const float dt = world->time().fixedDeltaTime();
    // 1.04^50 is about 7.11, which leaves roughly 1.41 m/s of the original 10.
    EXPECT_NEAR(b.velocity().x, 10.0f / std::pow(1.0f + 2.0f * dt, float(steps)), 0.01f);
    // The plain ball covers 10 m and the dragged one about 4.3 m, so a 2 m gap leaves plenty of
    // room.
    EXPECT_LT(dragged.object().position().x, plain.object().position().x - 2.0f);
}

TEST_F(BodyTest, ForcesAndImpulsesChangeVelocityByMass) {
    auto& ball = sphere("Ball", {0, 0, 0});
    Rigidbody& rb = dynamicBody(ball);
    rb.useGravity = false;
    rb.mass = 2.0f;
    rb.addImpulse({4, 0, 0});  // before the body exists: kept until it does
    step();
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-4f);
    // Once the body exists an impulse shows in the velocity at once, with no step between: -2 / 2
    // = -1.
    rb.addImpulse({0, 0, -2});
    EXPECT_NEAR(rb.velocity().z, -1.0f, 1e-4f);
    rb.addForce({0, 100, 0});
    step();
    EXPECT_NEAR(rb.velocity().y, 100.0f / 2.0f * world->time().fixedDeltaTime(), 1e-4f);
    // No force is added before this second step. If the first one were still acting, the velocity
    // would reach 2 instead of staying at 1.
    step();
    EXPECT_NEAR(rb.velocity().y, 1.0f, 1e-4f);  // a force lasts one step
}

TEST_F(BodyTest, OperationsReachTheBody) {
    auto& ball = sphere("Ball", {0, 0, 0});
    Rigidbody& rb = dynamicBody(ball);
    rb.useGravity = false;
    step();
    // The outer list holds one entry per argument, and the single argument is a vector written as
    // a JSON array. Both calls can share it: velocity 3, plus an impulse of 3 on the default mass
    // of 1, makes 6.
    const Json args[] = {Json::array({0, 3, 0})};
    ASSERT_TRUE(world->call(rb, "setVelocity", args));
    ASSERT_TRUE(world->call(rb, "addImpulse", args));
    EXPECT_NEAR(rb.velocity().y, 6.0f, 1e-4f);
}

TEST_F(BodyTest, TeleportingADynamicObjectMovesItsBody) {
    floor();
    auto& ball = sphere("Ball", {0, 3, 0});
    dynamicBody(ball);
    step(100);
    ASSERT_NEAR(ball.object().position().y, 0.5f, 0.02f);
    // The ball is resting when it is moved, so one step of gravity costs only about 4 mm. If the
    // body kept its old pose, the write-back would return the object to x = 0 on the floor.
    ball.object().setPosition({10, 6, 0});
    step();
    EXPECT_NEAR(ball.object().position().x, 10.0f, 1e-4f);
    EXPECT_GT(ball.object().position().y, 5.9f);
}

TEST_F(BodyTest, KinematicBodyMovedByItsTransformCarriesWhatRestsOnIt) {
    auto& platform = box("Platform", {0, 0, 0}, {6, 0.5f, 6});
    Rigidbody& carrier = dynamicBody(platform);
    carrier.isKinematic = true;
    // The platform's top is at 0.25 and the crate's half height is 0.5, so it rests at 0.75; it
    // starts a centimetre above that.
    auto& crate = box("Crate", {0, 0.76f, 0});
    dynamicBody(crate);
    step(20);  // settles: a kinematic body does not fall
    ASSERT_FLOAT_EQ(platform.object().position().y, 0.0f);
    ASSERT_NEAR(crate.object().position().y, 0.75f, 0.03f);

    for (int i = 0; i < 50; ++i) {
        // The transform moves before the step, so the step sees the new pose and carries the crate
        // along. Fifty moves of 0.02 m add up to 1 m; the wide tolerance below leaves room for the
        // crate to slip.
        platform.object().translate({0.02f, 0, 0});  // 1 m/s
        step();
    }
    EXPECT_NEAR(crate.object().position().x, 1.0f, 0.3f);
    EXPECT_NEAR(crate.object().position().y, 0.75f, 0.03f);
}

TEST_F(BodyTest, AddingAndRemovingARigidbodySwitchesBetweenStaticAndDynamic) {
    auto& ball = sphere("Ball", {0, 5, 0});
    step(10);
    EXPECT_FLOAT_EQ(ball.object().position().y, 5.0f);
    Rigidbody& rb = dynamicBody(ball);
    step(10);
    const float fallen = ball.object().position().y;
    EXPECT_LT(fallen, 4.9f);
    // Disabling the component is enough to make the ball static again: it must stop exactly where
    // it was, although it was falling at the time.
    rb.setEnabled(false);
    step(10);
    EXPECT_FLOAT_EQ(ball.object().position().y, fallen);
}

TEST_F(BodyTest, FrozenRotationStaysPut) {
    auto& crate = box("Crate", {0, 5, 0});
    Rigidbody& rb = dynamicBody(crate);
    rb.freezeRotation = true;
    rb.useGravity = false;
    step();
    rb.setAngularVelocity({0, 180, 0});
    // A sideways push alongside the spin shows that only rotation is locked: the crate must still
    // move along x.
    rb.addForce({10, 0, 0});
    step(20);
    EXPECT_TRUE(approxEqual(crate.object().rotation(), Quat::identity()));
    EXPECT_GT(crate.object().position().x, 0.0f);
}

TEST_F(BodyTest, IgnoredPairsPassThroughAndCollideAgainOnceUndone) {
    auto& left = sphere("Left", {-2, 0, 0});
    auto& right = sphere("Right", {2, 0, 0});
    Rigidbody& a = dynamicBody(left);
    Rigidbody& b = dynamicBody(right);
    Recorder& seen = recorder(left);
    for (Rigidbody* r : {&a, &b}) r->useGravity = false;
    physics().ignoreCollision(left.id(), right.id());
    // Asked with the ids swapped, because an ignored pair has no order.
    EXPECT_TRUE(physics().isCollisionIgnored(right.id(), left.id()));
    a.setVelocity({5, 0, 0});
    b.setVelocity({-5, 0, 0});
    step(40);  // 4 m each: they have swapped sides
    EXPECT_GT(left.object().position().x, right.object().position().x + 1.0f);
    EXPECT_EQ(seen.count("collisionEnter"), 0);

    physics().ignoreCollision(left.id(), right.id(), false);
    EXPECT_FALSE(physics().isCollisionIgnored(left.id(), right.id()));
    // The balls have changed sides, so these reversed velocities bring them together again. They
    // touch when the centres are 1 m apart, after about 1.5 m of travel each.
    a.setVelocity({-5, 0, 0});
    b.setVelocity({5, 0, 0});
    step(40);
    EXPECT_GT(left.object().position().x, right.object().position().x);
    // The count covers the whole test. The first pass added nothing, so the one enter comes from
    // this second meeting.
    EXPECT_EQ(seen.count("collisionEnter"), 1);
}

TEST_F(BodyTest, IgnoringAPairInContactLetsItGoAndUndoingCatchesItAgain) {
    auto& ground = floor();
    auto& ball = sphere("Ball", {0, 0.5f, 0});
    dynamicBody(ball);
    step(10);
    ASSERT_NEAR(ball.object().position().y, 0.5f, 0.02f);
    physics().ignoreCollision(ball.id(), ground.id());
    // Ten steps of free fall sink the ball 0.22 m, from 0.5 to about 0.28: deep enough to prove it
    // was let go, shallow enough for the floor to push it out again.
    step(10);
    EXPECT_LT(ball.object().position().y, 0.3f);
    // Still overlapping the floor's bounds: undoing pairs them at once and the floor pushes it
    // back out.
    physics().ignoreCollision(ball.id(), ground.id(), false);
    step(30);
    EXPECT_NEAR(ball.object().position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, MeshFloorHoldsFallingBodiesAtSixtyFrames) {
    world->time().setFixedDeltaTime(1.0f / 60.0f);
    auto& ground = make("Ground", {0, 0, 0}).add<MeshCollider>();
    ground.vertices = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
    // Both triangles are wound so that their normals point up, towards the falling bodies.
    ground.indices = {0, 1, 2, 0, 2, 3};
    auto& ball = sphere("Ball", {0, 30, 0});
    auto& crate = box("Crate", {3, 30, 0});
    dynamicBody(ball);
    dynamicBody(crate);
    // Five seconds. The bodies fall 29.5 m and land at about 24 m/s, or 0.4 m per step, onto a
    // surface with no thickness, so one that slipped between steps would end far below.
    step(300);
    EXPECT_NEAR(ball.object().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(crate.object().position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, AConvexMeshIsItsHullForBodiesAndRaysAndItsTrianglesForTheBake) {
    world->time().setFixedDeltaTime(1.0f / 60.0f);
    // A square pyramid 2 m high on a 4 m base, given as its surface.
    auto& pyramid = make("Pyramid", {0, 0, 0}).add<MeshCollider>();
    pyramid.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}, {0, 2, 0}};
    // Four sides and then two triangles for the base: 18 indices, the number the bake must return.
    pyramid.indices = {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0, 0, 1, 2, 0, 2, 3};
    pyramid.convex = true;
    floor();
    auto& ball = sphere("Ball", {0, 6, 0}, 0.25f);
    dynamicBody(ball);
    step(240);
    // The apex is at 2 and the radius is 0.25. The ball is dropped exactly above the point, so
    // nothing tips it to one side.
    EXPECT_NEAR(ball.object().position().y, 2.25f, 0.08f) << "resting on the apex";
    // A ray along the slope's foot hits the side where the drawn face is (a centimetre's margin).
    const auto hit = physics().raycast({-5, 1, 0}, {1, 0, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, pyramid.id());
    // Halfway up, the half width has shrunk from 2 to 1, which puts the near face at x = -1.
    EXPECT_NEAR(hit->point.x, -1.0f, 0.03f);
    std::vector<Vec3> vertices;
    std::vector<int32_t> indices;
    pyramid.appendTriangles(vertices, indices);
    EXPECT_EQ(indices.size(), pyramid.indices.size()) << "the bake gets the surface itself";
    EXPECT_EQ(errors(), 0u);
}

TEST_F(BodyTest, BadValuesAreReportedOnceAndTheGameGoesOn) {
    // The bad objects stand 3 m apart in z, so each can be probed or watched without the others in
    // the way.
    auto& flat = box("Flat", {0, 0, 0}, {-1, 1, 1});
    auto& pill = make("Pill", {0, 0, 3}).add<CapsuleCollider>();
    pill.direction = 5;
    auto& heavy = sphere("Weightless", {0, 5, 6});
    Rigidbody& rb = dynamicBody(heavy);
    rb.mass = 0.0f;
    auto& mesh = make("Broken", {0, 0, 9}).add<MeshCollider>();
    mesh.vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    // Index 7 is past the four vertices, so only the second triangle is dropped; the first must
    // survive.
    mesh.indices = {0, 1, 2, 0, 2, 7};
    // Twenty steps with the values still bad: a report on every step would make the counts below
    // 20 rather than 1.
    step(20);

    EXPECT_EQ(errorsContaining("BoxCollider on \"Flat\""), 1u);
    EXPECT_EQ(errorsContaining("CapsuleCollider on \"Pill\""), 1u);
    EXPECT_EQ(errorsContaining("Rigidbody on \"Weightless\""), 1u);
    EXPECT_EQ(errorsContaining("MeshCollider on \"Broken\": 1 of 2 triangles"), 1u);
    EXPECT_FALSE(physics().raycast({0, 5, 0}, {0, -1, 0}, 10.0f));  // the bad box is left out
    EXPECT_LT(heavy.object().position().y, 4.5f);                   // falls with mass 1
    // The good half of the mesh is still there.
    const auto hit = physics().raycast({-0.5f, 1, 9.5f}, {0, -1, 0}, 2.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, mesh.id());
    // This point lies across the quad's diagonal, in the half that belonged to the dropped
    // triangle.
    EXPECT_FALSE(physics().raycast({0.5f, 1, 8.5f}, {0, -1, 0}, 2.0f));

    // Fixing the value brings the collider in; breaking it again reports again.
    flat.size = {1, 1, 1};
    step();
    EXPECT_TRUE(physics().raycast({0, 5, 0}, {0, -1, 0}, 10.0f));
    // A different bad value after a good one counts as new, yet the three steps that follow add a
    // single report, two in all.
    flat.size = {1, -2, 1};
    step(3);
    EXPECT_EQ(errorsContaining("BoxCollider on \"Flat\""), 2u);
}

// A pile of boxes and spheres dropped on a floor, in a world of its own.
class PileWorld : test::TestWorld {
public:
    PileWorld() : TestWorld(registerPhysicsTypes) {
        auto& floor = world->createObject("Floor").add<BoxCollider>();
        floor.object().setPosition({0, -0.5f, 0});
        floor.size = {20, 1, 20};
        for (int i = 0; i < 12; ++i) {
            Object& o = world->createObject("Piece" + std::to_string(i));
            // Pieces start 1.1 m apart in height, the last at 13.1, with small sideways offsets
            // and growing tilts so that the column topples and makes many contacts.
            o.setPosition({0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.2f * float(i % 2)});
            o.setEulerAngles({7.0f * float(i), 13.0f * float(i), 0});
            if (i % 2 == 0) {
                o.add<BoxCollider>();
            } else {
                o.add<SphereCollider>();
            }
            o.add<Rigidbody>().mass = 1.0f + 0.25f * float(i);
            pieces_.push_back(&o);
        }
    }
    std::vector<float> run(int steps) {
        // Each frame lasts exactly one fixed step, so `steps` frames advance the physics by
        // `steps` steps.
        for (int i = 0; i < steps; ++i) world->runFrame(world->time().fixedDeltaTime());
        std::vector<float> out;
        for (Object* o : pieces_) {
            const Vec3 p = o->position();
            const Quat q = o->rotation();
            // Seven floats per piece, in creation order, so piece i has its height at 7 * i + 1.
            // Index 78 is the top piece, which must have dropped from 13.1 to below 10.
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    }

private:
    std::vector<Object*> pieces_;
};

// Same scene, same steps, separate worlds: the same poses to the last bit.
TEST(PhysicsDeterminism, IdenticalWorldsStayIdentical) {
    PileWorld first;
    // Both worlds exist before either runs, so state shared between them would show up as a
    // difference.
    PileWorld second;
    const std::vector<float> a = first.run(300);
    const std::vector<float> b = second.run(300);
    // Compared without a tolerance: the smallest drift in one float fails the test.
    EXPECT_EQ(a, b);
    // The pile did something worth comparing.
    EXPECT_LT(a[1 + 7 * 11], 10.0f);
}

}  // namespace
}  // namespace rf::testing
