/*
 * Checks where widgets land on screen and in which order they are drawn. Placement tests set
 * anchors, pivot, position and size, then compare pixel rects with values worked out by hand, with
 * y growing upwards. Grid tests lay out five children through a GridLayout and read their rects
 * after a paint. The last group reads vertex colours and counts from the draw list to see sort
 * order, group opacity and what is skipped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "UiFixture.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "support/CaseName.h"

namespace rf::test {
namespace {

// Scale on a 2560 x 720 screen when width and height count equally: the ratios to the reference
// are 2 and 1, and 2^0.5 * 1^0.5 = 1.414.
constexpr float kRoot2 = 1.41421356f;

// Compares with a tolerance of a hundredth of a pixel, since scaled positions such as 2560 - 110 *
// kRoot2 are not exact in float.
void expectRect(const UiRect& got, Vec2 min, Vec2 max) {
    EXPECT_NEAR(got.min.x, min.x, 0.01f);
    EXPECT_NEAR(got.min.y, min.y, 0.01f);
    EXPECT_NEAR(got.max.x, max.x, 0.01f);
    EXPECT_NEAR(got.max.y, max.y, 0.01f);
}

// --- canvas scaling --------------------------------------------------------------------------

enum class Placement { TopRightBadge, BottomBar };

struct ScaleCase {
    const char* name;
    CanvasScaleMode mode;
    // Weight between the two screen ratios: 0 follows the width, 1 the height, and 0.5 takes their
    // geometric mean.
    float match;
    Vec2 screen;
    Placement placement;
    Vec2 min;
    Vec2 max;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasScaling : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

// Each rect is checked twice: through rectOf before anything is painted, and through the widget's
// screenRect after a paint. Both routes must agree on the same layout.
TEST_P(CanvasScaling, PlacesAnchoredWidgets) {
    const ScaleCase& c = GetParam();
    canvas->scaleMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    canvas->scaleFactor = 2.0f;  // used by ConstantPixelSize only
    ui->setScreenSize(static_cast<int32_t>(c.screen.x), static_cast<int32_t>(c.screen.y));
    Widget& w = add(*canvasObject, "W", {}, {});
    // The badge hangs from the top-right corner. At the reference size its upper corner is (1280 -
    // 10, 720 - 10) and its lower one a further 100 x 50 in, at (1170, 660).
    if (c.placement == Placement::TopRightBadge) {
        w.anchorMin = w.anchorMax = w.pivot = {1, 1};
        w.anchoredPosition = {-10, -10};
        w.sizeDelta = {100, 50};
    } else {
        // The bar stretches between its two anchors, so sizeDelta.x is added to the parent's
        // width: 1280 - 20 = 1260, running from 10 to 1270.
        w.anchorMin = {0, 0};
        w.anchorMax = {1, 0};
        w.pivot = {0.5f, 0};
        w.anchoredPosition = {0, 10};
        w.sizeDelta = {-20, 50};
    }
    UiRect rect;
    ASSERT_TRUE(ui->rectOf(w.object(), &rect));
    expectRect(rect, c.min, c.max);
    paint();
    expectRect(w.screenRect(), c.min, c.max);
}

constexpr CanvasScaleMode kScaled = CanvasScaleMode::ScaleWithScreenSize;
constexpr CanvasScaleMode kPixels = CanvasScaleMode::ConstantPixelSize;

// The reference size is 1280 x 720, where the scale is 1. At 1080p both ratios are 1.5, so the
// 10-unit margin becomes 15 and the badge's right edge 1920 - 15 = 1905. In ConstantPixelSize the
// factor 2 applies whatever the screen: 1920 - 20 = 1900, and 1900 - 200 = 1700.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaling,
    ::testing::Values(
        ScaleCase{"BadgeAtReference",
                  kScaled,
                  0.5f,
                  {1280, 720},
                  Placement::TopRightBadge,
                  {1170, 660},
                  {1270, 710}},
        ScaleCase{"BadgeAt1080p",
                  kScaled,
                  0.5f,
                  {1920, 1080},
                  Placement::TopRightBadge,
                  {1755, 990},
                  {1905, 1065}},
        ScaleCase{"BadgeOnUltraWide",
                  kScaled,
                  0.5f,
                  {2560, 720},
                  Placement::TopRightBadge,
                  {2560 - 110 * kRoot2, 720 - 60 * kRoot2},
                  {2560 - 10 * kRoot2, 720 - 10 * kRoot2}},
        ScaleCase{"BarAtReference",
                  kScaled,
                  0.5f,
                  {1280, 720},
                  Placement::BottomBar,
                  {10, 10},
                  {1270, 60}},
        ScaleCase{
            "BarAt1080p", kScaled, 0.5f, {1920, 1080}, Placement::BottomBar, {15, 15}, {1905, 90}},
        ScaleCase{"BarOnUltraWide",
                  kScaled,
                  0.5f,
                  {2560, 720},
                  Placement::BottomBar,
                  {10 * kRoot2, 10 * kRoot2},
                  {2560 - 10 * kRoot2, 60 * kRoot2}},
        // Matching the width doubles everything on a screen twice as wide; matching the
        // height leaves it alone.
        ScaleCase{"UltraWideMatchingWidth",
                  kScaled,
                  0.0f,
                  {2560, 720},
                  Placement::TopRightBadge,
                  {2340, 600},
                  {2540, 700}},
        ScaleCase{"UltraWideMatchingHeight",
                  kScaled,
                  1.0f,
                  {2560, 720},
                  Placement::TopRightBadge,
                  {2450, 660},
                  {2550, 710}},
        ScaleCase{"ConstantPixelSize",
                  kPixels,
                  0.5f,
                  {1920, 1080},
                  Placement::TopRightBadge,
                  {1700, 960},
                  {1900, 1060}}),
    CaseName{});

// The panel spans (540, 310) to (940, 510), so a child anchored to its lower-left corner with an
// offset of 5 starts at (545, 315).
TEST_F(UiFixture, ChildrenAreLaidOutInTheirParentsRect) {
    Widget& panel = add(*canvasObject, "Panel", {100, 50}, {400, 200});  // centre (740, 410)
    Widget& child = add(panel.object(), "Child", {}, {40, 20});
    child.anchorMin = child.anchorMax = {0, 0};
    child.pivot = {0, 0};
    child.anchoredPosition = {5, 5};
    UiRect rect;
    ASSERT_TRUE(ui->rectOf(child.object(), &rect));
    expectRect(rect, {545, 315}, {585, 335});
}

// The canvas shrinks to x 40..1220 and y 0..700. The badge sits 10 in from that upper corner,
// ending at (1210, 690), not at the screen's own edge.
TEST_F(UiFixture, SafeAreaInsetsShrinkTheCanvasRect) {
    canvas->safeAreaInsets = {40, 0, 60, 20};  // left, bottom, right, top
    Widget& badge = add(*canvasObject, "Badge", {-10, -10}, {100, 50});
    badge.anchorMin = badge.anchorMax = badge.pivot = {1, 1};
    UiRect rect;
    ASSERT_TRUE(ui->rectOf(badge.object(), &rect));
    expectRect(rect, {1110, 640}, {1210, 690});
}

// A widget with no canvas above it has nothing to be laid out in, so callers must check the result
// before using the rect.
TEST_F(UiFixture, ObjectsOffCanvasHaveNoRect) {
    Object& loose = world->createObject("Loose");
    loose.add<Widget>();
    UiRect rect;
    EXPECT_FALSE(ui->rectOf(loose, &rect));
}

// --- grid layout -----------------------------------------------------------------------------

class GridLayoutTest : public UiFixture {
protected:
    GridLayoutTest() {
        Widget& area = add(*canvasObject, "Grid", {}, {400, 300});
        // The grid covers x 0..400 and y 420..720, so rows are counted down from 720.
        area.anchorMin = area.anchorMax = area.pivot = {0, 1};  // top-left corner of the screen
        gridObject = &area.object();
        grid = &gridObject->add<GridLayout>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 5};
        grid->padding = {5, 0, 7, 3};  // left, right, top, bottom
        // The children are made 1 x 1 so that a 100 x 50 rect in the tests can only come from
        // cellSize.
        for (int i = 0; i < 5; ++i)
            cells.push_back(&add(*gridObject, "C" + std::to_string(i), {}, {1, 1}));
    }

    Object* gridObject = nullptr;
    GridLayout* grid = nullptr;
    std::vector<Widget*> cells;
};

TEST_F(GridLayoutTest, FillsRowsLeftToRightFromTheTop) {
    grid->constraintCount = 3;
    paint();
    // Holds the lower-left corner, one cell height below the row's top. Cell 4 is column 1 of row
    // 1: x is 5 + 110 = 115, the top is 713 - 55 = 658, and min.y is 658 - 50 = 608.
    struct Expected {
        size_t cell;
        Vec2 min;
    };
    // Column x: 5 + col * 110; row top: 720 - 7 - row * 55.
    for (const Expected& e : {Expected{0, {5, 663}}, Expected{2, {225, 663}}, Expected{3, {5, 608}},
                              Expected{4, {115, 608}}}) {
        SCOPED_TRACE(e.cell);
        expectRect(cells[e.cell]->screenRect(), e.min, e.min + Vec2{100, 50});
    }
}

TEST_F(GridLayoutTest, FlexibleColumnsFitTheWidthAndInactiveChildrenLeaveNoGap) {
    grid->constraintCount = 0;  // (400 - 5 + 10) / 110: three columns
    // With C1 inactive the later cells each move up one slot: C2 takes column 1 of the first row,
    // and C4 becomes the fourth cell, which starts the second row at x = 5.
    cells[1]->object().setActive(false);
    paint();
    expectRect(cells[2]->screenRect(), {115, 663}, {215, 713});
    expectRect(cells[4]->screenRect(), {5, 608}, {105, 658});
}

TEST_F(GridLayoutTest, FitsItsHeightToTheRows) {
    grid->constraintCount = 2;  // three rows
    grid->fitContentHeight = true;
    paint();
    // Top padding, three rows, the two gaps between them and bottom padding come to 170, which
    // replaces the 300 the grid was created with. Five cells in two columns need that third row
    // even though it is half empty.
    const float height = 7 + 3 * 50 + 2 * 5 + 3;
    EXPECT_NEAR(gridObject->get<Widget>()->screenRect().height(), height, 0.01f);
}

// --- draw order ------------------------------------------------------------------------------

TEST_F(UiFixture, DrawsCanvasesBySortOrderAndWidgetsInHierarchyOrder) {
    Image& parent = add<Image>(*canvasObject, "Parent", {}, {100, 100});
    parent.color = {1, 0, 0, 1};
    Image& child = add<Image>(parent.object(), "Child", {}, {50, 50});
    child.color = {0, 1, 0, 1};

    Object& overlayObject = world->createObject("Overlay");
    Canvas& overlay = overlayObject.add<Canvas>();
    Image& top = add<Image>(overlayObject, "Top", {}, {10, 10});
    top.color = {0, 0, 1, 1};

    // Turns the draw list into one letter per quad by reading the first of each four vertices. It
    // captures by reference, so it reflects the latest paint.
    auto order = [&] {
        std::vector<char> seen;
        for (size_t i = 0; i < drawn.vertices.size(); i += 4) {
            const Color c = drawn.vertices[i].color;
            seen.push_back(c.r > 0.5f ? 'r' : c.g > 0.5f ? 'g' : 'b');
        }
        return std::string(seen.begin(), seen.end());
    };
    overlay.sortOrder = 1;
    paint();
    EXPECT_EQ(order(), "rgb");
    // A lower sortOrder is drawn earlier, so the overlay now lies beneath the main canvas; parent
    // before child stays the same within it.
    overlay.sortOrder = -1;
    paint();
    EXPECT_EQ(order(), "brg");
    // Plain colours in one clip share a batch.
    EXPECT_EQ(drawn.batches.size(), 1u);
}

// Opacity is the product of the image's own alpha and the groups above it: 0.8 * 0.5 * 0.5 = 0.2.
// When the inner group ignores its parents the outer 0.5 drops out, leaving 0.8 * 0.5 = 0.4.
TEST_F(UiFixture, PanelGroupAlphaMultipliesDownUnlessIgnoringParents) {
    Widget& outer = add(*canvasObject, "Outer", {}, {200, 200});
    outer.object().add<PanelGroup>().alpha = 0.5f;
    Widget& inner = add(outer.object(), "Inner", {}, {100, 100});
    PanelGroup& innerGroup = inner.object().add<PanelGroup>();
    innerGroup.alpha = 0.5f;
    Image& image = add<Image>(inner.object(), "Image", {}, {10, 10});
    image.color = {1, 1, 1, 0.8f};

    paint();
    ASSERT_EQ(drawn.vertices.size(), 4u);
    EXPECT_NEAR(drawn.vertices[0].color.a, 0.2f, 1e-5f);

    innerGroup.ignoreParentGroups = true;
    paint();
    EXPECT_NEAR(drawn.vertices[0].color.a, 0.4f, 1e-5f);

    innerGroup.alpha = 0.0f;  // invisible: nothing to draw at all
    paint();
    EXPECT_TRUE(drawn.vertices.empty());
}

TEST_F(UiFixture, DisabledCanvasesAndInactiveObjectsDrawNothing) {
    Image& image = add<Image>(*canvasObject, "Image", {}, {10, 10});
    paint();
    EXPECT_EQ(drawn.vertices.size(), 4u);
    image.object().setActive(false);
    paint();
    EXPECT_TRUE(drawn.vertices.empty());
    // Switched on again so that the empty list below can only be due to the disabled canvas.
    image.object().setActive(true);
    world->setEnabled(*canvas, false);
    paint();
    EXPECT_TRUE(drawn.vertices.empty());
}

}  // namespace
}  // namespace rf::test
