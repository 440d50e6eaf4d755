/*
 * Checks how an Image turns into the overlay's vertices, indices and batches: sprite lookup and
 * fallback, letterbox bars, nine-part slicing, and linear and radial fills. Each test sets
 * properties on an Image under the fixture's canvas, calls paint(), and reads the resulting draw
 * list. The sprite tests first write PNG files into a temporary assets directory, which has to
 * happen before the paint that looks them up. The fill tests need no file and judge the geometry
 * by covered area, corner positions and texture coordinates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/image/TestPictures.h"
#include "platform/ui/Image.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

namespace rf::test {
namespace {

// --- sprites through the UI system -----------------------------------------------------------

class SpriteTest : public UiFixture {
protected:
    // The member dir is already built when this body runs, so its path can be handed to the scene
    // manager here, before a test paints.
    SpriteTest() { world->scenes().setAssetsDir(dir.str()); }

    // Sprites are looked up in the ui folder of the assets directory, so tests write and name them
    // without that prefix.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir.write("ui/" + name, bytes);
    }

    TempDir dir{"rf-ui-sprites"};
};

// Two Images naming one file must end up with the same ImageData, since only a shared picture lets
// their quads join in one batch. Two quads of 6 indices each give the 12 expected.
TEST_F(SpriteTest, DecodesEachFileOnceAndDrawsWithIt) {
    // 4 x 2 pixels of 4 channels make the 32 bytes.
    write("dot.png", makePng(4, 2, std::vector<uint8_t>(32, 200)));
    Image& a = add<Image>(*canvasObject, "A", {}, {10, 10});
    Image& b = add<Image>(*canvasObject, "B", {}, {10, 10});
    a.sprite = b.sprite = "dot.png";
    paint();
    const ImageData* picture = ui->image("dot.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 4);
    ASSERT_EQ(drawn.batches.size(), 1u);  // both quads in one batch
    EXPECT_EQ(drawn.batches[0].image, picture);
    EXPECT_EQ(drawn.batches[0].indexCount, 12u);

    // Native size is the picture's own 4 x 2 pixels and replaces the 10 x 10 given at creation.
    EXPECT_TRUE(a.setNativeSize());
    EXPECT_EQ(a.sizeDelta, (Vec2{4, 2}));
}

TEST_F(SpriteTest, APictureMadeAtRunTimeShowsInsteadOfTheSpriteUntilTakenAway) {
    write("dot.png", makePng(4, 2, std::vector<uint8_t>(32, 200)));
    Image& image = add<Image>(*canvasObject, "A", {}, {10, 10});
    image.sprite = "dot.png";
    // Held by shared_ptr so that the use count at the end can show whether the Image still keeps a
    // share.
    auto download = std::make_shared<ImageData>();
    download->width = 3;
    download->height = 5;
    download->rgba.assign(3 * 5 * 4, 90);
    download->name = "http://example/picture.png";
    image.showPicture(download, {0.0f, 0.0f}, 200.0f);
    paint();
    ASSERT_EQ(drawn.batches.size(), 1u);
    EXPECT_EQ(drawn.batches[0].image, download.get());
    // The size comes from the shown picture, 3 x 5, not from the 4 x 2 sprite that is still set;
    // the 200 pixels per unit do not divide it.
    EXPECT_TRUE(image.setNativeSize());
    EXPECT_EQ(image.sizeDelta, (Vec2{3, 5}));
    EXPECT_EQ(image.spritePixelsPerUnit(), 200.0f);
    image.sprite = "other.png";  // a sprite set later does not take the downloaded picture's place
    paint();
    EXPECT_EQ(drawn.batches[0].image, download.get());

    image.sprite = "dot.png";
    // A null picture ends the override, and the next paint goes back to the sprite named at that
    // moment. The sprite is set back to a file that exists first, because "other.png" was never
    // written.
    image.showPicture(nullptr, {0.5f, 0.5f}, 100.0f);
    paint();
    EXPECT_EQ(drawn.batches[0].image, ui->image("dot.png"));
    EXPECT_EQ(download.use_count(), 1) << "the image let go of the picture";
}

// A file cut short, a file that is not there and a path leading out of the folder all take the
// same route: the placeholder is drawn and one message is logged. Painting twice shows that the
// failure is remembered and not reported on every frame.
TEST_F(SpriteTest, BrokenMissingOrEscapingSpritesShowThePlaceholderAndLogOnce) {
    write("broken.png", truncated(makePng(32, 32, noise(32 * 32 * 4, 5))));
    for (const char* name : {"broken.png", "missing.png", "../outside.png"}) {
        SCOPED_TRACE(name);
        Image& image = add<Image>(*canvasObject, name, {}, {10, 10});
        image.sprite = name;
        paint();
        paint();
        // This lookup comes after both paints and before the count is read, so it must not log
        // again either.
        EXPECT_EQ(ui->image(name), &ui->placeholder());
        EXPECT_EQ(log.countContaining(std::string("cannot show the picture \"") + name), 1u);
    }
    EXPECT_EQ(ui->placeholder().width, 2);
    EXPECT_EQ(drawn.batches.back().image, &ui->placeholder());
}

TEST_F(SpriteTest, AKeptAspectPaintsTheRestOfTheRectInItsLetterbox) {
    // A square picture (a scope) in a wide rect and in a tall one: bars fill either side of it,
    // or above and below, and the picture stays square in the middle.
    struct Case {
        const char* name;
        Vec2 size;
        // The picture is the largest centred square. In the 200 x 100 case its side is 100, and
        // the 100 left over splits into two bars of 50, putting the picture at x 50 to 150.
        UiRect picture, first, second;
    };
    const Case cases[] = {
        {"wide", {200, 100}, {{50, 0}, {150, 100}}, {{0, 0}, {50, 100}}, {{150, 0}, {200, 100}}},
        {"tall", {100, 200}, {{0, 50}, {100, 150}}, {{0, 0}, {100, 50}}, {{0, 150}, {100, 200}}},
    };
    write("round.png", makePng(4, 4, std::vector<uint8_t>(64, 200)));
    for (const Case& c : cases) {
        Image& scope = add<Image>(*canvasObject, c.name, {}, c.size);
        // With anchors and pivot at the bottom-left, the rect starts at the origin and the
        // expected corners can be written as plain sizes.
        scope.anchorMin = scope.anchorMax = scope.pivot = {0, 0};
        scope.sprite = "round.png";
        scope.preserveAspect = true;
        scope.letterbox = {0, 0, 0, 1};
        paint();
        // Bars first (plain, black), then the picture; corners bottom-left and top-right.
        ASSERT_EQ(drawn.vertices.size(), 12u) << c.name;
        const UiRect quads[3] = {c.first, c.second, c.picture};
        for (size_t q = 0; q < 3; ++q) {
            // Each quad has four vertices, so q * 4 is its bottom-left corner and q * 4 + 2 its
            // top-right one.
            EXPECT_EQ(drawn.vertices[q * 4].position, quads[q].min) << c.name << " quad " << q;
            EXPECT_EQ(drawn.vertices[q * 4 + 2].position, quads[q].max) << c.name << " quad " << q;
        }
        EXPECT_EQ(drawn.vertices[0].color.a, 1.0f) << c.name;
        EXPECT_EQ(drawn.vertices[0].color.r, 0.0f) << c.name;
        // With zero alpha the bars are left out altogether instead of being drawn clear, which
        // leaves the 4 vertices of the picture.
        scope.letterbox.a = 0.0f;
        paint();
        EXPECT_EQ(drawn.vertices.size(), 4u) << c.name << ": a clear letterbox paints nothing";
        // The scope has to be gone before the next case paints: its 4 vertices would be added to
        // the 12 expected there.
        world->destroy(scope.object());
        frame();
    }
}

// --- nine parts --------------------------------------------------------------------------

// A 20x20 rounded picture with 6-pixel corners, drawn into rects of several sizes on canvases
// of several scales: what a button and a panel made of one picture need.
struct SliceCase {
    const char* name;
    Vec2 size;     // canvas units
    float scale;   // canvas units to pixels
    float corner;  // the corner's size on screen, pixels
    float fill;    // a Horizontal fill; 1 for none
};

class SlicedImageTest : public SpriteTest, public ::testing::WithParamInterface<SliceCase> {};

// Slices a 20 x 20 picture at 6 pixels from each side and checks the first and last parts drawn,
// the bottom-left and top-right corners. Between them they fix the corner size, the full extent
// and the texture cuts.
TEST_P(SlicedImageTest, CornersKeepTheirSizeEdgesStretch) {
    const SliceCase& c = GetParam();
    write("round.png", makePng(20, 20, std::vector<uint8_t>(20 * 20 * 4, 255)));
    canvas->scaleFactor = c.scale;
    Image& image = add<Image>(*canvasObject, "Panel", {}, c.size);
    image.anchorMin = image.anchorMax = image.pivot = {0, 0};
    image.sprite = "round.png";
    image.slice = {6, 6, 6, 6};
    // Cases with fill 1 leave the fill method untouched, so they cover slicing without any fill.
    if (c.fill < 1.0f) {
        image.fillMethod = FillMethod::Horizontal;
        image.fill = c.fill;
    }
    paint();
    // Nine parts, less the middle ones a rect too small for its corners leaves empty.
    ASSERT_EQ(drawn.vertices.size(), (c.size.x < 12.0f ? 6u : 9u) * 4u);
    // Expected extent in pixels. For AGrowingBar the width is 400 * 1 * 0.5 = 200.
    const float w = c.size.x * c.scale * c.fill, h = c.size.y * c.scale;
    // The painter's corners: bottom-left, bottom-right, top-right, top-left.
    const OverlayVertex* v = drawn.vertices.data();
    EXPECT_EQ(v[0].position, (Vec2{0, 0}));
    // Corners scale with the canvas, 6 * 1.5 = 9. When they do not fit they shrink by one factor
    // on both axes: 8 / 12 of 6 is 4, in height as well, although 30 units would have held them
    // whole.
    EXPECT_NEAR(v[2].position.x, c.corner, 1e-3);  // the bottom-left corner part
    EXPECT_NEAR(v[2].position.y, c.corner, 1e-3);
    // The cut lies 6 / 20 = 0.3 into the picture. The v coordinate runs downwards, so 6 pixels up
    // from the bottom edge is 1 - 0.3 = 0.7.
    EXPECT_NEAR(v[2].uv.x, 0.3f, 1e-6);
    EXPECT_NEAR(v[2].uv.y, 0.7f, 1e-6);
    // Steps back from the last vertex to the first of the final quad, which relies on the
    // top-right part being drawn last.
    const OverlayVertex* last = &drawn.vertices.back() - 3;  // the top-right corner part
    // A partial fill narrows the whole sliced rect instead of cropping it. The half-full bar ends
    // at 200 with its right corner intact from 194 to 200, so u still reaches 1 there.
    EXPECT_NEAR(last[0].position.x, w - c.corner, 1e-3);
    EXPECT_NEAR(last[0].position.y, h - c.corner, 1e-3);
    EXPECT_NEAR(last[2].position.x, w, 1e-3);
    EXPECT_NEAR(last[2].position.y, h, 1e-3);
    EXPECT_NEAR(last[2].uv.x, 1.0f, 1e-6);
    EXPECT_NEAR(last[2].uv.y, 0.0f, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SlicedImageTest,
    ::testing::Values(SliceCase{"Wide", {300, 90}, 1.0f, 6.0f, 1.0f},
                      SliceCase{"ScaledUpCanvas", {300, 90}, 1.5f, 9.0f, 1.0f},
                      SliceCase{
                          "SmallerThanItsCornersShrinksThemEvenly", {8, 30}, 1.0f, 4.0f, 1.0f},
                      SliceCase{"AGrowingBar", {400, 20}, 1.0f, 6.0f, 0.5f}),
    CaseName{});

// --- fills -----------------------------------------------------------------------------------

class FillTest : public UiFixture {
protected:
    FillTest() {
        image = &add<Image>(*canvasObject, "Bar", {}, {200, 100});
        image->anchorMin = image->anchorMax = image->pivot = {0, 0};  // 0..200, 0..100
    }

    // Returns the fixture's own list by reference, so a later paint changes what an earlier caller
    // is holding.
    const OverlayDrawList& draw() {
        paint();
        return drawn;
    }

    // Area covered by the triangles drawn.
    double area() {
        // Adds half the absolute cross product of each index triple, so winding does not matter,
        // but overlapping triangles would count twice.
        const OverlayDrawList& list = draw();
        double sum = 0;
        // Writing the bound as i + 2 keeps the unsigned arithmetic from wrapping on an empty list,
        // which then yields an area of 0.
        for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
            const Vec2 a = list.vertices[list.indices[i]].position;
            const Vec2 b = list.vertices[list.indices[i + 1]].position;
            const Vec2 c = list.vertices[list.indices[i + 2]].position;
            // For (0,0), (200,0), (200,100) this is |200 * 100 - 200 * 0| / 2 = 10000, half of the
            // full bar.
            sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
        }
        return sum;
    }

    Image* image = nullptr;
};

TEST_F(FillTest, FillIsClampedToZeroToOne) {
    image->fillMethod = FillMethod::Horizontal;
    image->fill = 1.7f;
    EXPECT_NEAR(area(), 200.0 * 100.0, 1e-3);
    // The paint inside area() writes the clamped value back into the field, so 1.7 reads as 1
    // afterwards.
    EXPECT_FLOAT_EQ(image->fill, 1.0f);
    image->fill = -0.5f;
    EXPECT_EQ(area(), 0.0);
    EXPECT_FLOAT_EQ(image->fill, 0.0f);
}

struct LinearFillCase {
    const char* name;
    FillMethod method;
    // The cases use 0 for left or bottom and 1 for right or top, depending on the method.
    int32_t origin;
    Vec2 min, max;  // positions
    Vec2 uvTopLeft, uvBottomRight;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const LinearFillCase& c, std::ostream* os) {
    *os << c.name;
}

class LinearFills : public FillTest, public ::testing::WithParamInterface<LinearFillCase> {};

// A quarter fill must cut the texture by the same share as the rect, so the picture is cropped and
// not squeezed. FromRight keeps x 150 to 200 of 200 and u 0.75 to 1.
TEST_P(LinearFills, CropRectAndPictureAlike) {
    const LinearFillCase& c = GetParam();
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fill = 0.25f;
    const OverlayDrawList& list = draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    // The painter's corners: bottom-left, bottom-right, top-right, top-left.
    EXPECT_EQ(list.vertices[0].position, c.min);
    EXPECT_EQ(list.vertices[2].position, c.max);
    // Index 3 is the top-left corner and index 1 the bottom-right. FromBottom keeps the lowest 25
    // of 100 units, which is v 0.75 to 1 because v runs downwards.
    EXPECT_EQ(list.vertices[3].uv, c.uvTopLeft);
    EXPECT_EQ(list.vertices[1].uv, c.uvBottomRight);
}

INSTANTIATE_TEST_SUITE_P(
    Origins, LinearFills,
    ::testing::Values(
        LinearFillCase{
            "FromLeft", FillMethod::Horizontal, 0, {0, 0}, {50, 100}, {0, 0}, {0.25f, 1}},
        LinearFillCase{
            "FromRight", FillMethod::Horizontal, 1, {150, 0}, {200, 100}, {0.75f, 0}, {1, 1}},
        LinearFillCase{
            "FromBottom", FillMethod::Vertical, 0, {0, 0}, {200, 25}, {0, 0.75f}, {1, 1}},
        LinearFillCase{
            "FromTop", FillMethod::Vertical, 1, {0, 75}, {200, 100}, {0, 0}, {1, 0.25f}}),
    CaseName{});

TEST_F(FillTest, RadialFillSweepsItsShareOfTheRect) {
    image->sizeDelta = {100, 100};
    image->fillMethod = FillMethod::Radial360;
    // On a square, the symmetric points of the sweep cover exactly their share.
    for (float f : {0.125f, 0.25f, 0.5f, 0.625f, 0.75f, 1.0f}) {
        SCOPED_TRACE(f);
        image->fill = f;
        // At 0.125 the sweep ends on a diagonal and covers one triangle of 50 * 50 / 2 = 1250, an
        // eighth of 10000. Fractions off these symmetric points would not match their share of a
        // square.
        EXPECT_NEAR(area(), 10000.0 * f, 0.05);
    }
}

// A quarter sweep fills exactly one quadrant, which reveals both the start and the direction. The
// cases place origin 0 at the bottom, 1 at the right, 2 at the top and 3 at the left; clockwise
// from the bottom therefore covers the lower left.
TEST_F(FillTest, RadialFillTurnsFromItsOriginInItsDirection) {
    image->sizeDelta = {100, 100};
    image->fillMethod = FillMethod::Radial360;
    image->fill = 0.25f;
    struct Case {
        int32_t origin;
        bool clockwise;
        Vec2 quadrant;  // -1/+1 per axis from the centre
    };
    for (const Case& c : {Case{0, true, {-1, -1}}, Case{0, false, {1, -1}}, Case{2, true, {1, 1}},
                          Case{1, true, {1, -1}}, Case{3, false, {-1, -1}}}) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " clockwise " << c.clockwise);
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        const OverlayDrawList& list = draw();
        // Without this an empty list would pass, as the loop below would check nothing.
        ASSERT_FALSE(list.vertices.empty());
        for (const OverlayVertex& v : list.vertices) {
            // The offset from the centre times the expected sign must not be negative: x = 20 with
            // sign -1 gives 30. Points on the centre lines give 0, hence the small allowance.
            EXPECT_GE((v.position.x - 50) * c.quadrant.x, -1e-3f);
            EXPECT_GE((v.position.y - 50) * c.quadrant.y, -1e-3f);
            // Texture coordinates follow the positions (v down the picture).
            EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-5f);
            EXPECT_NEAR(v.uv.y, 1 - v.position.y / 100, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace rf::test
