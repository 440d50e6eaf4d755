// The character controller walking a small course at 60 frames a second, moved the way game
// code moves it: a walking velocity plus gravity, one move per frame.
#include <cmath>

#include "PhysicsFixture.h"
#include "support/CaseName.h"

namespace rf::testing {
namespace {

// Drives a CharacterController over floors, meshes, walls, steps and slopes and checks where it
// ends up and whether it counts as grounded. Each test builds its course with the fixture's
// helpers, places a character slightly above its surface or high in the air, then usually calls
// walk(), which pairs one move() with one world frame. Expected heights come from kStanding plus
// the controller's skinWidth, and expected distances from speed times frames / 60. The step and
// slope tests run one body over a table of cases, with a flag choosing which outcome is checked.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStanding = 1.0f;  // capsule middle above the ground (height 2)

class CharacterTest : public PhysicsFixture {
protected:
    // The base constructor has already built the world. Matching the fixed step to kFrame keeps
    // one physics step to each frame walk() runs.
    CharacterTest() { world->time().setFixedDeltaTime(kFrame); }

    CharacterController& character(Vec3 position) {
        return make("Player", position).add<CharacterController>();
    }
    // Walks at `velocity` (horizontal) for `frames`, falling when off the ground.
    void walk(CharacterController& c, Vec3 velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            // isGrounded still holds the result of the previous move. On the ground a steady -1
            // m/s presses the capsule down about 0.017 m a frame, so contact is found again; in
            // the air the speed grows by about 0.16 m/s a frame.
            fallSpeed_ = c.isGrounded ? -1.0f : fallSpeed_ - 9.81f * kFrame;
            // move() takes a displacement, hence the factor kFrame. The y of `velocity` is
            // ignored.
            c.move(Vec3{velocity.x, fallSpeed_, velocity.z} * kFrame);
            world->runFrame(kFrame);
        }
    }
    // A quad from (x0, 0) rising away along +X at `degrees`, 10 m wide.
    MeshCollider& ramp(float x0, float degrees) {
        auto& m = make("Ramp", {0, 0, 0}).add<MeshCollider>();
        const float run = 10.0f * std::cos(degrees * kDegToRad);
        const float rise = 10.0f * std::sin(degrees * kDegToRad);
        // Corners are ordered so that both triangles' right-hand normals point up and back towards
        // -X, facing a walker who comes from the left. At 30 degrees the far edge is 8.66 m along
        // and 5 m up.
        m.vertices = {{x0, 0, -5}, {x0, 0, 5}, {x0 + run, rise, 5}, {x0 + run, rise, -5}};
        m.indices = {0, 1, 2, 0, 2, 3};
        return m;
    }

    // Kept between walk() calls and shared by every character in a test, so a second character
    // starts with the speed the first one left until it is grounded.
    float fallSpeed_ = 0.0f;
};

TEST_F(CharacterTest, GroundedOnAFloorAndNotInTheAir) {
    floor();
    auto& onFloor = character({0, kStanding + 0.05f, 0});
    walk(onFloor, {}, 10);
    EXPECT_TRUE(onFloor.isGrounded);
    EXPECT_NEAR(onFloor.object().position().y, kStanding + onFloor.skinWidth, 0.01f);

    auto& high = character({5, 8, 0});
    // No frame runs here, so move() itself has to update both the position and isGrounded.
    high.move({0, -0.01f, 0});
    EXPECT_FALSE(high.isGrounded);
    EXPECT_NEAR(high.object().position().y, 7.99f, 1e-4f);
}

TEST_F(CharacterTest, FallsOntoAMeshFloorWithoutPassingThrough) {
    auto& ground = make("Ground", {0, 0, 0}).add<MeshCollider>();
    ground.vertices = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
    ground.indices = {0, 1, 2, 0, 2, 3};
    auto& player = character({0, 40, 0});
    walk(player, {}, 240);  // lands at close to 28 m/s: half a metre a frame
    EXPECT_TRUE(player.isGrounded);
    EXPECT_NEAR(player.object().position().y, kStanding + player.skinWidth, 0.01f);
    // 60 frames at 4 m/s make 4 m, and the path crosses the diagonal shared by the two triangles
    // without a bump or a fall.
    walk(player, {4, 0, 0}, 60);
    EXPECT_TRUE(player.isGrounded);
    EXPECT_NEAR(player.object().position().y, kStanding + player.skinWidth, 0.01f);
    EXPECT_NEAR(player.object().position().x, 4.0f, 0.05f);
}

TEST_F(CharacterTest, StopsAtAWallAndSlidesAlongIt) {
    floor();
    box("Wall", {3, 2, 0}, {1, 4, 20});  // face at x = 2.5
    auto& straight = character({0, kStanding + 0.02f, -3});
    auto& slanted = character({0, kStanding + 0.02f, 3});
    walk(straight, {5, 0, 0}, 60);
    // The face at 2.5 less a capsule radius of 0.5 leaves 2.0, and the skin keeps a little more
    // distance. Unblocked, the walk would have reached x = 5.
    EXPECT_NEAR(straight.object().position().x, 2.0f - straight.skinWidth, 0.02f);
    EXPECT_NEAR(straight.object().position().z, -3.0f, 1e-3f);

    walk(slanted, {4, 0, 4}, 60);
    EXPECT_LT(slanted.object().position().x, 2.0f);
    // Free movement would end at z = 7, so at most half a metre of the 4 m may be lost to the
    // wall.
    EXPECT_GT(slanted.object().position().z, 6.5f);  // kept most of its sideways motion
    EXPECT_TRUE(slanted.isGrounded);
}

// Walking at a block of the given height standing on the floor.
struct StepCase {
    const char* name;
    float height;
    bool climbs;
};

class StepTest : public CharacterTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, ClimbsStepsUpToStepOffset) {
    const StepCase& c = GetParam();
    floor();
    box("Step", {4, c.height / 2, 0}, {4, c.height, 10});  // from x = 2 to 6
    auto& player = character({0, kStanding + 0.02f, 0});
    // 90 frames at 3 m/s cover 4.5 m, enough to end on top of the block, short of its far edge at
    // 6.
    walk(player, {3, 0, 0}, 90);
    const Vec3 p = player.object().position();
    EXPECT_TRUE(player.isGrounded);
    if (c.climbs) {
        EXPECT_GT(p.x, 3.0f);
        EXPECT_NEAR(p.y, c.height + kStanding + player.skinWidth, 0.03f);
    } else {
        // Blocked, the capsule's middle stays about its radius before the face: 2 - 0.5 = 1.5,
        // plus a small margin.
        EXPECT_LT(p.x, 1.6f);
        EXPECT_NEAR(p.y, kStanding + player.skinWidth, 0.03f);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, StepTest,
                         ::testing::Values(StepCase{"Low", 0.2f, true},
                                           StepCase{"AtTheLimit", 0.28f, true},
                                           StepCase{"High", 0.6f, false}),
                         test::CaseName{});

struct SlopeCase {
    const char* name;
    float degrees;
    bool climbs;
};

class SlopeTest : public CharacterTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, RefusesSlopesSteeperThanTheLimit) {
    const SlopeCase& c = GetParam();
    floor();
    ramp(2.0f, c.degrees);
    auto& player = character({0, kStanding + 0.02f, 0});
    // Two seconds at 3 m/s is 6 m, 4 of them past the ramp's foot at x = 2. On 30 degrees that
    // would give a rise of about 2.3 m, so 1.5 leaves room for lost speed.
    walk(player, {3, 0, 0}, 120);
    const Vec3 p = player.object().position();
    if (c.climbs) {
        EXPECT_GT(p.y, kStanding + 1.5f);
        EXPECT_TRUE(player.isGrounded);
    } else {
        EXPECT_LT(p.y, kStanding + 0.1f);
        EXPECT_LT(p.x, 2.2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, SlopeTest,
                         ::testing::Values(SlopeCase{"Gentle", 30.0f, true},
                                           SlopeCase{"Steep", 60.0f, false}),
                         test::CaseName{});

TEST_F(CharacterTest, WalksDownStepsWithoutLeavingTheGround) {
    floor();
    box("Landing", {-5, 0.1f, 0}, {10, 0.2f, 10});  // a 0.2 m drop at x = 0
    auto& player = character({-2, 0.2f + kStanding + 0.02f, 0});
    walk(player, {}, 5);
    ASSERT_TRUE(player.isGrounded);
    bool leftGround = false;
    for (int i = 0; i < 60; ++i) {
        // One frame per call, so a single airborne frame on the way from x = -2 to 1 is caught; a
        // longer walk would show just the last state.
        walk(player, {3, 0, 0}, 1);
        leftGround = leftGround || !player.isGrounded;
    }
    EXPECT_FALSE(leftGround);
    EXPECT_NEAR(player.object().position().y, kStanding + player.skinWidth, 0.03f);
}

TEST_F(CharacterTest, TriggersNoticeTheController) {
    floor();
    auto& zone = box("Zone", {3, 1, 0}, {2, 2, 2});
    zone.isTrigger = true;
    Recorder& zoneSeen = recorder(zone);
    auto& player = character({0, kStanding + 0.02f, 0});
    Recorder& playerSeen = recorder(player);
    // Ends at about x = 3, the middle of the zone (2 to 4), so no exit is due yet. The second walk
    // ends near 6, clear of it.
    walk(player, {3, 0, 0}, 60);
    EXPECT_EQ(zoneSeen.count("triggerEnter"), 1);
    EXPECT_EQ(zoneSeen.count("triggerExit"), 0);
    EXPECT_EQ(playerSeen.count("triggerEnter"), 1);
    EXPECT_EQ(zoneSeen.events.front().contact.otherCollider, player.id());
    walk(player, {3, 0, 0}, 60);
    EXPECT_EQ(zoneSeen.count("triggerExit"), 1);
    // Raycasts hit it too: it is a collider like any other.
    const auto hit = physics().raycast({player.object().position().x, 5, 0}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, player.id());
}

// Many moves, each far shorter than the skin, as a high frame rate gives them: together they
// go as far as one move of their sum would, a kilometre out (where a float steps by 61 um) too.
struct ShortMovesCase {
    const char* name;
    Vec3 place;  // of the floor and the capsule's start
    Vec3 each;
    int count;
    Vec3 expected;  // from the start
    bool grounded;
    Vec3 blocked;  // of the last move
};

class ShortMovesTest : public CharacterTest,
                       public ::testing::WithParamInterface<ShortMovesCase> {};

TEST_P(ShortMovesTest, AddUpToTheWholeMove) {
    const ShortMovesCase& c = GetParam();
    box("Floor", c.place + Vec3{0, -0.5f, 0}, {40, 1, 40});
    box("Wall", c.place + Vec3{0, 2, 1.25f}, {10, 4, 0.5f});  // its face 1 m ahead (+z)
    auto& player = character(c.place + Vec3{0, kStanding + 0.05f, 0});
    walk(player, {}, 10);
    ASSERT_TRUE(player.isGrounded);
    const Vec3 start = player.object().position();
    for (int i = 0; i < c.count; ++i) {
        player.move(c.each);
        world->runFrame(1e-4);
    }
    const Vec3 moved = player.object().position() - start;
    EXPECT_NEAR(moved.x, c.expected.x, 2e-3f);
    EXPECT_NEAR(moved.y, c.expected.y, 2e-3f);
    EXPECT_NEAR(moved.z, c.expected.z, 2e-3f);
    EXPECT_EQ(player.isGrounded, c.grounded);
    EXPECT_NEAR(player.blocked.x, c.blocked.x, 1e-5f);
    EXPECT_NEAR(player.blocked.y, c.blocked.y, 1e-5f);
    EXPECT_NEAR(player.blocked.z, c.blocked.z, 1e-5f);
}

const Vec3 kOrigin{};
const Vec3 kFarOut{1000, 0, 0};
// Walking at 4 m/s, pressed down at 2 m/s, ten thousand frames a second.
const Vec3 kWalkStep{4e-4f, -2e-4f, 0};
const Vec3 kPressed{0, -2e-4f, 0};

INSTANTIATE_TEST_SUITE_P(
    Moves, ShortMovesTest,
    ::testing::Values(
        ShortMovesCase{"Walking", kOrigin, kWalkStep, 5000, {2, 0, 0}, true, kPressed},
        ShortMovesCase{"WalkingAKilometreOut", kFarOut, kWalkStep, 5000, {2, 0, 0}, true, kPressed},
        ShortMovesCase{"ShortOfTheFloatStepAKilometreOut",
                       kFarOut,
                       {5e-5f, -2e-4f, 0},
                       20000,
                       {1, 0, 0},
                       true,
                       kPressed},
        ShortMovesCase{"TooShortToSweep", kOrigin, {-5e-6f, 0, 0}, 20000, {-0.1f, 0, 0}, true, {}},
        // 2 m toward a wall 1 m off: stopped a radius and a skin short of it.
        ShortMovesCase{"IntoAWall",
                       kOrigin,
                       {0, -2e-4f, 4e-4f},
                       5000,
                       {0, 0, 0.48f},
                       true,
                       {0, -2e-4f, 4e-4f}},
        // Rising 2 mm at a time never gets a skin's width clear of the floor in one move.
        ShortMovesCase{
            "RisingLessThanTheSkin", kOrigin, {0, 2e-3f, 0}, 50, {0, 0.1f, 0}, false, {}}),
    [](const ::testing::TestParamInfo<ShortMovesCase>& p) { return std::string(p.param.name); });

TEST_F(CharacterTest, ADisabledControllerDoesNotMove) {
    floor();
    auto& player = character({0, kStanding + 0.02f, 0});
    player.setEnabled(false);
    player.move({1, 0, 0});
    EXPECT_FLOAT_EQ(player.object().position().x, 0.0f);
}

}  // namespace
}  // namespace rf::testing
