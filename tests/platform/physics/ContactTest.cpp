// Trigger and collision callbacks: who gets them, how often, and what a callback may do.
#include "PhysicsFixture.h"
#include "support/CaseName.h"

namespace rf::testing {
namespace {

using ContactTest = PhysicsFixture;
using Changes = std::vector<std::string>;

// A ball dropped through a trigger box (y 1.5 .. 3.5) onto the floor.
struct Drop {
    BoxCollider* floor;
    BoxCollider* zone;
    SphereCollider* ball;
    Recorder* floorSeen;
    Recorder* zoneSeen;
    Recorder* ballSeen;
};

class DropTest : public ContactTest {
protected:
    Drop drop() {
        Drop d;
        d.floor = &floor();
        d.zone = &box("Zone", {0, 2.5f, 0}, {2, 2, 2});
        d.zone->isTrigger = true;
        d.ball = &sphere("Ball", {0, 6, 0});
        dynamicBody(*d.ball);
        d.floorSeen = &recorder(*d.floor);
        d.zoneSeen = &recorder(*d.zone);
        d.ballSeen = &recorder(*d.ball);
        return d;
    }
};

TEST_F(DropTest, FallingThroughATriggerEntersAndExitsOnceThenLands) {
    Drop d = drop();
    step(150);
    EXPECT_EQ(d.zoneSeen->changes(), (Changes{"triggerEnter", "triggerExit"}));
    EXPECT_EQ(d.ballSeen->changes(), (Changes{"triggerEnter", "triggerExit", "collisionEnter"}));
    EXPECT_EQ(d.floorSeen->changes(), (Changes{"collisionEnter"}));
    EXPECT_GT(d.zoneSeen->count("triggerStay"), 0);
    EXPECT_EQ(d.zoneSeen->count("triggerStay"), d.ballSeen->count("triggerStay"));

    // Each side is told about the other.
    const Contact& entered = d.zoneSeen->events.front().contact;
    EXPECT_EQ(entered.otherCollider, d.ball->id());
    EXPECT_EQ(entered.otherObject, d.ball->object().id());
    EXPECT_EQ(d.ballSeen->events.front().contact.otherCollider, d.zone->id());
    const Contact& landed = d.floorSeen->events.front().contact;
    EXPECT_EQ(landed.otherCollider, d.ball->id());
    EXPECT_TRUE(approxEqual(landed.normal, {0, -1, 0}, 0.05f));  // towards the floor
    EXPECT_LT(landed.relativeVelocity.y, -5.0f);                 // the ball came down at it
    EXPECT_GT(d.ballSeen->events.back().contact.relativeVelocity.y, 5.0f);
    EXPECT_NEAR(landed.point.y, 0.0f, 0.1f);
    EXPECT_TRUE(approxEqual(d.ballSeen->events.back().contact.normal, {0, 1, 0}, 0.05f));

    d.ball->object().setPosition({0, 10, 0});  // lifted away: the contact ends
    step();
    EXPECT_EQ(d.floorSeen->changes(), (Changes{"collisionEnter", "collisionExit"}));
    EXPECT_EQ(d.ballSeen->changes().back(), "collisionExit");
}

TEST_F(DropTest, DestroyedInsideTheEnterCallbackGetsNothingMore) {
    Drop d = drop();
    // Four fixed steps per frame: the ball lives on (destroying) for the rest of its frame.
    int callsAfter = 0;
    bool destroyed = false;
    d.ballSeen->react = [&](Recorder& self, const Recorder::Event& e) {
        if (destroyed) ++callsAfter;
        if (e.what != "triggerEnter") return;
        world->destroy(self.object());
        destroyed = true;
    };
    const ObjectId ball = d.ball->object().id();
    for (int i = 0; i < 40 && world->get(ball); ++i)
        world->runFrame(4.0 * world->time().fixedDeltaTime());
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(world->get(ball), nullptr);
    EXPECT_EQ(callsAfter, 0);
    step(5);
    EXPECT_EQ(d.zoneSeen->changes(), (Changes{"triggerEnter", "triggerExit"}));
    EXPECT_EQ(d.floorSeen->changes(), Changes{});
}

TEST_F(DropTest, DestroyingTheOtherSideInsideACallbackStopsItsCalls) {
    Drop d = drop();
    // The zone (lower handle) hears first and removes the ball before it hears anything.
    d.zoneSeen->react = [&](Recorder&, const Recorder::Event& e) {
        if (e.what == "triggerEnter") world->destroy(d.ball->object());
    };
    int ballCalls = 0;
    d.ballSeen->react = [&](Recorder&, const Recorder::Event&) { ++ballCalls; };
    for (int i = 0; i < 40; ++i) world->runFrame(4.0 * world->time().fixedDeltaTime());
    EXPECT_EQ(ballCalls, 0);
    EXPECT_EQ(d.zoneSeen->changes(), (Changes{"triggerEnter", "triggerExit"}));
}

TEST_F(DropTest, DeactivatingInsideACallbackIsSafeAndOwesAnExit) {
    Drop d = drop();
    d.zoneSeen->react = [&](Recorder&, const Recorder::Event& e) {
        if (e.what == "triggerEnter") d.ball->object().setActive(false);
    };
    step(150);
    EXPECT_EQ(d.zoneSeen->changes(), (Changes{"triggerEnter", "triggerExit"}));
    EXPECT_EQ(d.ballSeen->changes(), Changes{});  // inactive: it hears nothing
}

// A sphere sitting still inside a trigger box; `what` turns one side off.
struct SwitchCase {
    const char* name;
    bool zoneSide;       // act on the trigger's object (else the visitor's)
    bool colliderOnly;   // disable the collider component (else deactivate the object)
    bool survivorHears;  // the other side is told it ended
    bool actorHears;     // the side switched off still hears (its other components live)
};

class SwitchOffTest : public ContactTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchOffTest, SwitchingASideOffSendsTheExitsItIsOwed) {
    const SwitchCase& c = GetParam();
    auto& zone = box("Zone", {0, 0, 0}, {4, 4, 4});
    zone.isTrigger = true;
    auto& visitor = sphere("Visitor", {0, 0, 0});
    dynamicBody(visitor).useGravity = false;
    Recorder& zoneSeen = recorder(zone);
    Recorder& visitorSeen = recorder(visitor);
    step(3);
    ASSERT_EQ(zoneSeen.changes(), Changes{"triggerEnter"});

    Collider& actor = c.zoneSide ? static_cast<Collider&>(zone) : visitor;
    if (c.colliderOnly) {
        actor.setEnabled(false);
    } else {
        actor.object().setActive(false);
    }
    step(3);
    Recorder& actorSeen = c.zoneSide ? zoneSeen : visitorSeen;
    Recorder& survivorSeen = c.zoneSide ? visitorSeen : zoneSeen;
    EXPECT_EQ(survivorSeen.changes(), (Changes{"triggerEnter", "triggerExit"}));
    EXPECT_EQ(actorSeen.changes().size(), c.actorHears ? 2u : 1u);

    // Back on: it enters again.
    if (c.colliderOnly) {
        actor.setEnabled(true);
    } else {
        actor.object().setActive(true);
    }
    step(3);
    EXPECT_EQ(survivorSeen.changes().back(), "triggerEnter");
}

INSTANTIATE_TEST_SUITE_P(
    Sides, SwitchOffTest,
    ::testing::Values(SwitchCase{"VisitorDeactivated", false, false, true, false},
                      SwitchCase{"VisitorColliderDisabled", false, true, true, true},
                      SwitchCase{"ZoneDeactivated", true, false, true, false},
                      SwitchCase{"ZoneColliderDisabled", true, true, true, true}),
    test::CaseName{});

TEST_F(ContactTest, DestroyedColliderSendsExitsToTheSurvivor) {
    auto& zone = box("Zone", {0, 0, 0}, {4, 4, 4});
    zone.isTrigger = true;
    auto& visitor = sphere("Visitor", {0, 0, 0});
    dynamicBody(visitor).useGravity = false;
    Recorder& zoneSeen = recorder(zone);
    const ComponentId visitorId = visitor.id();
    step(2);
    world->destroy(visitor.object());
    step(3);
    EXPECT_EQ(zoneSeen.changes(), (Changes{"triggerEnter", "triggerExit"}));
    EXPECT_EQ(zoneSeen.events.back().contact.otherCollider, visitorId);
}

// Which kinds of colliders a trigger reports, placed overlapping it.
struct PairCase {
    const char* name;
    bool visitorHasBody;
    bool visitorKinematic;
    bool zoneHasBody;
    bool expectsEnter;
};

class TriggerPairTest : public ContactTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairTest, TriggersReportAnythingThatMovesButNotStaticAgainstStatic) {
    const PairCase& c = GetParam();
    auto& zone = box("Zone", {0, 0, 0}, {4, 4, 4});
    zone.isTrigger = true;
    if (c.zoneHasBody) dynamicBody(zone).isKinematic = true;
    auto& visitor = box("Visitor", {0, 0, 0});
    if (c.visitorHasBody) {
        Rigidbody& rb = dynamicBody(visitor);
        rb.useGravity = false;
        rb.isKinematic = c.visitorKinematic;
    }
    Recorder& seen = recorder(zone);
    step(3);
    EXPECT_EQ(seen.count("triggerEnter"), c.expectsEnter ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerPairTest,
    ::testing::Values(PairCase{"Dynamic", true, false, false, true},
                      PairCase{"Kinematic", true, true, false, true},
                      PairCase{"StaticInKinematicTrigger", false, false, true, true},
                      PairCase{"StaticInStaticTrigger", false, false, false, false}),
    test::CaseName{});

TEST_F(ContactTest, DeliveryOrderIsTheSameEveryRun) {
    // Several balls land on one floor in the same step; the floor hears them by handle.
    auto& ground = floor();
    Recorder& seen = recorder(ground);
    std::vector<ComponentId> balls;
    for (int i = 0; i < 4; ++i) {
        auto& ball = sphere("Ball" + std::to_string(i), {float(3 - i) * 2.0f, 2.0f, 0});
        dynamicBody(ball);
        balls.push_back(ball.id());
    }
    step(60);
    ASSERT_EQ(seen.count("collisionEnter"), 4);
    for (size_t i = 0; i < balls.size(); ++i)
        EXPECT_EQ(seen.events[i].contact.otherCollider, balls[i]);
}

}  // namespace
}  // namespace rf::testing
