// The animator's state machine at run time: transitions, triggers, play, time and events.
#include <functional>

#include "AnimatorFixture.h"

namespace rf {
namespace {

// --- transitions ---------------------------------------------------------------------------------

using AnimatorTransitionTest = AnimatorFixture;

TEST_F(AnimatorTransitionTest, ExitTimeFiresAtTheFractionNotBefore) {
    Animator& a = animator("Sequence");
    // A frame here is 1/64 s, which a float holds exactly, so the sums do not drift and the 64th
    // frame lands on 1 s, half of the 2 s intro, without rounding short of the exit time.
    frames(63);  // intro is 2 s long: 63/64 s is just short of half way
    EXPECT_EQ(a.currentStateName(), "intro");
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(), 63.0f / 128.0f);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "loop");
    // The frame that switches leaves the new state at 0; its time starts to count on the next
    // frame. The frame counts in the tests below rely on this.
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(), 0.0f);
    ASSERT_NE(a.lastTransition(), nullptr);
    EXPECT_FLOAT_EQ(a.lastTransition()->duration, 0.25f);
}

TEST_F(AnimatorTransitionTest, ExitTimeAndConditionMustBothHold) {
    Animator& a = animator("Sequence");
    frames(64);
    ASSERT_EQ(a.currentStateName(), "loop");

    // The condition holds from the start; the exit time (two passes) is still to come.
    a.setBool("done", true);
    // The loop state was entered at 0 on frame 64 and its pass lasts 1 s, so 127 frames reach
    // 127/64, just short of the two passes, and one more frame reaches 2.0.
    frames(127);
    EXPECT_EQ(a.currentStateName(), "loop");
    frames(1);
    EXPECT_EQ(a.currentStateName(), "outro");

    // Past the exit time it waits for the condition, then goes at once.
    a.play("loop", 0, 2.5f);
    a.setBool("done", false);
    // Starting at 2.5 passes puts the state beyond its exit time of 2, so the condition alone now
    // holds it back. If the exit time had to be met exactly, setting "done" later would never let
    // it leave.
    frames(10);
    EXPECT_EQ(a.currentStateName(), "loop");
    a.setBool("done", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "outro");
}

TEST_F(AnimatorTransitionTest, ConditionsOfEachParameterType) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    // The thresholds are strict: speed 2.5 stays in idle while 2.6 leaves it. The two "notEqual"
    // rows show that the conditions of one transition are joined by and: ammo 4 passes its test,
    // but nothing happens until calm is false too.
    const Case cases[] = {
        {"defaults hold nothing", [](Animator&) {}, "idle"},
        {"float not above the threshold", [](Animator& a) { a.setFloat("speed", 2.5f); }, "idle"},
        {"float greater", [](Animator& a) { a.setFloat("speed", 2.6f); }, "fast"},
        {"float less", [](Animator& a) { a.setFloat("speed", -0.2f); }, "slow"},
        {"int equals", [](Animator& a) { a.setInteger("ammo", 3); }, "three"},
        {"int less", [](Animator& a) { a.setInteger("ammo", 0); }, "empty"},
        {"int notEqual alone is not enough", [](Animator& a) { a.setInteger("ammo", 4); }, "idle"},
        {"int notEqual and bool false",
         [](Animator& a) {
             a.setInteger("ammo", 4);
             a.setBool("calm", false);
         },
         "alert"},
        {"bool true", [](Animator& a) { a.setBool("crouching", true); }, "crouch"},
        {"the first authored transition wins",
         [](Animator& a) {
             a.setBool("crouching", true);
             a.setFloat("speed", 3.0f);
         },
         "fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case asks for an animator under its own name, so that parameters set by one case do
        // not decide the next.
        Animator& a = animator("Conditions", c.name);
        // One frame with the default values comes first, so the case's parameters meet an animator
        // that is already running in its first state.
        frames(1);
        c.set(a);
        frames(1);
        EXPECT_EQ(a.currentStateName(), c.expected);
    }
}

TEST_F(AnimatorTransitionTest, OneTransitionPerLayerPerFrame) {
    Animator& a = animator("Triggers");
    // Time 1.0 puts shoot right at its exit time, so the next frame takes that transition while
    // the trigger is already set. If a layer could chain transitions, it would be back in shoot
    // after that single frame.
    a.play("shoot", 0, 1.0f);
    a.setTrigger("fire");
    frames(1);
    // shoot -> idle at its exit time; idle -> shoot on the trigger must wait a frame.
    EXPECT_EQ(a.currentStateName(0), "idle");
    // The exit-time transition does not use the trigger, so it is still set for idle to take in
    // the following frame. getBool reads a trigger without consuming it.
    EXPECT_TRUE(a.getBool("fire"));
    frames(1);
    EXPECT_EQ(a.currentStateName(0), "shoot");
}

// --- triggers and any-state transitions --------------------------------------------------------

using AnimatorTriggerTest = AnimatorFixture;

TEST_F(AnimatorTriggerTest, OnlyTheFirstTransitionWantingATriggerTakesIt) {
    Animator& a = animator("Triggers");
    a.setBool("armed", true);  // the arms would take the trigger too
    a.setTrigger("fire");
    frames(1);
    EXPECT_EQ(a.currentStateName(0), "shoot");
    // Layers are worked through in order and the trigger is cleared when layer 0 takes it, so
    // layer 1 finds it unset in the same frame and stays in idle although it is armed.
    EXPECT_EQ(a.currentStateName(1), "idle");
    EXPECT_FALSE(a.getBool("fire"));
}

TEST_F(AnimatorTriggerTest, StaysSetUntilConsumedOrReset) {
    Animator& a = animator("Triggers");
    a.setTrigger("fire");
    // No frame runs between set and reset, so no transition gets to see the trigger.
    a.resetTrigger("fire");
    frames(1);
    EXPECT_EQ(a.currentStateName(0), "idle");

    // shoot has no use for the trigger: it waits until idle comes back round.
    a.play("shoot", 0);
    a.setTrigger("fire");
    // Shoot lasts 1 s, so 63 frames stop just short of its end. Frame 64 goes back to idle, and
    // because a layer makes one transition per frame, the waiting trigger is used on frame 65.
    frames(63);
    EXPECT_EQ(a.currentStateName(0), "shoot");
    EXPECT_TRUE(a.getBool("fire"));
    frames(1);
    EXPECT_EQ(a.currentStateName(0), "idle");
    frames(1);
    EXPECT_EQ(a.currentStateName(0), "shoot");
    EXPECT_FALSE(a.getBool("fire"));
    frames(64);
    EXPECT_EQ(a.currentStateName(0), "idle");  // and it does not fire twice
    // Two more frames give idle the chance to react to a trigger that was wrongly left set; one
    // would be enough to show it.
    frames(2);
    EXPECT_EQ(a.currentStateName(0), "idle");
}

TEST_F(AnimatorTriggerTest, AnyStateTransitionsComeFirstAndSkipTheirOwnState) {
    Animator& a = animator("Triggers");
    a.play("flinch", 0, 0.5f);
    // Both parameters are set before the same frame, so the any-state transition to dead competes
    // with whatever "fire" could start. The arms stay in idle because "armed" is not set here.
    a.setTrigger("fire");
    a.setBool("dead", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(0), "dead");
    EXPECT_EQ(a.currentStateName(1), "idle");
    EXPECT_TRUE(a.getBool("fire")) << "the transition that fired did not use the trigger";
    // Without canTransitionToSelf, dead is not entered again and again.
    frames(64);
    EXPECT_EQ(a.currentStateName(0), "dead");
    // Dead lasts 2 s, so 64 frames bring it to 0.5. The name alone would not reveal a state that
    // is entered anew every frame, but its time would then stay near 0.
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(0), 0.5f);
}

TEST_F(AnimatorTriggerTest, AnyStateTransitionToSelfRestartsTheState) {
    Animator& a = animator("Triggers");
    a.play("flinch", 0, 0.5f);
    a.setTrigger("hit");
    frames(1);
    EXPECT_EQ(a.currentStateName(0), "flinch");
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(0), 0.0f);
    // The state's name is the same before and after, so the time back at 0, the recorded
    // transition and the consumed trigger are what tell a restart from nothing having happened.
    EXPECT_NE(a.lastTransition(0), nullptr);
    EXPECT_FALSE(a.getBool("hit"));
}

// --- play, time and pausing ---------------------------------------------------------------------

using AnimatorPlayTest = AnimatorFixture;

TEST_F(AnimatorPlayTest, PlayFindsTheLayerAndStartsAtTheNormalizedTime) {
    Animator& a = animator("Triggers");
    // Layer -1 means search the layers in order. The start time is a fraction of the state's
    // length, so 0.25 of the 2 s reload is half a second in.
    EXPECT_TRUE(a.play("reload", -1, 0.25f));  // only the arms have it
    EXPECT_TRUE(a.isInState("reload", 1));
    EXPECT_TRUE(a.isInState("idle", 0));
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(1), 0.25f);
    // play switches the state directly and is not recorded as a transition.
    EXPECT_EQ(a.lastTransition(1), nullptr);

    EXPECT_TRUE(a.play("shoot"));  // both layers have it: the first one plays it
    EXPECT_TRUE(a.isInState("shoot", 0));
    EXPECT_TRUE(a.isInState("reload", 1));

    frames(16);  // reload is 2 s long
    // 16 frames are 0.25 s, an eighth of 2 s, added to the quarter it started from. Playing shoot
    // on layer 0 in between did not disturb this layer's time.
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(1), 0.25f + 0.125f);
}

TEST_F(AnimatorPlayTest, NormalizedTimeKeepsGrowingPastOne) {
    Animator& a = animator("Conditions");
    // Idle and fast both last 1 s: 160 frames give 2.5 passes and 96 frames give 1.5. The whole
    // part counts passes, so it must not be wrapped to 0..1; exit times above one pass depend on
    // it.
    frames(160);
    EXPECT_EQ(a.currentStateName(), "idle");
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(), 2.5f);
    a.play("fast");  // does not loop, grows all the same
    frames(96);
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(), 1.5f);
}

TEST_F(AnimatorPlayTest, DisabledPausedOrStoppedAnimatorsStandStill) {
    Animator& a = animator("Triggers");
    frames(16);
    const float start = a.currentStateNormalizedTime(0);

    a.setEnabled(false);
    // The trigger is stored even while the animator is disabled, and it stays pending through all
    // three kinds of standstill. A transition taken in any of them would show up as shoot.
    a.setTrigger("fire");
    frames(16);
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(0), start);
    EXPECT_EQ(a.currentStateName(0), "idle");

    a.setEnabled(true);
    world->time().requestScale(rf::TimeOwner::Pause, 0.0f);
    frames(16);
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(0), start);
    EXPECT_EQ(a.currentStateName(0), "idle");

    world->time().clearScale(rf::TimeOwner::Pause);
    // Speed 0 stops the transitions as well as the time, for idle would otherwise take the pending
    // trigger here.
    a.speed = 0.0f;
    frames(16);
    EXPECT_EQ(a.currentStateName(0), "idle");

    a.speed = 2.0f;
    frames(1);
    EXPECT_EQ(a.currentStateName(0), "shoot");
    // At double speed 16 frames advance 0.5 s, half of the 1 s shoot. The frame before it only
    // entered the state, at 0.
    frames(16);
    EXPECT_FLOAT_EQ(a.currentStateNormalizedTime(0), 0.5f);
}

TEST_F(AnimatorPlayTest, MissingNamesAreLoggedOncePerName) {
    Animator& a = animator("Triggers");
    for (int i = 0; i < 3; ++i) {
        a.setFloat("nope", 1.0f);
        a.setFloat("fire", 1.0f);  // a trigger, not a float
        EXPECT_FALSE(a.play("nowhere"));
        EXPECT_FALSE(a.play("idle", 7));
        // Reading an unknown parameter gives 0 and shares its message with the failed setFloat on
        // the same name, so both calls together add one error, not two.
        EXPECT_EQ(a.getInteger("nope"), 0);
        frames(1);
    }
    EXPECT_EQ(errorsContaining("no parameter \"nope\" in "), 1u);
    EXPECT_EQ(errorsContaining("parameter \"fire\" is a trigger, not a float"), 1u);
    EXPECT_EQ(errorsContaining("no state \"nowhere\" in any layer"), 1u);
    EXPECT_EQ(errorsContaining("no layer 7"), 1u);
    // The total proves that the four messages above are the only ones from this animator, over
    // three rounds of five bad calls.
    EXPECT_EQ(errorsContaining("Soldier:Animator: "), 4u);
}

TEST_F(AnimatorPlayTest, ScriptsSeeTheStateAndCallTheOperations) {
    Animator& a = animator("Triggers");
    const FieldInfo* state = a.type().findField("currentState");
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->flags & kFieldState);
    // The string is read again through the field's address on every call, so each check sees the
    // value of that moment rather than an early copy.
    auto current = [&] { return *static_cast<std::string*>(state->address(&a)); };

    frames(1);
    EXPECT_EQ(current(), "idle");
    const Json fire[] = {Json("fire")};
    ASSERT_TRUE(world->call(a, "setTrigger", fire));
    frames(1);
    EXPECT_EQ(current(), "shoot");

    Json result;
    const Json query[] = {Json("shoot"), Json(0)};
    ASSERT_TRUE(world->call(a, "isInState", query, &result));
    EXPECT_EQ(result, Json(true));
    // Arguments go by position, as for the C++ play: state, layer, normalized time. With -1 the
    // reload lands on layer 1, while the field follows layer 0 and so keeps "shoot".
    const Json play[] = {Json("reload"), Json(-1), Json(0.5)};
    ASSERT_TRUE(world->call(a, "play", play, &result));
    EXPECT_EQ(result, Json(true));
    EXPECT_EQ(current(), "shoot") << "the first layer did not change";
}

// --- clip events ---------------------------------------------------------------------------------

class AnimatorEventTest : public AnimatorFixture {
protected:
    AnimatorEventTest()
        : walker(world->createObject("Walker").add<Walker>()),
          anim(walker.object().add<Animator>()) {
        anim.controller = "Events";
    }
    using Calls = std::vector<std::string>;

    // The order of these two members matters: they are initialised in the order they are declared,
    // and anim is added to the object that walker already refers to.
    Walker& walker;
    Animator& anim;
};

TEST_F(AnimatorEventTest, FireOncePerLoopInClipOrder) {
    frames(128);
    EXPECT_EQ(walker.calls, (Calls{"Footstep", "Land", "Footstep", "Land"}));
}

TEST_F(AnimatorEventTest, ALongFrameFiresEveryCrossedLoop) {
    // The clip lasts 1 s, so one frame of 3.5 s runs through three whole passes and half of a
    // fourth, which has reached Footstep but not yet Land: four of one and three of the other.
    world->runFrame(3.5);
    EXPECT_EQ(walker.calls,
              (Calls{"Footstep", "Land", "Footstep", "Land", "Footstep", "Land", "Footstep"}));
    EXPECT_FLOAT_EQ(anim.currentStateNormalizedTime(), 3.5f);
}

TEST_F(AnimatorEventTest, AClipThatDoesNotLoopFiresOnce) {
    anim.play("once");
    // The state's time runs on to 3.0, yet the event does not come round again, because the clip
    // itself ends after its first pass.
    frames(3, 1.0);
    EXPECT_EQ(walker.calls, (Calls{"Footstep"}));
    EXPECT_FLOAT_EQ(anim.currentStateNormalizedTime(), 3.0f);
}

TEST_F(AnimatorEventTest, AnEventAtZeroFiresOnEntryAndEachLoop) {
    anim.setTrigger("stop");
    frames(1);
    ASSERT_EQ(anim.currentStateName(), "stand");
    EXPECT_TRUE(walker.calls.empty());
    // The entering frame leaves the time at 0 and fires nothing. The next one covers 0 to 1/64
    // with its start included, which fires the event at zero; 64 more frames reach 65/64 and cross
    // the loop point once.
    frames(1);
    EXPECT_EQ(walker.calls, (Calls{"Footstep"}));
    frames(64);
    EXPECT_EQ(walker.calls, (Calls{"Footstep", "Footstep"}));
}

TEST_F(AnimatorEventTest, AnEventThatSwitchesStateEndsTheOldClipsEvents) {
    anim.play("switcher");
    world->runFrame(0.5);
    EXPECT_EQ(walker.calls, (Calls{"GoOnce"}));
    EXPECT_EQ(anim.currentStateName(), "once");
    // The rest of the half second is not handed to the new state: it starts at 0, and its own
    // Footstep has not fired.
    EXPECT_FLOAT_EQ(anim.currentStateNormalizedTime(), 0.0f);
}

TEST_F(AnimatorEventTest, AnEventNobodyTakesIsLoggedOnce) {
    anim.play("orphan");
    // The playback covers four seconds, but the fault is counted once, so an event without a
    // receiver does not fill the log.
    frames(4, 1.0);
    EXPECT_EQ(errorsContaining("event \"Nobody\" of state \"orphan\""), 1u);
    EXPECT_EQ(errorsContaining("no component of \"Walker\" has that operation"), 1u);
}

}  // namespace
}  // namespace rf
