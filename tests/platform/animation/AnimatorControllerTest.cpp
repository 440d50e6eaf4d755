// Controller files: what a bad one reports, and how an animator lives with one.
#include "AnimatorFixture.h"
#include "support/TempDir.h"

namespace rf {
namespace {

// Checks controller loading at two levels. The file tests call AnimatorController::loadFile
// directly and look at the returned controller or the error text, with no world involved. The
// AnimatorLoadTest cases put Animator components in the fixture's world, run frames, and read the
// outcome from the animators and the captured log. A load that fails shows up as a null controller
// in both, but the reason arrives in the error string in the first and as a logged error in the
// second.
const std::string kAnimators = RIDGEFIRE_TEST_DATA_DIR "/animation/animators/";

TEST(AnimatorControllerFileTest, BadFilesNameTheFileAndThePath) {
    struct Case {
        const char* file;
        const char* error;  // what follows "<path>: "
    };
    // Indices in the expected paths count from zero, so "layers[0].states[1]" is the second state
    // of the first layer.
    const Case cases[] = {
        {"BadUnknownState", "layers[0].states[1].transitions[1].to: no state \"Runn\""},
        {"BadUnknownParameter",
         "layers[0].states[0].transitions[0].conditions[0].parameter: no parameter \"sped\""},
        {"BadMalformed", "line 1, column 69: malformed JSON: syntax error"},
        {"BadLength", "layers[0].states[1].length: must be above 0 seconds"},
        {"BadNoDefault", "layers[0].defaultState: missing"},
        {"BadDefaultUnknown", "layers[0].defaultState: no state \"Idle\""},
        {"BadDuplicateState", "layers[0].states[1].name: duplicate state \"idle\""},
        {"BadDuplicateParameter", "parameters[1].name: duplicate parameter \"speed\""},
        {"BadModeForType",
         "layers[0].states[0].transitions[0].conditions[0].mode: mode \"greater\" does not apply "
         "to the bool parameter \"grounded\""},
        {"BadLengthType", "layers[0].states[0].length: expected a number"},
        {"BadParameterType", "parameters[0].type: unknown type \"double\""},
        {"BadEventTime", "layers[0].states[0].events[0].time: not within the clip"},
        {"BadEndlessTransition",
         "layers[0].states[0].transitions[0]: needs conditions or an exitTime"},
        {"BadUnknownKey", "layers[0].states[0].transitions[0].exittime: unknown key"},
        {"BadIntThreshold",
         "layers[0].states[0].transitions[0].conditions[0].value: expected an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = kAnimators + c.file + ".json";
        std::string error;
        EXPECT_EQ(AnimatorController::loadFile(path, &error), nullptr);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test: the message must open with the full path, a colon and a space.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        // A substring match, so a message may carry more text after the expected part.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// nlohmann throws for a number beyond a double; the reader refuses those and every number a float
// cannot hold, and says where.
TEST(AnimatorControllerFileTest, NumbersBeyondAFloatAreRefusedWithTheirPlace) {
    test::TempDir dir{"rf-animators"};
    // A double ends near 1.8e308, so all three lie outside it, one of them on the negative side.
    // They stay text because the message must repeat the number as the file spells it.
    for (const std::string number : {"1e309", "-1e309", "2e308"}) {
        SCOPED_TRACE(number);
        // The newline sits in the ordinary literal, as a raw one would keep the backslash and the
        // n. On that second line the text up to "length": and its space fills 39 columns, so the
        // number, or its minus sign, starts at column 40.
        const std::string path =
            dir.write("Huge.json", R"({"layers": [{"name": "Base", "defaultState": "idle",)"
                                   "\n \"states\": [{\"name\": \"idle\", \"length\": " +
                                       number + "}]}]}");
        std::string error;
        EXPECT_EQ(AnimatorController::loadFile(path, &error), nullptr);
        EXPECT_EQ(error, path + ": line 2, column 40: number " + number +
                             " is beyond the range of a float");
    }
}

TEST(AnimatorControllerFileTest, TheShippedExampleLoads) {
    std::string error;
    auto c = AnimatorController::loadFile(RIDGEFIRE_ASSETS_DIR "/animators/Example.json", &error);
    ASSERT_NE(c, nullptr) << error;
    EXPECT_EQ(c->parameters().size(), 4u);
    ASSERT_EQ(c->layers().size(), 1u);
    EXPECT_EQ(c->layers()[0].anyStateTransitions.size(), 3u);
}

TEST(AnimatorControllerFileTest, NamesResolveToIndicesAndDefaultsApply) {
    std::string error;
    auto c = AnimatorController::loadFile(kAnimators + "Triggers.json", &error);
    ASSERT_NE(c, nullptr) << error;
    const AnimatorLayer& arms = c->layers()[1];
    EXPECT_FLOAT_EQ(arms.weight, 0.5f);
    EXPECT_FLOAT_EQ(c->layers()[0].weight, 1.0f);
    const AnimatorTransition& t = arms.states[0].transitions[0];
    EXPECT_EQ(t.to, static_cast<uint32_t>(c->findState(1, "shoot")));
    // Stops the test here if the count is off, because the lines below index both conditions.
    ASSERT_EQ(t.conditions.size(), 2u);
    EXPECT_EQ(t.conditions[0].parameter, static_cast<uint32_t>(c->findParameter("fire")));
    EXPECT_EQ(t.conditions[0].mode, AnimatorConditionMode::Trigger);
    EXPECT_EQ(t.conditions[1].mode, AnimatorConditionMode::IsTrue);
    // A transition may go without an exit time as long as it has conditions; BadEndlessTransition
    // above has neither and is refused.
    EXPECT_FALSE(t.hasExitTime);
    const AnimatorState& shoot = arms.states[1];
    EXPECT_FLOAT_EQ(shoot.speed, 1.0f);
    EXPECT_FALSE(shoot.loop);
    EXPECT_TRUE(c->layers()[0].anyStateTransitions[1].canTransitionToSelf);
    EXPECT_FALSE(c->layers()[0].anyStateTransitions[0].canTransitionToSelf);
}

using AnimatorLoadTest = AnimatorFixture;

TEST_F(AnimatorLoadTest, ABadControllerIsLoggedOnceAndLeavesAnimatorsInert) {
    Animator& first = animator("BadUnknownState", "First");
    Animator& second = animator("BadUnknownState", "Second");
    frames(10);
    for (Animator* a : {&first, &second}) {
        EXPECT_EQ(a->controllerAsset(), nullptr);
        EXPECT_EQ(a->currentStateName(), "");
        EXPECT_FALSE(a->play("idle"));
        a->setFloat("speed", 1.0f);
        a->setTrigger("fire");
    }
    // Runs on after the calls above, so a complaint put off until the next update would be caught
    // too.
    frames(10);
    EXPECT_EQ(errorsContaining("BadUnknownState.json"), 1u);
    // Counts every captured line, not just errors about this file: two animators, twenty frames
    // and the calls between them add up to one line.
    EXPECT_EQ(log.lines().size(), 1u) << "calls on an inert animator stay quiet";
}

TEST_F(AnimatorLoadTest, ControllersThatCannotLoadAreNamed) {
    struct Case {
        const char* controller;
        const char* error;
    };
    const Case cases[] = {
        {"Missing", "Missing.json: cannot open file"},
        {"../animators/Triggers", "bad animator controller name \"../animators/Triggers\""},
        {"", "Soldier:Animator: no controller set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        // Earlier animators stay in the world, so the log is emptied to count this case's error
        // alone.
        log.clear();
        Animator& a = animator(c.controller);
        frames(3);
        EXPECT_EQ(a.controllerAsset(), nullptr);
        EXPECT_EQ(errorsContaining(c.error), 1u);
    }
}

TEST_F(AnimatorLoadTest, AnimatorsShareOneLoadedController) {
    Animator& first = animator("Triggers", "First");
    Animator& second = animator("Triggers", "Second");
    // The controllers are looked at only after a frame has run with the names set.
    frames(1);
    ASSERT_NE(first.controllerAsset(), nullptr);
    EXPECT_EQ(first.controllerAsset(), second.controllerAsset());

    // Switching controllers starts over from the new one's defaults.
    first.setTrigger("fire");
    // No frame runs between the switch and the checks, so the new default state must be current as
    // soon as the call returns.
    EXPECT_TRUE(first.setController("Sequence"));
    EXPECT_EQ(first.currentStateName(), "intro");
    // A failed switch does not fall back to the controller that was playing: the animator is left
    // without a current state.
    EXPECT_FALSE(first.setController("Missing"));
    EXPECT_EQ(first.currentStateName(), "");
}

}  // namespace
}  // namespace rf
