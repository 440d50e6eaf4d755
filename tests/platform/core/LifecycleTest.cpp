// Callback order and timing of components created directly in a world, and what handles read
// once the thing behind them is gone.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace rf {
namespace {

// Writes down the callbacks a world makes on its components as a flat list of strings and compares
// that list with the expected order. This pointer leads from the probes to the list of the fixture
// now running; the fixture sets it before a test body starts and clears it after its world is
// gone. A test sets up objects, empties the list with take, runs frames by hand and takes again,
// so an expectation covers just what happened in between. The handle tests use the same world but
// look at what stored ids read before and after the frame that carries out a destruction.
std::vector<std::string>* gCalls = nullptr;

// Records every callback as "Object.callback"; a test can attach an action to any callback to
// script what the component does at that moment.
struct Probe : Component {
    // The transparent comparison lets hit look up a plain C string without building a std::string
    // for each callback.
    std::map<std::string, std::function<void(Probe&)>, std::less<>> actions;

    // Writes the entry before running the action, so callbacks that the action sets off are listed
    // after the one that caused them: Spawner.onFrame comes before Spawned.onCreate.
    void hit(const char* what) {
        if (gCalls) gCalls->push_back(object().name() + "." + what);
        auto it = actions.find(what);
        if (it == actions.end()) return;
        auto action = it->second;  // the action may replace itself
        action(*this);
    }
    void onCreate() { hit("onCreate"); }
    void onEnable() { hit("onEnable"); }
    void onFirstFrame() { hit("onFirstFrame"); }
    void onFrame() { hit("onFrame"); }
    void onLateFrame() { hit("onLateFrame"); }
    void onPhysicsStep() { hit("onPhysicsStep"); }
    void onDisable() { hit("onDisable"); }
    void onDestroy() { hit("onDestroy"); }
};

// Defines no callback at all: it must cost nothing per frame.
struct Silent : Component {
    int32_t value = 0;
    static void describe(TypeBuilder<Silent>& t) { t.field("value", &Silent::value); }
};

using Calls = std::vector<std::string>;

class LifecycleTest : public test::WorldFixture {
protected:
    LifecycleTest()
        : WorldFixture([](TypeRegistry& r) {
              r.addComponent<Probe>("Probe");
              r.addComponent<Silent>("Silent");
          }) {
        // The list must be reachable before a test makes its first probe, because adding a
        // component to an active object runs callbacks at once.
        gCalls = &calls;
        // Most tests look at frame order; physics steps would only add noise to them.
        world->time().setFixedDeltaTime(1000.0f);
    }
    ~LifecycleTest() override {
        // The list is a member of this class and is destroyed before the base's members, so the
        // world has to go first. Otherwise a callback made while the world is torn down would
        // write through a dangling pointer.
        world.reset();
        gCalls = nullptr;
    }

    // The object is active, so onCreate and onEnable have already run when this returns. An action
    // attached to the result can catch later callbacks only; use dormantProbe for the earlier
    // ones.
    Probe& probe(const std::string& name, Object* parent = nullptr) {
        return world->createObject(name, parent).add<Probe>();
    }
    // An inactive object lets a test attach actions before onCreate runs.
    Probe& dormantProbe(const std::string& name) {
        Object& o = world->createObject(name);
        o.setActive(false);
        return o.add<Probe>();
    }
    // 1/64 s has an exact binary value, so adding up frames brings in no rounding.
    void frame(double seconds = 1.0 / 64) { world->runFrame(seconds); }
    // Hands over what was recorded and leaves the list empty for the next step.
    Calls take() { return std::exchange(calls, {}); }
    // Keeps the entries that end in the given name, in their order. Asking for "onFrame" does not
    // pick up onFirstFrame or onLateFrame, since neither ends in those letters.
    static Calls only(const Calls& all, std::string_view callback) {
        Calls out;
        for (const std::string& c : all) {
            if (c.ends_with(callback)) out.push_back(c);
        }
        return out;
    }

    Calls calls;
};

// ---------------------------------------------------------------------------------------------
// Frame order

TEST_F(LifecycleTest, CreateAndEnableRunAtOnceThenFirstFrameBeforeFrameAndLateAfterAll) {
    probe("A");
    probe("B");
    EXPECT_EQ(take(), (Calls{"A.onCreate", "A.onEnable", "B.onCreate", "B.onEnable"}));
    frame();
    // One phase finishes for both probes before the next phase begins; the order inside a phase is
    // the order of creation.
    EXPECT_EQ(take(), (Calls{"A.onFirstFrame", "B.onFirstFrame", "A.onFrame", "B.onFrame",
                             "A.onLateFrame", "B.onLateFrame"}));
    frame();
    EXPECT_EQ(take(), (Calls{"A.onFrame", "B.onFrame", "A.onLateFrame", "B.onLateFrame"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowTheFixedStepAndStopWhileTimeStandsStill) {
    // Undoes the fixture's 1000-second step, with which no physics step would fall due in this
    // test.
    world->time().setFixedDeltaTime(Time::kDefaultFixedStep);
    EXPECT_FLOAT_EQ(world->time().fixedDeltaTime(), 0.02f);
    probe("P");
    frame(0.1);  // five steps, and the first frame runs before the first of them
    Calls got = take();
    EXPECT_EQ(only(got, "onPhysicsStep").size(), 5u);
    // Entries 0 and 1 are onCreate and onEnable, recorded when the probe was made and not taken
    // since.
    EXPECT_EQ(got.at(2), "P.onFirstFrame");
    EXPECT_EQ(got.at(3), "P.onPhysicsStep");

    frame(0.01);
    // 0.01 s is half a step: nothing runs yet, but the time is carried over to the next frame.
    EXPECT_TRUE(only(take(), "onPhysicsStep").empty());
    frame(0.01);  // the two halves add up to one step
    EXPECT_EQ(only(take(), "onPhysicsStep").size(), 1u);

    ASSERT_TRUE(world->time().requestScale(rf::TimeOwner::Pause, 0.0f));
    // At normal speed this second would bring fifty steps; at scale 0 no fixed time builds up.
    for (int i = 0; i < 10; ++i) frame(0.1);
    Calls paused = take();
    EXPECT_TRUE(only(paused, "onPhysicsStep").empty());
    EXPECT_EQ(only(paused, "onFrame").size(), 10u);  // frames still run while paused
}

// An object made during a frame is created and enabled on the spot but joins the frame callbacks
// in the next frame. A destroyed one still finishes the current frame, late phase included, and is
// disabled and destroyed after that.
TEST_F(LifecycleTest, ObjectsMadeAndDestroyedDuringAFrame) {
    Probe& spawner = probe("Spawner");
    // Kept as an id because the component is gone after the next frame, when a reference would
    // dangle and the id must read as null.
    const ComponentId victimId = probe("Victim").id();
    frame();
    take();
    spawner.actions["onFrame"] = [this, victimId](Probe& self) {
        // Makes this happen once. The running action may remove its own entry because hit calls a
        // copy of it.
        self.actions.erase("onFrame");
        probe("Spawned");
        world->destroy(world->get(victimId)->object());
    };
    frame();
    EXPECT_EQ(take(), (Calls{"Spawner.onFrame", "Spawned.onCreate", "Spawned.onEnable",
                             "Victim.onFrame", "Spawner.onLateFrame", "Victim.onLateFrame",
                             "Victim.onDisable", "Victim.onDestroy"}));
    EXPECT_EQ(world->get(victimId), nullptr);
    frame();
    EXPECT_EQ(take(), (Calls{"Spawned.onFirstFrame", "Spawner.onFrame", "Spawned.onFrame",
                             "Spawner.onLateFrame", "Spawned.onLateFrame"}));
}

// The first frame counts as done once its callback has started, even if that callback switches the
// object off. Enabling it again therefore leads straight to onFrame.
TEST_F(LifecycleTest, DeactivatedInItsOwnFirstFrameGetsNoFrameAndNoSecondFirstFrame) {
    Probe& p = dormantProbe("P");
    p.actions["onFirstFrame"] = [](Probe& self) { self.object().setActive(false); };
    p.object().setActive(true);
    // Drops the onCreate and onEnable that activating the object has just recorded.
    take();
    frame();
    frame();
    EXPECT_EQ(take(), (Calls{"P.onFirstFrame", "P.onDisable"}));
    p.object().setActive(true);
    frame();
    EXPECT_EQ(take(), (Calls{"P.onEnable", "P.onFrame", "P.onLateFrame"}));
}

TEST_F(LifecycleTest, InactiveObjectsCreateTheirComponentsWhenFirstActive) {
    Object& parent = world->createObject("Parent");
    parent.setActive(false);
    Object& child = world->createObject("Child", &parent);
    // The child gets its component before the parent does, so the parent-first order expected
    // below has to come from the hierarchy and not from the order of adding.
    child.add<Probe>();
    parent.add<Probe>();
    frame();
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.setActive(true);  // the parent's components first, then the child's
    EXPECT_EQ(take(),
              (Calls{"Parent.onCreate", "Parent.onEnable", "Child.onCreate", "Child.onEnable"}));
    parent.setActive(false);
    parent.setActive(true);  // onCreate is once only
    EXPECT_EQ(take(),
              (Calls{"Parent.onDisable", "Child.onDisable", "Parent.onEnable", "Child.onEnable"}));
}

TEST_F(LifecycleTest, DisablingAndEnabling) {
    Probe& p = probe("P");
    frame();
    take();
    p.setEnabled(false);
    p.setEnabled(false);  // no change, no callback
    frame();
    EXPECT_EQ(take(), (Calls{"P.onDisable"}));
    EXPECT_FALSE(p.isActiveAndEnabled());
    p.setEnabled(true);
    frame();
    EXPECT_EQ(take(), (Calls{"P.onEnable", "P.onFrame", "P.onLateFrame"}));
    EXPECT_TRUE(p.isActiveAndEnabled());
}

// Being disabled puts the first frame off without losing it: the frame in between records nothing,
// and onFirstFrame comes in the first frame after enabling.
TEST_F(LifecycleTest, DisabledBeforeItsFirstFrameStartsWhenEnabled) {
    Probe& p = probe("P");
    p.setEnabled(false);
    frame();
    EXPECT_EQ(take(), (Calls{"P.onCreate", "P.onEnable", "P.onDisable"}));
    p.setEnabled(true);
    frame();
    EXPECT_EQ(take(), (Calls{"P.onEnable", "P.onFirstFrame", "P.onFrame", "P.onLateFrame"}));
}

// A thousand components without callbacks must leave the probe's own sequence as it is, both while
// they exist and in the frame that removes them, and must no longer be found afterwards.
TEST_F(LifecycleTest, ComponentsWithoutCallbacksCostNothing) {
    Object& crowd = world->createObject("Crowd");
    for (int i = 0; i < 1000; ++i) crowd.add<Silent>();
    probe("P");
    take();
    frame();
    frame();
    EXPECT_EQ(take(), (Calls{"P.onFirstFrame", "P.onFrame", "P.onLateFrame", "P.onFrame",
                             "P.onLateFrame"}));
    world->destroy(crowd);
    frame();
    EXPECT_EQ(take(), (Calls{"P.onFrame", "P.onLateFrame"}));
    EXPECT_EQ(world->findFirst<Silent>(), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Probe& p = probe("P");
    Silent& s = p.object().add<Silent>();
    // Fetched while the probe still exists: after the frame p refers to a destroyed component, and
    // its object can no longer be reached through it.
    Object& o = p.object();
    frame();
    take();
    world->destroy(p);
    EXPECT_EQ(o.get<Probe>(), &p);  // still there until the end of the frame
    frame();
    EXPECT_EQ(take(), (Calls{"P.onFrame", "P.onLateFrame", "P.onDisable", "P.onDestroy"}));
    EXPECT_EQ(o.get<Probe>(), nullptr);
    EXPECT_EQ(o.get<Silent>(), &s);
    EXPECT_EQ(o.componentIds().size(), 1u);
}

TEST_F(LifecycleTest, DestroyingAParentDisablesTheWholeTreeBeforeDestroyingIt) {
    Probe& root = probe("Root");
    probe("Kid", &root.object());
    frame();
    take();
    world->destroy(root.object());
    frame();
    Calls got = take();
    // The frame that carries out the destruction still runs its ordinary callbacks first, so just
    // the last four entries matter. This check must stop the test when there are fewer, or the
    // iterator below would point before the start.
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(Calls(got.end() - 4, got.end()),
              (Calls{"Root.onDisable", "Kid.onDisable", "Root.onDestroy", "Kid.onDestroy"}));
}

// Three frames of 0.0625 s reach 0.1875 s, short of the 0.25 s delay. Ten paused frames add
// nothing, and one more after the pause reaches 0.25 exactly.
TEST_F(LifecycleTest, TimedDestroyWaitsForScaledTime) {
    Object& o = probe("P").object();
    ObjectId id = o.id();
    world->destroy(o, 0.25f);
    for (int i = 0; i < 3; ++i) frame(0.0625);
    EXPECT_NE(world->get(id), nullptr);
    world->time().requestScale(rf::TimeOwner::Pause, 0.0f);
    for (int i = 0; i < 10; ++i) frame(0.0625);
    EXPECT_NE(world->get(id), nullptr);
    world->time().clearScale(rf::TimeOwner::Pause);
    frame(0.0625);
    EXPECT_EQ(world->get(id), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Handles

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestroyEvenOnceTheSlotIsReused) {
    Object& o = world->createObject("Gone");
    Probe& p = o.add<Probe>();
    Object& kid = world->createObject("GoneKid", &o);
    // The ids are copied out now because the references above dangle once the frame has freed the
    // objects and the component.
    const ObjectId objectId = o.id();
    const ObjectId kidId = kid.id();
    const ComponentId componentId = p.id();
    const Ref<Probe> ref = world->refTo(p);
    const ObjectRef objectRef = o.ref();
    ASSERT_EQ(world->get(ref), &p);

    world->destroy(o);
    EXPECT_EQ(world->get(objectId), &o);  // until the end of the frame
    frame();
    EXPECT_EQ(world->get(objectId), nullptr);
    EXPECT_EQ(world->get(kidId), nullptr);
    EXPECT_EQ(world->get(componentId), nullptr);
    EXPECT_EQ(world->get(ref), nullptr);
    EXPECT_EQ(world->get(objectRef), nullptr);

    // The freed slots come back for the next things made; the old handles must not see them.
    Object& next = world->createObject("Next");
    // Destroying the parent and its child freed two object slots, so two new objects are made; the
    // check below accepts the old index on either of them. One component slot was freed, so there
    // the index must match exactly.
    Object& next2 = world->createObject("Next2");
    Probe& reused = next.add<Probe>();
    EXPECT_TRUE(next.id().index == objectId.index || next2.id().index == objectId.index);
    EXPECT_EQ(reused.id().index, componentId.index);
    EXPECT_EQ(world->get(objectId), nullptr);
    EXPECT_EQ(world->get(kidId), nullptr);
    EXPECT_EQ(world->get(componentId), nullptr);
    EXPECT_EQ(world->get(ref), nullptr);
    EXPECT_EQ(world->get(objectRef), nullptr);
    EXPECT_EQ(world->get(ObjectId{}), nullptr);
    EXPECT_EQ(world->get(Ref<Probe>{}), nullptr);
}

TEST_F(LifecycleTest, TypedRefsReadEmptyForAnotherType) {
    Silent& s = world->createObject("S").add<Silent>();
    // A typed reference can be built from the id of another type; the mismatch is caught when the
    // world resolves it, which gives null instead of a wrongly typed pointer.
    Ref<Probe> wrong{s.id()};
    EXPECT_EQ(world->get(wrong), nullptr);
    EXPECT_EQ(world->get(world->refTo(s)), &s);
}

TEST_F(LifecycleTest, HandlesFromAnotherWorldMatchNothing) {
    World other(registry, log, 0);
    Object& mine = world->createObject("Mine");
    Object& theirs = other.createObject("Theirs");
    // Both are the first object of their world and share a slot index. This makes sure that the
    // nulls below do not come merely from an empty slot.
    ASSERT_EQ(mine.id().index, theirs.id().index);
    EXPECT_EQ(world->get(theirs.id()), nullptr);
    EXPECT_EQ(other.get(mine.id()), nullptr);
}

}  // namespace
}  // namespace rf
