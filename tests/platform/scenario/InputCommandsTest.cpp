/*
 * Feeds touches, keys, mouse moves and device requests to an engine through scenario scripts, and
 * checks what game code sees of them. A small component copies the input state into its own fields
 * each frame, so a script plays an event, runs a frame and then compares those fields. The same
 * component passes vibration and page requests on to the device service, whose record the scripts
 * then question. Expectations on the fields need a `frames` line after the event, since the copy
 * is made only in onFrame.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/scenario/ScenarioRunner.h"
#include "support/QuietEngine.h"

namespace rf {
namespace {

const std::string kAssets = std::string(RIDGEFIRE_TEST_DATA_DIR) + "/scenario/assets";

// Shows a script what the input gave the last frame, and lets it vibrate and open pages.
class InputWatch : public Component {
public:
    int32_t touches = 0;
    // Stays -1 until a first touch is seen.
    int32_t id = -1;
    std::string phase;
    float x = 0.0f;
    float y = 0.0f;
    bool shiftHeld = false;
    bool shiftPressed = false;
    bool shiftReleased = false;
    float mouseX = 0.0f;
    bool leftHeld = false;
    bool rightHeld = false;

    // Only the first touch is copied, and only while there is one. After the last finger is gone,
    // id, phase, x and y keep their old values, so a script must look at `touches` to know whether
    // they are current.
    void onFrame() {
        const InputSystem& input = world().service<InputSystem>();
        touches = input.touchCount();
        if (touches > 0) {
            const Touch& t = input.touch(0);
            id = t.id;
            phase = touchPhaseName(t.phase);
            x = t.position.x;
            y = t.position.y;
        }
        shiftHeld = input.isKeyHeld("left shift");
        shiftPressed = input.wasKeyPressed("left shift");
        shiftReleased = input.wasKeyReleased("left shift");
        mouseX = input.mousePosition().x;
        leftHeld = input.isMouseHeld(0);
        rightHeld = input.isMouseHeld(1);
    }
    void buzz(int32_t ms) { world().service<Device>().vibrate(ms); }
    void open(std::string address) { world().service<Device>().openUrl(address); }

    // The names given here are the ones scripts use: a state is read as `@InputWatch phase`, an op
    // is run as `call @InputWatch buzz 50`.
    static void describe(TypeBuilder<InputWatch>& b) {
        b.state("touches", &InputWatch::touches)
            .state("id", &InputWatch::id)
            .state("phase", &InputWatch::phase)
            .state("x", &InputWatch::x)
            .state("y", &InputWatch::y)
            .state("shiftHeld", &InputWatch::shiftHeld)
            .state("shiftPressed", &InputWatch::shiftPressed)
            .state("shiftReleased", &InputWatch::shiftReleased)
            .state("mouseX", &InputWatch::mouseX)
            .state("leftHeld", &InputWatch::leftHeld)
            .state("rightHeld", &InputWatch::rightHeld)
            .op("buzz", &InputWatch::buzz)
            .op("open", &InputWatch::open);
    }
};

void registerTestTypes(TypeRegistry& r) {
    r.addComponent<InputWatch>("InputWatch");
}

class InputCommandsTest : public ::testing::Test {
protected:
    // The scripts find the component by its type, as @InputWatch, so this one instance serves them
    // all.
    InputCommandsTest() { engine_.world().createObject("Watch").add<InputWatch>(); }

    int run(std::string_view script) { return runner_.runText(script, "input.scn"); }
    std::string report() const { return "out:\n" + out_.str() + "err:\n" + err_.str(); }

    std::ostringstream out_;
    std::ostringstream err_;
    // Built after the two streams and before the runner, which takes references to all three.
    Engine engine_{test::quietEngineConfig(kAssets), registerTestTypes};
    ScenarioRunner runner_{engine_, out_, err_};
};

TEST_F(InputCommandsTest, TouchesGoThroughTheirPhasesFrameByFrame) {
    // An ended touch is still reported for one frame, with phase Ended, and the count drops to 0
    // on the next. The id is the script's own number, and 200.5 has an exact float form, so == is
    // sound here.
    EXPECT_EQ(run(R"(touch down 3 100 200.5
frames 1
expect @InputWatch touches == 1
expect @InputWatch id == 3
expect @InputWatch phase == "Began"
expect @InputWatch x == 100
expect @InputWatch y == 200.5
touch move 3 110 200.5
frames 1
expect @InputWatch phase == "Moved"
expect @InputWatch x == 110
frames 1
expect @InputWatch phase == "Stationary"
touch up 3 110 200.5
frames 1
expect @InputWatch phase == "Ended"
frames 1
expect @InputWatch touches == 0
)"),
              ScenarioRunner::kPassed)
        << report();
}

TEST_F(InputCommandsTest, ATapBetweenTwoFramesIsSeenInBoth) {
    // Both events arrive before any frame. They are handed out one phase per frame, otherwise a
    // quick tap would show only its end, or nothing.
    EXPECT_EQ(run(R"(touch down 0 5 5
touch up 0 5 5
frames 1
expect @InputWatch phase == "Began"
frames 1
expect @InputWatch phase == "Ended"
)"),
              ScenarioRunner::kPassed)
        << report();
}

TEST_F(InputCommandsTest, KeysArePressedHeldAndReleased) {
    // Pressed is true for a single frame while held lasts until the release. The key goes down as
    // "left shift" and up as "Left Shift", so the case of a key name must not matter.
    EXPECT_EQ(run(R"(key down "left shift"
frames 1
expect @InputWatch shiftPressed == true
expect @InputWatch shiftHeld == true
frames 1
expect @InputWatch shiftPressed == false
expect @InputWatch shiftHeld == true
key up "Left Shift"
frames 1
expect @InputWatch shiftReleased == true
expect @InputWatch shiftHeld == false
)"),
              ScenarioRunner::kPassed)
        << report();
}

// The mouse as a desktop window feeds it: a position, two buttons, and the left one pressing
// the UI as a finger does.
TEST_F(InputCommandsTest, TheMouseMovesAndItsButtonsGoDownAndUp) {
    // The left button's touch takes its place from the earlier `mouse move`. Two frames follow its
    // release because the ended touch still counts in the first.
    EXPECT_EQ(run(R"(mouse move 300 200.5
mouse down right
frames 1
expect @InputWatch mouseX == 300
expect @InputWatch rightHeld == true
expect @InputWatch leftHeld == false
mouse up right
mouse down left
frames 1
expect @InputWatch rightHeld == false
expect @InputWatch leftHeld == true
expect @InputWatch touches == 1
expect @InputWatch x == 300
expect @InputWatch y == 200.5
mouse up left
frames 2
expect @InputWatch leftHeld == false
expect @InputWatch touches == 0
)"),
              ScenarioRunner::kPassed)
        << report();
}

TEST_F(InputCommandsTest, VibrationsAndOpenedAddressesCanBeExpected) {
    EXPECT_EQ(run(R"(expect-vibrations == 0
call @InputWatch buzz 50
call @InputWatch buzz 80
expect-vibrations == 2
expect-vibrations >= 1
expect-vibrations != 3
call @InputWatch open "https://ridgefire.example/store?item=7&x=1"
expect-opened-url ridgefire.example/store?item=7&x=1
)"),
              ScenarioRunner::kPassed)
        << report();
}

TEST_F(InputCommandsTest, UnmetExpectationsFailWithWhatHappened) {
    EXPECT_EQ(run("call @InputWatch buzz 50\nexpect-vibrations > 1\n"), ScenarioRunner::kFailed);
    EXPECT_NE(out_.str().find("input.scn:2:"), std::string::npos) << report();
    EXPECT_NE(out_.str().find("got 1 vibrations"), std::string::npos) << report();
}

TEST_F(InputCommandsTest, AnAddressNeverOpenedFails) {
    // The file address is requested but must not be recorded as opened. If it were, "passwd" would
    // match a part of it and the script would pass.
    EXPECT_EQ(run(R"(call @InputWatch open "https://ridgefire.example/news"
call @InputWatch open "file:///etc/passwd"
expect-opened-url passwd
)"),
              ScenarioRunner::kFailed);
    EXPECT_NE(out_.str().find("opened: https://ridgefire.example/news"), std::string::npos)
        << report();
}

TEST_F(InputCommandsTest, BadLinesStopTheScriptBeforeItRuns) {
    // Unknown actions and buttons, missing or surplus arguments, and values of the wrong kind: a
    // fractional touch id, a word as a coordinate, a negative or fractional count.
    const char* bad[] = {
        "touch press 1 2 3",
        "touch down one 2 3",
        "touch down 1.5 2 3",
        "touch down 1 2",
        "touch down 1 x 3",
        "key hold w",
        "key down",
        "expect-vibrations ~ 1",
        "expect-vibrations == -1",
        "expect-vibrations == 1.5",
        "expect-opened-url",
        "mouse move 1",
        "mouse move 1 2 3",
        "mouse move x 2",
        "mouse press left",
        "mouse down middle",
        "mouse down",
        "mouse up left right",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        err_.str("");
        EXPECT_EQ(run(std::string("touch down 1 0 0\n") + line + "\n"), ScenarioRunner::kError);
        EXPECT_NE(err_.str().find("input.scn:2:"), std::string::npos) << report();
    }
    // Nothing ran: the good first line was not played either.
    EXPECT_EQ(engine_.world().service<InputSystem>().touchCount(), 0);
}

}  // namespace
}  // namespace rf
