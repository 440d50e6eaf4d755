/*
 * Checks how a Text breaks, sizes, aligns and draws its string, and how fonts supply the glyphs. A
 * test sets properties on one label, paints, and reads either the label's results, such as
 * lineCount and resolvedFontSize, or the glyph quads in the draw list. Those results belong to the
 * latest paint, so a changed property needs another paint before it is checked. The last tests
 * look at the font itself: kerning, fallback and the refilling of its atlas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "UiFixture.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"

namespace rf::test {
namespace {

class TextTest : public UiFixture {
protected:
    TextTest() {
        text = &add<Text>(*canvasObject, "Label", {}, {200, 100});
        text->anchorMin = text->anchorMax = text->pivot = {0, 0};  // 0..200, 0..100
        text->fontSize = 20;
    }

    // The box around every glyph drawn.
    UiRect inked() {
        paint();
        // Starts inside out so that the first vertex sets both corners. If nothing is drawn the
        // box stays inverted, with min at 1e9.
        UiRect box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const OverlayVertex& v : drawn.vertices) {
            box.min = {std::min(box.min.x, v.position.x), std::min(box.min.y, v.position.y)};
            box.max = {std::max(box.max.x, v.position.x), std::max(box.max.y, v.position.y)};
        }
        return box;
    }

    Text* text = nullptr;
};

struct WrapCase {
    const char* name;
    const char* text;
    float width;
    bool wrap;
    int32_t lines;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class Wrapping : public TextTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrapping, BreaksIntoTheExpectedLines) {
    // At 20 px a DejaVu Sans "aaa" is about 37 px wide and a space about 6.
    const WrapCase& c = GetParam();
    text->text = c.text;
    text->sizeDelta.x = c.width;
    text->wrap = c.wrap;
    paint();
    EXPECT_EQ(text->lineCount(), c.lines);
}

// Two words take about 37 + 6 + 37 = 80 px, so they fit in 95 but not in 60. The long word has no
// space to break at and is cut after about four letters, 49 px, giving three lines for twelve. The
// blank line in ExplicitBreaks counts as a line, while an empty string has none.
INSTANTIATE_TEST_SUITE_P(
    Texts, Wrapping,
    ::testing::Values(WrapCase{"FitsOnOneLine", "aaa bbb ccc", 1000, true, 1},
                      WrapCase{"TwoWordsPerLine", "aaa bbb ccc", 95, true, 2},
                      WrapCase{"OneWordPerLine", "aaa bbb ccc", 60, true, 3},
                      WrapCase{"NoWrapKeepsOneLine", "aaa bbb ccc", 60, false, 1},
                      WrapCase{"ExplicitBreaks", "aaa\nbbb\n\nccc", 1000, true, 4},
                      WrapCase{"LongWordIsCut", "aaaaaaaaaaaa", 60, true, 3},
                      WrapCase{"Empty", "", 100, true, 0}),
    CaseName{});

TEST_F(TextTest, WrappedLinesStayInsideTheWidth) {
    text->text = "the quick brown fox jumps over the lazy dog";
    text->sizeDelta = {120, 400};
    const UiRect box = inked();
    EXPECT_GT(text->lineCount(), 2);
    EXPECT_GE(box.min.x, -1.0f);
    EXPECT_LE(box.max.x, 121.0f);
}

TEST_F(TextTest, BestFitShrinksToTheLargestSizeThatFits) {
    text->bestFit = true;
    text->minSize = 6;
    text->maxSize = 60;
    text->text = "Mission complete! Tap to continue to the next level";

    const UiRect box = inked();
    // Read after inked() has painted, as the size is settled during the paint.
    const int32_t size = text->resolvedFontSize();
    EXPECT_LT(size, 60);
    EXPECT_GT(size, 6);
    EXPECT_GE(box.min.y, -1.0f);
    EXPECT_LE(box.max.y, 101.0f);
    EXPECT_LE(box.max.x, 201.0f);

    // One size up overflows: the text at that size needs more than the rect.
    text->bestFit = false;
    text->fontSize = size + 1;
    paint();
    const float lineHeight = 1.164f * static_cast<float>(size + 1);  // DejaVu Sans: ~1.164 em
    // Shows that the chosen size was the largest: one size up, the lines together need more than
    // the rect's height of 100, less a pixel of tolerance.
    EXPECT_GT(static_cast<float>(text->lineCount()) * lineHeight, 100.0f - 1.0f);
}

TEST_F(TextTest, BestFitKeepsWithinItsBounds) {
    text->bestFit = true;
    text->minSize = 8;
    text->maxSize = 30;
    text->text = "Hi";
    // Two letters would fit at a larger size, so maxSize is what limits the result to 30.
    paint();
    EXPECT_EQ(text->resolvedFontSize(), 30);
    text->text = std::string(2000, 'w');
    paint();
    EXPECT_EQ(text->resolvedFontSize(), 8);  // nothing fits: the smallest
}

TEST_F(TextTest, AlignmentPlacesTheBlock) {
    text->text = "Score";
    text->alignment = TextAlignment::MiddleCenter;
    UiRect box = inked();
    // Tolerances are needed because the glyph quads do not fill the line box exactly, more so in
    // height than in width.
    EXPECT_NEAR(box.center().x, 100, 2.0f);
    EXPECT_NEAR(box.center().y, 50, 4.0f);

    text->alignment = TextAlignment::UpperLeft;
    box = inked();
    EXPECT_NEAR(box.min.x, 0, 3.0f);
    EXPECT_GT(box.max.y, 90);

    text->alignment = TextAlignment::LowerRight;
    box = inked();
    EXPECT_NEAR(box.max.x, 200, 3.0f);
    EXPECT_LT(box.min.y, 10);
}

TEST_F(TextTest, GlyphsComeFromTheFontAtlas) {
    text->text = "AV";
    text->color = {1, 0.5f, 0, 1};
    paint();
    const OverlayDrawList& list = drawn;
    ASSERT_EQ(list.batches.size(), 1u);
    ASSERT_NE(list.batches[0].image, nullptr);
    const ImageData& atlas = *list.batches[0].image;
    // Two glyphs of four corners each.
    EXPECT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].color, text->color);
    // The atlas is white with the glyph's coverage in alpha, under each glyph's corners.
    int covered = 0;
    // Starts at 3 and steps by 4 to visit only the alpha bytes, counting pixels more than half
    // covered.
    for (size_t i = 3; i < atlas.rgba.size(); i += 4) covered += atlas.rgba[i] > 128 ? 1 : 0;
    EXPECT_GT(covered, 50);
    EXPECT_EQ(atlas.rgba[0], 255);
}

TEST_F(TextTest, KerningPullsPairsTogether) {
    Font* font = ui->font(kDefaultFontFile);
    ASSERT_NE(font, nullptr);
    EXPECT_LT(font->kerning(font->glyphIndex('A'), font->glyphIndex('V')), 0.0f);
}

TEST_F(TextTest, UnknownFontFallsBackToTheDefaultAndSaysSo) {
    text->font = "NoSuchFont.ttf";
    text->text = "x";
    paint();
    // The second paint must not report the missing font again.
    paint();
    EXPECT_EQ(log.countContaining("NoSuchFont.ttf"), 1u);
    // Pointer equality: the unknown name resolves to the very same Font object as the default
    // file.
    EXPECT_EQ(ui->font("NoSuchFont.ttf"), ui->font(kDefaultFontFile));
    EXPECT_FALSE(drawn.vertices.empty());
}

TEST_F(TextTest, AtlasRefillsWhenFullAndTextsStillDraw) {
    // Big glyphs of many letters at many sizes fill even the largest atlas.
    std::string letters;
    for (char ch = 'A'; ch <= 'Z'; ++ch) letters += ch;
    for (char ch = 'a'; ch <= 'z'; ++ch) letters += ch;
    text->text = letters;
    text->wrap = false;
    Font* font = ui->font(kDefaultFontFile);
    const uint32_t epoch = font->epoch();
    // Stops as soon as the epoch moves, which marks a refill. Each size adds 52 new large glyphs,
    // so the atlas fills within a few rounds.
    for (int32_t size = 200; size <= 500 && font->epoch() == epoch; size += 20) {
        text->fontSize = size;
        paint();
    }
    EXPECT_GT(font->epoch(), epoch);
    // The refill must come only once the atlas has grown to its largest size.
    EXPECT_EQ(font->atlas().width, Font::kMaxAtlasSize);
    text->fontSize = 20;
    paint();
    // After the refill each of the 52 letters still gets its quad, 208 vertices in all.
    EXPECT_EQ(drawn.vertices.size(), letters.size() * 4);
}

}  // namespace
}  // namespace rf::test
