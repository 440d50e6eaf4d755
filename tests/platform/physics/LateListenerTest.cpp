// Contacts on objects that gain a contact callback while the game runs: nobody tracks a pair
// while neither side has one, yet a newcomer hears a contact already going on carry on (stays,
// then its exit) rather than begin again.
#include "PhysicsFixture.h"
#include "support/CaseName.h"

namespace rf::testing {
namespace {

using Changes = std::vector<std::string>;

// A component without contact callbacks.
struct Plain : Component {};

class LateListenerTest : public PhysicsFixture {
protected:
    LateListenerTest() {
        registry.addComponent<Plain>("Plain");
        newWorld();
    }

    // A sphere drifting slowly inside a trigger box, neither with a callback, for a few steps.
    void settleInside(Vec3 drift = {}) {
        zone = &box("Zone", {0, 0, 0}, {4, 4, 4});
        zone->isTrigger = true;
        visitor = &sphere("Visitor", {0, 0, 0});
        visitorBody = &dynamicBody(*visitor);
        visitorBody->useGravity = false;
        visitorBody->setVelocity(drift);
        step(3);
    }

    BoxCollider* zone = nullptr;
    SphereCollider* visitor = nullptr;
    Rigidbody* visitorBody = nullptr;
};

struct LateCase {
    const char* name;
    bool trigger;      // a sphere in a trigger box (else a ball resting on the floor)
    bool movingSide;   // the Recorder goes on the sphere (else on the box or the floor)
    const char* exit;  // what the newcomer hears once the sphere is taken away
};

class LateListenerCaseTest : public LateListenerTest,
                             public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateListenerCaseTest, ACallbackAddedMidContactHearsItGoOnAndEnd) {
    const LateCase& c = GetParam();
    Collider* still = nullptr;
    Collider* moving = nullptr;
    if (c.trigger) {
        settleInside();
        still = zone;
        moving = visitor;
    } else {
        still = &floor();
        moving = &sphere("Ball", {0, 0.5f, 0});
        dynamicBody(*moving);
        step(20);
    }
    Recorder& seen = recorder(c.movingSide ? *moving : *still);
    step(2);
    EXPECT_EQ(seen.changes(), Changes{});
    EXPECT_EQ(seen.count("triggerStay"), c.trigger ? 2 : 0);

    moving->object().setPosition({0, 20, 0});
    step();
    EXPECT_EQ(seen.changes(), Changes{c.exit});
    EXPECT_EQ(seen.events.back().contact.otherCollider, c.movingSide ? still->id() : moving->id());
}

INSTANTIATE_TEST_SUITE_P(Sides, LateListenerCaseTest,
                         ::testing::Values(LateCase{"TriggerZone", true, false, "triggerExit"},
                                           LateCase{"TriggerVisitor", true, true, "triggerExit"},
                                           LateCase{"Floor", false, false, "collisionExit"},
                                           LateCase{"RestingBall", false, true, "collisionExit"}),
                         test::CaseName{});

TEST_F(LateListenerTest, AListenerSwappedInForAnotherComponentIsNoticed) {
    settleInside();
    Plain& plain = zone->object().add<Plain>();
    step();
    world->destroy(plain);
    step();  // the component goes at the end of this frame
    // As many components as the last step saw, the last one new.
    Recorder& seen = recorder(*zone);
    step(2);
    EXPECT_EQ(seen.count("triggerStay"), 2);
    EXPECT_EQ(seen.changes(), Changes{});
}

// Between two steps, the zone gains a Recorder while Bullet drops its contact with the visitor.
enum class DropBy { VisitorDisabled, VisitorDeactivated, PairIgnored, ZoneResized };

struct DropCase {
    const char* name;
    DropBy drop;
    Changes heard;
};

class DroppedContactTest : public LateListenerTest,
                           public ::testing::WithParamInterface<DropCase> {};

TEST_P(DroppedContactTest, AContactDroppedBetweenStepsIsStillOwedToANewcomer) {
    const DropCase& c = GetParam();
    settleInside();
    Recorder& seen = recorder(*zone);
    switch (c.drop) {
        case DropBy::VisitorDisabled:
            visitor->setEnabled(false);
            break;
        case DropBy::VisitorDeactivated:
            visitor->object().setActive(false);
            break;
        case DropBy::PairIgnored:
            physics().ignoreCollision(zone->id(), visitor->id());
            break;
        case DropBy::ZoneResized:  // rebuilt at the next step, and touching again after it
            zone->size = {5, 5, 5};
            break;
    }
    step();
    EXPECT_EQ(seen.changes(), c.heard);
    ASSERT_FALSE(seen.events.empty());
    EXPECT_EQ(seen.events.front().contact.otherCollider, visitor->id());
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DroppedContactTest,
    ::testing::Values(DropCase{"VisitorDisabled", DropBy::VisitorDisabled, {"triggerExit"}},
                      DropCase{"VisitorDeactivated", DropBy::VisitorDeactivated, {"triggerExit"}},
                      DropCase{"PairIgnored", DropBy::PairIgnored, {"triggerExit"}},
                      DropCase{"ZoneResized", DropBy::ZoneResized, {}}),
    test::CaseName{});

TEST_F(LateListenerTest, AnOwedExitCarriesTheVelocityTheContactWasTakenWith) {
    settleInside({1, 0, 0});
    // Sped up and synced between steps, then taken out of the zone.
    visitorBody->setVelocity({20, 0, 0});
    physics().syncTransforms();
    Recorder& seen = recorder(*zone);
    visitor->object().setPosition({0, 20, 0});
    step();
    ASSERT_EQ(seen.changes(), Changes{"triggerExit"});
    EXPECT_TRUE(approxEqual(seen.events.back().contact.relativeVelocity, {1, 0, 0}, 1e-3f));
}

}  // namespace
}  // namespace rf::testing
