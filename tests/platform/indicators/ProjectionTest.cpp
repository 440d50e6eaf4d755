// Targets projected through the camera and drawn by the pooled widgets: where the marker, its
// arrow and its label end up on the screen, which camera is used, and what each style shows.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "IndicatorFixture.h"

namespace rf::test {
namespace {

// One target in the fixture's world and where it must end up. The same `point` is checked twice:
// against the computed placement and against the centre of the widget actually drawn.
struct WorldCase {
    const char* name;
    Vec3 position;  // the camera sits at the origin looking down +Z
    bool onScreen;
    Vec2 point;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's raw bytes.
void PrintTo(const WorldCase& c, std::ostream* os) {
    *os << c.name;
}

// Screen y runs upwards, so with the 48 px margin 672 is the top edge (720 - 48) and 48 the
// bottom. A target straight behind has no sideways direction to follow and goes to the bottom
// edge. The case level with the camera has depth 0, where a perspective divide has no finite
// result, yet it must still land on the left edge.
const WorldCase kWorldCases[] = {
    {"ahead", {0.0f, 0.0f, 10.0f}, true, {640.0f, 360.0f}},
    {"far off to the right", {100.0f, 0.0f, 10.0f}, false, {1232.0f, 360.0f}},
    {"behind and to the left", {-5.0f, 0.0f, -10.0f}, false, {48.0f, 360.0f}},
    {"behind and to the right", {5.0f, 0.0f, -10.0f}, false, {1232.0f, 360.0f}},
    {"straight behind", {0.0f, 0.0f, -10.0f}, false, {640.0f, 48.0f}},
    {"straight behind and lower", {0.0f, -2.0f, -10.0f}, false, {640.0f, 48.0f}},
    {"level with the camera on its left", {-10.0f, 0.0f, 0.0f}, false, {48.0f, 360.0f}},
    {"overhead, just behind", {0.0f, 10.0f, -0.5f}, false, {640.0f, 672.0f}},
};

class ThroughTheCamera : public IndicatorWorld, public ::testing::WithParamInterface<WorldCase> {};

TEST_P(ThroughTheCamera, PlacesTheMarkerAndItsArrow) {
    const WorldCase& c = GetParam();
    Object& t = registered("Target", c.position);
    // Both the placement and the pooled widgets are read after a frame has run, since that is when
    // the target is projected and its marker laid out.
    frame();
    const Placement p = placed(t);
    ASSERT_TRUE(p.visible);
    EXPECT_EQ(p.onScreen, c.onScreen);
    EXPECT_TRUE(near(p.screenPoint, c.point)) << p.screenPoint << " vs " << c.point;

    const std::vector<MarkerWidgets> drawn = shown();
    ASSERT_EQ(drawn.size(), 1u);
    // The widget gets half a pixel of slack, while the placement above is held to the 0.05 default
    // of near().
    EXPECT_TRUE(near(drawn[0].marker->screenRect().center(), c.point, 0.5f))
        << drawn[0].marker->screenRect().center();
    EXPECT_EQ(drawn[0].arrow->isActiveAndEnabled(), !c.onScreen);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThroughTheCamera, ::testing::ValuesIn(kWorldCases));

// The camera is moved and turned to look along +X, so code that used world axes or the origin
// would put these targets elsewhere.
TEST_F(IndicatorWorld, FollowsTheCameraPoseNotTheWorldAxes) {
    eye->setPosition({3.0f, 1.0f, 2.0f});
    eye->lookAt(Vec3{3.0f, 1.0f, 2.0f} + Vec3{1.0f, 0.0f, 0.0f});
    const Vec3 from = eye->position();
    Object& ahead = registered("Ahead", from + eye->forward() * 10.0f);
    // Ten units to the left but only half a unit ahead: still in front of the camera, yet far
    // outside the view, so the marker is held at the left margin.
    Object& left = registered("Left", from - eye->right() * 10.0f + eye->forward() * 0.5f);
    Object& behindRight = registered("BehindRight", from - eye->forward() * 8.0f + eye->right());
    frame();
    EXPECT_TRUE(near(placed(ahead).screenPoint, {640.0f, 360.0f}));
    EXPECT_TRUE(near(placed(left).screenPoint, {48.0f, 360.0f}));
    // A point behind the camera projects mirrored, so without correction this target would appear
    // left of the centre at 640.
    EXPECT_TRUE(placed(behindRight).screenPoint.x > 640.0f) << placed(behindRight).screenPoint;
    EXPECT_FALSE(placed(behindRight).onScreen);
}

TEST_F(IndicatorWorld, HeightOffsetRaisesThePointProjected) {
    Object& feet = target("Feet", {0.0f, -1.5f, 10.0f});
    // The offset cancels the height: -1.5 + 1.5 = 0, level with the camera, hence the exact screen
    // centre.
    ASSERT_TRUE(indicators->registerTarget(feet.ref(), 0, 1.5f));
    frame();
    EXPECT_TRUE(near(placed(feet).screenPoint, {640.0f, 360.0f})) << placed(feet).screenPoint;
    // Registering again without one drops it.
    ASSERT_TRUE(indicators->registerTarget(feet.ref(), 0));
    frame();
    // The target is now projected from y = -1.5 and so falls below the centre at 360. The bound is
    // loose because the exact height depends on the camera's field of view.
    EXPECT_LT(placed(feet).screenPoint.y, 300.0f);
}

// A scaled canvas with a notch inset: the margin is in canvas units, the markers still land on
// the screen point the camera gives, whatever rect their parent has.
TEST_F(IndicatorWorld, ScaledCanvasKeepsMarkersOnTheirScreenPoints) {
    // At scale 2 the 48-unit margin covers 96 pixels, putting the right-hand marker at 1280 - 96 =
    // 1184, and a 32-unit marker is 64 pixels wide.
    canvas->scaleFactor = 2.0f;
    canvas->safeAreaInsets = {100.0f, 0.0f, 0.0f, 0.0f};
    Object& ahead = registered("Ahead", {0.0f, 0.0f, 10.0f});
    Object& right = registered("Right", {100.0f, 0.0f, 10.0f});
    frame();
    EXPECT_TRUE(near(placed(ahead).screenPoint, {640.0f, 360.0f}));
    EXPECT_TRUE(near(placed(right).screenPoint, {1280.0f - 2.0f * kMargin, 360.0f}))
        << placed(right).screenPoint;

    // Indexing relies on markers being handed out in registration order: 0 is Ahead, 1 is Right.
    const std::vector<MarkerWidgets> drawn = shown();
    ASSERT_EQ(drawn.size(), 2u);
    const UiRect first = drawn[0].marker->screenRect();
    EXPECT_TRUE(near(first.center(), {640.0f, 360.0f}, 0.5f)) << first.center();
    EXPECT_NEAR(first.width(), 64.0f, 0.01f);
    EXPECT_TRUE(near(drawn[1].marker->screenRect().center(), placed(right).screenPoint, 0.5f));
}

TEST_F(IndicatorWorld, ArrowSitsOutsideTheMarkerAndPointsAtTheTarget) {
    Object& left = registered("Left", {-100.0f, 0.0f, 10.0f});
    Object& above = registered("Above", {0.0f, 100.0f, 10.0f});
    frame();
    const std::vector<MarkerWidgets> drawn = shown();
    ASSERT_EQ(drawn.size(), 2u);
    // Half the marker and half the arrow out from the marker's centre.
    const float out = (32.0f + 20.0f) * 0.5f;
    struct Expect {
        const Object* target;
        Vec2 way;
        float angle;
    };
    // Same order as the registrations above, because entry i is compared with drawn marker i. With
    // the arrow 26 pixels out, Left's marker at (48, 360) has its arrow at (22, 360), and Above's
    // at (640, 672) has it at (640, 698).
    const Expect expects[] = {{&left, {-1.0f, 0.0f}, 180.0f}, {&above, {0.0f, 1.0f}, 90.0f}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expects[i].target->name());
        const Placement p = placed(*expects[i].target);
        const IndicatorArrow& arrow = *drawn[i].arrow;
        ASSERT_TRUE(arrow.isActiveAndEnabled());
        EXPECT_TRUE(near(arrow.screenRect().center(), p.screenPoint + expects[i].way * out, 0.5f))
            << arrow.screenRect().center();
        // Compared through angleBetween so that 180 and -180 count as the same direction.
        EXPECT_NEAR(angleBetween(arrow.angle, expects[i].angle), 0.0f, 0.01f);
        EXPECT_EQ(arrow.color, drawn[i].marker->color);
    }
}

// The two distances show rounding to the nearest metre rather than truncation: 12.4 reads "12 m"
// and 7.6 reads "8 m".
TEST_F(IndicatorWorld, DistanceLabelReadsWholeMetresUnderTheMarker) {
    indicators->styles[0].showDistance = true;
    Object& t = registered("Target", {0.0f, 0.0f, 12.4f});
    registered("Quiet", {0.0f, 0.0f, 20.0f}, 1);
    frame();
    std::vector<MarkerWidgets> drawn = shown();
    ASSERT_EQ(drawn.size(), 2u);
    const Text& label = *drawn[0].label;
    ASSERT_TRUE(label.isActiveAndEnabled());
    EXPECT_EQ(label.text, "12 m");
    // With y upwards, "under" means the label's top edge is no higher than the marker's bottom
    // edge, give or take half a pixel.
    EXPECT_LT(label.screenRect().max.y, drawn[0].marker->screenRect().min.y + 0.5f);
    EXPECT_NEAR(label.screenRect().center().x, 640.0f, 0.5f);
    EXPECT_FALSE(drawn[1].label->isActiveAndEnabled());  // style 1 shows no distance

    // Moving the target without registering it again checks that the text follows the current
    // distance.
    t.setPosition({0.0f, 0.0f, 7.6f});
    frame();
    EXPECT_EQ(shown()[0].label->text, "8 m");
}

// Style switches paired with a target position; a `maxDistance` of 0 means no limit.
struct StyleCase {
    const char* name;
    bool showOnScreen;
    bool showOffScreen;
    float maxDistance;
    Vec3 position;
    bool visible;
};

void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << c.name;
}

// Each on-screen or off-screen switch affects only its own situation, so a target behind the
// camera is still drawn when just `showOnScreen` is off. The range applies in every direction:
// with a limit of 20, targets at 21 ahead and 21 behind are both hidden.
const StyleCase kStyleCases[] = {
    {"on screen, shown there", true, true, 0.0f, {0.0f, 0.0f, 10.0f}, true},
    {"on screen, hidden there", false, true, 0.0f, {0.0f, 0.0f, 10.0f}, false},
    {"off screen while only on-screen shows", false, true, 0.0f, {0.0f, 0.0f, -10.0f}, true},
    {"off screen, hidden there", true, false, 0.0f, {0.0f, 0.0f, -10.0f}, false},
    {"on screen while only off-screen hides", true, false, 0.0f, {0.0f, 0.0f, 10.0f}, true},
    {"inside the range", true, true, 20.0f, {0.0f, 0.0f, 19.0f}, true},
    {"beyond the range", true, true, 20.0f, {0.0f, 0.0f, 21.0f}, false},
    {"beyond the range, behind", true, true, 20.0f, {0.0f, 0.0f, -21.0f}, false},
    {"no limit, very far", true, true, 0.0f, {0.0f, 0.0f, 5000.0f}, true},
};

class StyleOptions : public IndicatorWorld, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(StyleOptions, DecideWhetherTheTargetIsDrawn) {
    const StyleCase& c = GetParam();
    IndicatorStyle& s = indicators->styles[0];
    s.showOnScreen = c.showOnScreen;
    s.showOffScreen = c.showOffScreen;
    s.maxDistance = c.maxDistance;
    Object& t = registered("Target", c.position);
    frame();
    // A hidden target stays registered and keeps a placement, with `visible` false; placed() would
    // fail the test otherwise.
    EXPECT_EQ(placed(t).visible, c.visible);
    EXPECT_EQ(shown().size(), c.visible ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, StyleOptions, ::testing::ValuesIn(kStyleCases));

TEST_F(IndicatorWorld, UsesTheLowestDepthCameraUnlessOneIsNamed) {
    Object& back = world->createObject("BackCamera");
    // Both cameras stand at the origin facing opposite ways, so `onScreen` alone tells which one
    // was used.
    back.lookAt({0.0f, 0.0f, -1.0f});
    Camera& backCamera = back.add<Camera>();
    backCamera.depth = -1.0f;
    Object& t = registered("Target", {0.0f, 0.0f, 10.0f});
    frame();
    EXPECT_FALSE(placed(t).onScreen) << "seen through the back camera, it is behind";

    indicators->camera = world->refTo(*camera);
    frame();
    EXPECT_TRUE(placed(t).onScreen);

    camera->setEnabled(false);  // a named camera that is off gives way to the automatic choice
    frame();
    EXPECT_FALSE(placed(t).onScreen);
    // Off screen is not hidden: the marker moves to the edge and is still drawn.
    EXPECT_TRUE(placed(t).visible);
}

TEST_F(IndicatorWorld, WithoutAnyCameraNothingIsDrawn) {
    Object& t = registered("Target", {0.0f, 0.0f, 10.0f});
    frame();
    // Establishes that the marker was drawn first, so the empty result below proves that it was
    // hidden again.
    ASSERT_EQ(shown().size(), 1u);
    camera->setEnabled(false);
    frame();
    EXPECT_FALSE(placed(t).visible);
    EXPECT_TRUE(shown().empty());
    // Losing the camera hides the marker but does not drop the target.
    EXPECT_TRUE(indicators->isRegistered(t.ref()));
}

// The world holds no other controls, so a hit on any of these points could only come from the
// indicator widgets themselves.
TEST_F(IndicatorWorld, MarkersLetTouchesThroughToTheControlsBelow) {
    indicators->styles[0].showDistance = true;
    registered("Ahead", {0.0f, 0.0f, 10.0f});
    registered("Right", {100.0f, 0.0f, 10.0f});
    frame();
    ASSERT_EQ(shown().size(), 2u);
    for (const MarkerWidgets& m : shown()) {
        EXPECT_EQ(ui->hitTest(m.marker->screenRect().center()), nullptr);
        EXPECT_EQ(ui->hitTest(m.label->screenRect().center()), nullptr);
    }
    // Only the second target, off to the right, has an active arrow; the one ahead is on screen.
    EXPECT_EQ(ui->hitTest(shown()[1].arrow->screenRect().center()), nullptr);
}

}  // namespace
}  // namespace rf::test
