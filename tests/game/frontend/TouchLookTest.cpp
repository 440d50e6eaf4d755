// Turning a view by touch: the showcase camera that follows a sideways drag, and the touch pad
// that feeds the player's look.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "game/frontend/DragHandeler.h"
#include "game/frontend/RotateCameraOnTouch.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/touch/TouchPad.h"
#include "platform/touch/TouchScreen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"

namespace {

using rf::Quat;
using rf::Vec2;
using rf::Vec3;

using game_test::CaseName;
using game_test::quietEngineConfig;
using game_test::registerAll;

// Gives both groups of tests a full engine of their own. GoogleTest builds a new fixture for each
// test, so no touch or object carries over. Time moves on only when a test calls engine.frame() or
// engine.runFrames(). The base's engine exists before a derived constructor runs, so those
// constructors can already create objects in its world.
class TouchFixture : public ::testing::Test {
protected:
    rf::World& world() { return engine.world(); }
    rf::InputSystem& input() { return world().service<rf::InputSystem>(); }
    rf::Engine engine{quietEngineConfig(), registerAll};
};

// --- the showcase camera ----------------------------------------------------------------------

constexpr float kScreenY = 360.0f;

class RotateCameraOnTouchTest : public TouchFixture {
protected:
    RotateCameraOnTouchTest() {
        camera = &world().createObject("ShowcaseCamera");
        // The camera starts tilted on all three axes, so the straight-ahead rotation found after
        // the first frame can only have been set by the component.
        camera->setEulerAngles({10.0f, 20.0f, 30.0f});
        turner = &camera->add<game::RotateCameraOnTouch>();
        engine.frame();
    }

    // One finger down at the first x, moved through the others frame by frame, then lifted.
    void drag(const std::vector<float>& xs) {
        // The touch gets a frame of its own before the first move, so that the drag has a starting
        // point to count from. The list must not be empty, since front() and back() need an
        // element; a single x makes a tap without travel.
        input().touchDown(1, {xs.front(), kScreenY});
        engine.frame();
        for (size_t i = 1; i < xs.size(); ++i) {
            input().touchMove(1, {xs[i], kScreenY});
            engine.frame();
        }
        // The finger lifts where it last was, so the release itself adds no travel.
        input().touchUp(1, {xs.back(), kScreenY});
        engine.frame();
        // This frame passes with no finger down, so a following drag begins as a new touch.
        engine.frame();
    }

    rf::Object* camera = nullptr;
    game::RotateCameraOnTouch* turner = nullptr;
};

TEST_F(RotateCameraOnTouchTest, StartsFacingStraightAhead) {
    EXPECT_TRUE(rf::approxEqual(camera->rotation(), Quat::identity()));
    EXPECT_EQ(turner->xAngle, 0.0f);
}

struct DragCase {
    const char* name;
    std::vector<std::vector<float>> drags;  // x positions of each drag on a 1280 wide screen
    // Total angle in degrees after all the drags of the case. The full 1280 pixels make 180
    // degrees, so 320 pixels to the left make -45.
    float yaw;
};

// GoogleTest finds this function through the type's namespace and prints the case by its name
// instead of by its raw bytes.
void PrintTo(const DragCase& c, std::ostream* out) {
    *out << c.name;
}

class DragTurnTest : public RotateCameraOnTouchTest,
                     public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTurnTest, SidewaysDragsTurnTheCamera) {
    // The drags run one after another on the same component, so the angle checked below is their
    // sum.
    for (const std::vector<float>& d : GetParam().drags) drag(d);
    EXPECT_NEAR(turner->xAngle, GetParam().yaw, 1e-3f);
    EXPECT_TRUE(
        rf::approxEqual(camera->rotation(), Quat::fromEuler({0.0f, GetParam().yaw, 0.0f}), 1e-4f));
}

// The last row tells two ways of counting apart: its moves lie 320 and 640 pixels from the start,
// which must end at 90 degrees. Adding the whole distance again at each move would give 45 + 90 =
// 135.
const DragCase kDragCases[] = {
    {"LeftEdgeToTheMiddleIsAQuarterTurn", {{0.0f, 640.0f}}, 90.0f},
    {"ASecondDragAddsToTheFirst", {{0.0f, 640.0f}, {0.0f, 640.0f}}, 180.0f},
    {"TheFullWidthIsHalfATurn", {{0.0f, 1280.0f}}, 180.0f},
    {"ADragToTheLeftSubtracts", {{640.0f, 320.0f}}, -45.0f},
    {"BackAgainCancelsOut", {{0.0f, 640.0f}, {640.0f, 0.0f}}, 0.0f},
    {"MovesWithinADragCountFromWhereItBegan", {{0.0f, 320.0f, 640.0f}}, 90.0f},
};
// The names become part of the test names, which is why the table writes them as one word and why
// each must differ from the others.
INSTANTIATE_TEST_SUITE_P(Drags, DragTurnTest, ::testing::ValuesIn(kDragCases), CaseName{});

TEST_F(RotateCameraOnTouchTest, LogsTheYawWhileTouchedAndTheMoveWhenItMoves) {
    const rf::Log& log = engine.log();
    // The sequence number marks a place in the log, and containsSince looks only at what was
    // written after it.
    uint64_t mark = log.sequence();
    engine.frame();
    EXPECT_EQ(log.sequence(), mark) << "nothing is written while no finger is down";

    input().touchDown(1, {0.0f, kScreenY});
    engine.frame();
    EXPECT_TRUE(log.containsSince(mark, "zvalue 0"));
    EXPECT_FALSE(log.containsSince(mark, "touch1"));

    // The mark moves on before each step, so a line from an earlier step cannot satisfy the next
    // check.
    mark = log.sequence();
    input().touchMove(1, {640.0f, kScreenY});
    engine.frame();
    EXPECT_TRUE(log.containsSince(mark, "touch1"));
    EXPECT_TRUE(log.containsSince(mark, "zvalue 90"));

    mark = log.sequence();
    engine.frame();  // the finger rests
    EXPECT_TRUE(log.containsSince(mark, "zvalue 90"));
    EXPECT_FALSE(log.containsSince(mark, "touch1"));
}

TEST_F(RotateCameraOnTouchTest, FacesItsTargetExceptInTheFrameTheFingerMoves) {
    rf::Object& target = world().createObject("Target");
    target.setPosition({10.0f, 0.0f, 0.0f});
    // The target is set after the component has already run a frame, so the reference has to be
    // picked up while running, not just at the start.
    turner->lookAtTarget = target.ref();
    engine.frame();
    EXPECT_LT(rf::length(camera->forward() - Vec3{1, 0, 0}), 1e-4f);

    input().touchDown(1, {0.0f, kScreenY});
    engine.frame();
    input().touchMove(1, {640.0f, kScreenY});
    engine.frame();
    // The drag's yaw is set after the camera turned to its target, so the drag wins this frame.
    EXPECT_TRUE(rf::approxEqual(camera->rotation(), Quat::fromEuler({0.0f, 90.0f, 0.0f})));

    engine.frame();
    EXPECT_LT(rf::length(camera->forward() - Vec3{1, 0, 0}), 1e-4f);
}

// --- the look pad -----------------------------------------------------------------------------

class DragHandelerTest : public TouchFixture {
protected:
    DragHandelerTest() {
        rf::Object& canvas = world().createObject("Canvas");
        canvas.add<rf::Canvas>();
        rf::Object& padObject = world().createObject("LookPad", &canvas);
        rf::Widget& area = padObject.add<rf::Widget>();
        // Anchors from 0 to 1 with no extra size stretch the pad over its whole parent, so a touch
        // at the screen's centre lands on it.
        area.anchorMin = {0, 0};
        area.anchorMax = {1, 1};
        area.sizeDelta = {0, 0};
        area.raycastTarget = true;
        pad = &padObject.add<rf::TouchPad>();
        // One look unit per pixel of finger travel keeps the numbers readable.
        pad->sensitivity = world().service<rf::TouchScreen>().pixelsPerMillimetre();

        rf::Object& camera = world().createObject("FPS Camera");
        look = &camera.add<rf::SmoothMouseLook>();
        look->OnUI = true;
        // With smoothing at 0 the turn has no tail after the drag, which lets a test compare the
        // yaw for exact equality later.
        look->smoothing = 0.0f;

        game::DragHandeler& handler = world().createObject("LookInput").add<game::DragHandeler>();
        // The handler stands between two objects that do not know each other: it reads the pad and
        // writes canAim and UIVector on the look.
        handler.touchPad = world().refTo(*pad);
        handler.MouseLook = world().refTo(*look);
        // One frame passes before any touch, so the tests start with the handler already running.
        engine.frame();
    }

    rf::TouchPad* pad = nullptr;
    rf::SmoothMouseLook* look = nullptr;
};

constexpr Vec2 kPadCentre{640.0f, 360.0f};

TEST_F(DragHandelerTest, TheViewTurnsOnlyWhileThePadIsDragged) {
    EXPECT_FALSE(look->canAim) << "no finger on the pad: no aiming";
    EXPECT_EQ(look->UIVector, Vec2{});

    input().touchDown(1, kPadCentre);
    engine.frame();
    // Ten pixels right and four along y reach the look as 1.0 and 0.4.
    input().touchMove(1, kPadCentre + Vec2{10.0f, 4.0f});
    engine.frame();
    EXPECT_TRUE(look->canAim);
    // The look takes a tenth of the pad's travel.
    EXPECT_NEAR(look->UIVector.x, 1.0f, 1e-4f);
    EXPECT_NEAR(look->UIVector.y, 0.4f, 1e-4f);
    const float yawWhileDragged = look->yaw;
    // Without this check the comparison at the end would also pass for a view that never turned.
    EXPECT_NE(yawWhileDragged, 0.0f);

    input().touchUp(1, kPadCentre + Vec2{10.0f, 4.0f});
    engine.frame();
    // Letting go stops the view in that very frame: no pointer and no aiming.
    EXPECT_FALSE(look->canAim);
    EXPECT_EQ(look->UIVector, Vec2{});

    // More frames pass to show that the view stays still, not just that it stopped in the frame of
    // the release.
    engine.runFrames(10);
    EXPECT_EQ(look->yaw, yawWhileDragged);
}

TEST_F(DragHandelerTest, ASwitchedOffPadLeavesTheLastValuesSent) {
    input().touchDown(1, kPadCentre);
    engine.frame();
    input().touchMove(1, kPadCentre + Vec2{-20.0f, 0.0f});
    engine.frame();
    const Vec2 sent = look->UIVector;
    // An assertion that ends the test, because comparing with the sent value later means nothing
    // if no value arrived. Twenty pixels to the left give -2.
    ASSERT_NEAR(sent.x, -2.0f, 1e-4f);

    // The pad goes off while the finger is still down, so neither the next move nor the lift may
    // reach the look.
    pad->setEnabled(false);
    input().touchMove(1, kPadCentre + Vec2{30.0f, 30.0f});
    engine.frame();
    input().touchUp(1, kPadCentre + Vec2{30.0f, 30.0f});
    engine.runFrames(3);

    // The handler does not clear the look when the pad is off: aiming stays on although the finger
    // has gone.
    EXPECT_TRUE(look->canAim);
    EXPECT_EQ(look->UIVector, sent);
}

TEST_F(DragHandelerTest, WithoutAPadItSaysSoOnce) {
    // This handler lives beside the fixture's complete one, so the single line counted below comes
    // from it alone, and three frames must not repeat it.
    game::DragHandeler& lonely = world().createObject("NoPad").add<game::DragHandeler>();
    lonely.MouseLook = world().refTo(*look);
    engine.runFrames(3);
    EXPECT_EQ(engine.log().countContaining("DragHandeler.touchPad is not set"), 1u);
}

}  // namespace
