// Routines: when each kind of wait resumes, and what stops them. Several of these exist to let
// the sanitizers see coroutine frames being destroyed at awkward moments.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace rf {
namespace {

using Steps = std::vector<std::string>;

// Notes "destroyed" when the routine frame holding it goes away.
struct FrameGuard {
    // Must point to a vector that outlives the coroutine frame, since the guard writes to it while
    // the frame is being destroyed.
    Steps* steps;
    ~FrameGuard() { steps->push_back("destroyed"); }
};

struct Runner : Component {
    Steps steps;
    Steps* out = &steps;  // a test reads a destroyed runner's notes through its own vector
    bool go = false;
    AsyncOperation op;

    void note(std::string s) { out->push_back(std::move(s)); }
    void onLateFrame() { note("late"); }

    // The guard copies out when the body first runs. A test that redirects out must do so before
    // starting the routine, or the notes and the "destroyed" mark end up in different vectors.
    Routine timed(double s) {
        FrameGuard guard{out};
        note("start");
        co_await rf::seconds(s);
        note("after");
    }
    // Has no guard, so tests of this routine expect no "destroyed" at the end.
    Routine timedReal(double s) {
        note("start");
        co_await rf::realSeconds(s);
        note("after");
    }
    // Notes "frame0" on the starting pass and then one step per frame, so "end" comes n frames
    // after the start. With n = 2 the passes give frame0, frame1, end.
    Routine frames(int n) {
        FrameGuard guard{out};
        for (int i = 0; i < n; ++i) {
            note("frame" + std::to_string(i));
            co_await rf::nextFrame();
        }
        note("end");
    }
    // The second wait begins during the end-of-frame pass itself and must last until the next
    // frame's end, not finish in the same pass.
    Routine atEndOfFrame() {
        co_await rf::endOfFrame();
        note("eof");
        co_await rf::endOfFrame();
        note("eof2");
    }
    Routine waitForFlag() {
        note("waiting");
        co_await rf::until([this] { return go; });
        note("go");
    }
    Routine waitForOp() {
        note("waiting");
        co_await rf::done(op);
        note("done");
    }
    Routine deactivateSelf() {
        FrameGuard guard{out};
        co_await rf::nextFrame();
        // This stops the routine while its own body is running. The frame can't be freed under
        // running code, so the body goes on to its next co_await and ends there: "deactivated" is
        // noted, "never" is not.
        object().setActive(false);
        note("deactivated");
        co_await rf::nextFrame();
        note("never");
    }
    Routine destroySelf() {
        FrameGuard guard{out};
        co_await rf::nextFrame();
        // Destruction is put off to the end of the frame, so object() and the notes can still be
        // used after this call.
        world().destroy(object());
        note("destroying");
        co_await rf::nextFrame();
        note("never");
    }
    Routine stopSelf() {
        FrameGuard guard{out};
        // Runs in the first pass, before startRoutine has returned an id to the caller.
        stopAllRoutines();
        note("stopped");
        co_await rf::nextFrame();
        note("never");
    }
    Routine spawnChild() {
        note("parent");
        co_await rf::nextFrame();
        // The child's first pass runs inside this call, so its "frame0" is noted before "parent
        // again".
        startRoutine(frames(1));  // mid-pass
        note("parent again");
    }
};

class RoutineTest : public test::WorldFixture {
protected:
    RoutineTest() : WorldFixture([](TypeRegistry& r) { r.addComponent<Runner>("Runner"); }) {
        runner = &world->createObject("R").add<Runner>();
    }
    // A step of 0.25 is exact in binary, so four frames add up to exactly 1.0 and timed waits end
    // on a predictable frame.
    void frames(int n, double seconds = 0.25) {
        for (int i = 0; i < n; ++i) world->runFrame(seconds);
    }
    // Empties the notes as it returns them, so each check sees only what happened since the last
    // one. It reads runner->steps and not out, so it needs a live runner whose notes were not
    // redirected.
    Steps take() { return std::exchange(runner->steps, {}); }
    // onLateFrame notes are noise for most tests.
    Steps takeWithoutLate() {
        Steps out;
        for (std::string& s : take()) {
            if (s != "late") out.push_back(std::move(s));
        }
        return out;
    }

    Runner* runner = nullptr;
};

TEST_F(RoutineTest, FirstPassRunsBeforeStartReturns) {
    RoutineId id = runner->startRoutine(runner->timed(1.0));
    EXPECT_EQ(take(), (Steps{"start"}));
    EXPECT_TRUE(runner->isRoutineRunning(id));
    EXPECT_FALSE(id.empty());
}

TEST_F(RoutineTest, AnInactiveObjectStartsNoRoutine) {
    runner->object().setActive(false);
    RoutineId id = runner->startRoutine(runner->timed(1.0));
    EXPECT_TRUE(id.empty());
    // The coroutine object is made before startRoutine can refuse it, so it has to be created
    // suspended. The guard was never built either, hence no "destroyed".
    EXPECT_TRUE(take().empty());  // its body never ran
    EXPECT_TRUE(log.containsSince(0, "cannot start a routine on R:Runner: its object is inactive"));
    runner->object().setActive(true);
    // Eight frames are 2 seconds, twice the wait, so a start that was merely postponed would show
    // up.
    frames(8);
    EXPECT_TRUE(takeWithoutLate().empty());
}

TEST_F(RoutineTest, ScaledSecondsStandStillWhileTimeIsPaused) {
    runner->startRoutine(runner->timed(1.0));
    // Three frames bring the wait to 0.75 of 1.0. The 20 paused frames must add nothing, and the
    // single frame after them supplies the missing 0.25.
    frames(3);
    EXPECT_EQ(takeWithoutLate(), (Steps{"start"}));
    world->time().requestScale(rf::TimeOwner::Pause, 0.0f);
    frames(20);
    EXPECT_TRUE(takeWithoutLate().empty());
    world->time().clearScale(rf::TimeOwner::Pause);
    frames(1);
    EXPECT_EQ(takeWithoutLate(), (Steps{"after", "destroyed"}));
}

TEST_F(RoutineTest, RealSecondsRunOnWhileTimeIsPaused) {
    world->time().requestScale(rf::TimeOwner::Pause, 0.0f);
    runner->startRoutine(runner->timedReal(1.0));
    frames(3);
    EXPECT_EQ(takeWithoutLate(), (Steps{"start"}));
    frames(1);
    EXPECT_EQ(takeWithoutLate(), (Steps{"after"}));
}

TEST_F(RoutineTest, NextFrameResumesOnceEachFrameBeforeLateFrame) {
    runner->startRoutine(runner->frames(2));
    EXPECT_EQ(take(), (Steps{"frame0"}));
    frames(1);
    EXPECT_EQ(take(), (Steps{"frame1", "late"}));
    frames(1);
    // The frame is freed as soon as the body finishes, within the same pass, so "destroyed" comes
    // ahead of "late".
    EXPECT_EQ(take(), (Steps{"end", "destroyed", "late"}));
}

TEST_F(RoutineTest, EndOfFrameComesAfterLateFrame) {
    runner->startRoutine(runner->atEndOfFrame());
    EXPECT_TRUE(take().empty());
    frames(1);
    EXPECT_EQ(take(), (Steps{"late", "eof"}));
    frames(1);
    EXPECT_EQ(take(), (Steps{"late", "eof2"}));
}

TEST_F(RoutineTest, UntilWaitsForItsCondition) {
    runner->startRoutine(runner->waitForFlag());
    frames(5);
    EXPECT_EQ(takeWithoutLate(), (Steps{"waiting"}));
    runner->go = true;
    frames(1);
    EXPECT_EQ(takeWithoutLate(), (Steps{"go"}));

    // A condition already true does not wait at all.
    runner->startRoutine(runner->waitForFlag());
    EXPECT_EQ(take(), (Steps{"waiting", "go"}));
}

TEST_F(RoutineTest, DoneWaitsForAnAsyncOperation) {
    // The test keeps a share of the state and sets done by hand, playing the part of the work
    // being waited for.
    auto state = std::make_shared<AsyncState>();
    runner->op = AsyncOperation(state);
    runner->startRoutine(runner->waitForOp());
    frames(3);
    EXPECT_EQ(takeWithoutLate(), (Steps{"waiting"}));
    state->done = true;
    frames(1);
    EXPECT_EQ(takeWithoutLate(), (Steps{"done"}));

    // A default-made operation counts as finished, so both notes appear without a frame being run.
    runner->op = AsyncOperation();  // nothing to wait for
    runner->startRoutine(runner->waitForOp());
    EXPECT_EQ(take(), (Steps{"waiting", "done"}));
}

TEST_F(RoutineTest, StartedDuringAPassWaitsForTheNextFrame) {
    RoutineId first = runner->startRoutine(runner->frames(3));
    runner->startRoutine(runner->spawnChild());
    EXPECT_EQ(take(), (Steps{"frame0", "parent"}));
    frames(1);
    // Routines resume in the order they were started. The child is started during this pass and
    // notes "frame0", but is not resumed again until the next frame.
    EXPECT_EQ(take(), (Steps{"frame1", "frame0", "parent again", "late"}));
    frames(1);
    EXPECT_EQ(take(), (Steps{"frame2", "end", "destroyed", "late"}));
    // The "end" just seen was the child's, which has n = 1. The first routine has n = 3 and needs
    // one more frame.
    EXPECT_TRUE(runner->isRoutineRunning(first));
    frames(1);
    EXPECT_EQ(take(), (Steps{"end", "destroyed", "late"}));
    EXPECT_FALSE(runner->isRoutineRunning(first));
}

TEST_F(RoutineTest, StopRoutineAndStopAll) {
    RoutineId a = runner->startRoutine(runner->frames(10));
    RoutineId b = runner->startRoutine(runner->timed(5.0));
    take();
    runner->stopRoutine(a);
    EXPECT_EQ(take(), (Steps{"destroyed"}));  // the frame goes at once
    EXPECT_FALSE(runner->isRoutineRunning(a));
    EXPECT_TRUE(runner->isRoutineRunning(b));
    runner->stopRoutine(a);  // twice is harmless
    runner->stopAllRoutines();
    EXPECT_EQ(take(), (Steps{"destroyed"}));
    EXPECT_FALSE(runner->isRoutineRunning(b));
    // 30 frames are 7.5 seconds, past the 5 second wait of b, so a routine that had survived would
    // have left a note.
    frames(30);
    EXPECT_EQ(takeWithoutLate(), Steps{});
}

TEST_F(RoutineTest, StoppingItselfFinishesAtItsNextWait) {
    RoutineId id = runner->startRoutine(runner->stopSelf());
    EXPECT_EQ(take(), (Steps{"stopped", "destroyed"}));
    EXPECT_FALSE(runner->isRoutineRunning(id));
    frames(2);
    EXPECT_EQ(takeWithoutLate(), Steps{});
}

TEST_F(RoutineTest, StoppedWhenTheObjectIsDeactivated) {
    RoutineId id = runner->startRoutine(runner->frames(10));
    take();
    runner->object().setActive(false);
    EXPECT_EQ(take(), (Steps{"destroyed"}));
    EXPECT_FALSE(runner->isRoutineRunning(id));
    runner->object().setActive(true);
    frames(3);
    EXPECT_EQ(takeWithoutLate(), Steps{});  // reactivation does not bring it back
}

TEST_F(RoutineTest, StoppedWhenTheParentIsDeactivated) {
    Object& parent = world->createObject("P");
    // The routine belongs to the child, so deactivating the parent has to reach down the tree to
    // stop it.
    Runner& child = world->createObject("C", &parent).add<Runner>();
    RoutineId id = child.startRoutine(child.frames(10));
    parent.setActive(false);
    EXPECT_FALSE(child.isRoutineRunning(id));
}

TEST_F(RoutineTest, StoppedWhenTheComponentOrObjectIsDestroyed) {
    Steps ofComponent, ofObject;
    runner->out = &ofComponent;
    Runner& second = world->createObject("Other").add<Runner>();
    second.out = &ofObject;
    RoutineId a = runner->startRoutine(runner->frames(10));
    RoutineId b = second.startRoutine(second.timed(0.5));
    // The cast selects destroying the component alone. Object "R" stays and is still found by name
    // below, while the second runner goes along with its object.
    world->destroy(static_cast<Component&>(*runner));
    world->destroy(second.object());
    frames(1);  // still resumed in this frame, destroyed at its end
    EXPECT_EQ(ofComponent, (Steps{"frame0", "frame1", "late", "destroyed"}));
    EXPECT_EQ(ofObject, (Steps{"start", "late", "destroyed"}));
    EXPECT_EQ(world->routines().count(), 0u);
    // Asked of the world and not of the runners, which no longer exist here.
    EXPECT_FALSE(world->routines().running(a));
    EXPECT_FALSE(world->routines().running(b));
    EXPECT_NE(world->findByName("R"), nullptr);
    frames(3);
    EXPECT_EQ(ofComponent.size(), 4u);
}

TEST_F(RoutineTest, ARoutineDeactivatingItsOwnObject) {
    RoutineId id = runner->startRoutine(runner->deactivateSelf());
    frames(1);
    // There is no "late" because the object is already inactive when the late pass comes.
    EXPECT_EQ(take(), (Steps{"deactivated", "destroyed"}));
    EXPECT_FALSE(runner->isRoutineRunning(id));
    runner->object().setActive(true);
    frames(2);
    EXPECT_EQ(takeWithoutLate(), Steps{});
}

TEST_F(RoutineTest, ARoutineDestroyingItsOwnObject) {
    Steps notes;
    runner->out = &notes;
    // The id is saved first, since runner can't be used once the frame has ended. Looking it up
    // afterwards gives null.
    const ObjectId object = runner->object().id();
    runner->startRoutine(runner->destroySelf());
    frames(1);
    EXPECT_EQ(notes, (Steps{"destroying", "late", "destroyed"}));
    EXPECT_EQ(world->get(object), nullptr);
    EXPECT_EQ(world->routines().count(), 0u);
    frames(2);
    EXPECT_EQ(notes.size(), 3u);
}

TEST_F(RoutineTest, RoutinesStillWaitingWhenTheWorldGoesAreFreed) {
    // A world of the test's own, so it can be torn down inside the test body.
    auto w = std::make_unique<World>(registry, log, 0);
    Runner& r = w->createObject("R").add<Runner>();
    r.startRoutine(r.timed(100.0));
    r.startRoutine(r.waitForFlag());
    w->runFrame(0.25);
    // One routine is far short of its 100 seconds and the other's flag is never set, so both are
    // waiting here. The timed one's guard writes into r.steps, so its frame has to go before the
    // component does.
    w.reset();  // the sanitizer checks the frames were destroyed
}

}  // namespace
}  // namespace rf
