// The arrow widget's own drawing: a triangle, or its picture, turned to point its way.
#include <gtest/gtest.h>

#include <ostream>

#include "IndicatorFixture.h"
#include "platform/ui/UiPainter.h"

namespace rf::test {
namespace {

struct TurnCase {
    float angle;
    Vec2 tip;  // from the rect's centre
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.angle << " degrees";
}

// A 20x20 rect centred at (100, 50).
const TurnCase kTurns[] = {
    {0.0f, {10.0f, 0.0f}},
    {90.0f, {0.0f, 10.0f}},
    {180.0f, {-10.0f, 0.0f}},
    {-90.0f, {0.0f, -10.0f}},
    {45.0f, {7.0710678f, 7.0710678f}},
};

class ArrowTurns : public IndicatorWorld, public ::testing::WithParamInterface<TurnCase> {
protected:
    const UiRect rect{{90.0f, 40.0f}, {110.0f, 60.0f}};
    const Vec2 centre{100.0f, 50.0f};

    IndicatorArrow& arrow(const std::string& sprite) {
        IndicatorArrow& a = world->createObject("Arrow", canvasObject).add<IndicatorArrow>();
        a.sprite = sprite;
        a.angle = GetParam().angle;
        a.color = {0.5f, 0.5f, 1.0f, 0.8f};
        a.prepare(*ui, rect, {});
        return a;
    }
};

TEST_P(ArrowTurns, TriangleTipPointsAlongTheAngle) {
    IndicatorArrow& a = arrow("");
    OverlayDrawList list;
    UiPainter painter(list);
    a.paint(painter, rect, {1.0f, 0.5f});
    ASSERT_EQ(list.vertices.size(), 3u);
    ASSERT_EQ(list.indices.size(), 3u);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].image, nullptr);
    EXPECT_TRUE(near(list.vertices[0].position, centre + GetParam().tip, 1e-3f))
        << list.vertices[0].position;
    // The base lies across the far side, symmetric about the line through the tip.
    const Vec2 base = (list.vertices[1].position + list.vertices[2].position) * 0.5f;
    EXPECT_TRUE(near(base, centre - GetParam().tip, 1e-3f)) << base;
    EXPECT_NEAR(list.vertices[0].color.a, 0.4f, 1e-6f) << "the panel alpha applies";
}

TEST_P(ArrowTurns, PictureIsTurnedAboutTheCentre) {
    IndicatorArrow& a = arrow("no-such-arrow.png");  // the placeholder stands in for it
    OverlayDrawList list;
    UiPainter painter(list);
    a.paint(painter, rect, {});
    ASSERT_EQ(list.vertices.size(), 4u);
    ASSERT_EQ(list.indices.size(), 6u);
    EXPECT_EQ(list.batches[0].image, &ui->placeholder());
    // The middle of the picture's right edge (u = 1) is where the turned picture points.
    const Vec2 rightEdge = (list.vertices[1].position + list.vertices[2].position) * 0.5f;
    EXPECT_TRUE(near(rightEdge, centre + GetParam().tip, 1e-3f)) << rightEdge;
    EXPECT_EQ(list.vertices[1].uv.x, 1.0f);
    EXPECT_EQ(list.vertices[2].uv.x, 1.0f);
    for (const OverlayVertex& v : list.vertices)
        EXPECT_NEAR(distance(v.position, centre), 14.1421f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Angles, ArrowTurns, ::testing::ValuesIn(kTurns));

}  // namespace
}  // namespace rf::test
