/*
 * Turns a UTF-8 string into lines of positioned glyphs and paints them as quads from a font's
 * atlas. prepare() must run before paint(): it finds the font and calls layout() when something
 * the layout depends on has changed. layout() takes a size from pickSize(), has breakLines() fill
 * glyphs_ and lines_, then stores quads_ relative to the rect's corner. paint() is const and adds
 * the rect's position and the colour, so moving or recolouring a text costs no new layout.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"

namespace rf {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr float kFitSlack = 0.5f;  // pixels: rounding must not make a fitting text "overflow"

// Decodes the UTF-8 sequence at `i` and steps past it; broken sequences read as U+FFFD.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    // The cast keeps bytes of 0x80 and above positive; with a signed char they would widen to
    // negative values and spoil the mask tests.
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(s[at]); };
    const uint8_t lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = 0;
    uint32_t cp = 0;
    // The lead byte's high bits tell how many continuation bytes follow, its low bits start the
    // code point. For C3 A9 the lead gives 3, then (3 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07u;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so decoding resumes on it: a letter
        // right after a cut-off sequence still shows.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (byte(i++) & 0x3Fu);
    }
    return cp > 0x10FFFF ? kReplacement : cp;
}

float lineWidth(const std::vector<Text::LaidGlyph>& glyphs, size_t begin, size_t end) {
    // Trailing spaces do not count: they would push right-aligned text off its edge.
    while (end > begin && glyphs[end - 1].space) --end;
    // Positions count from the line's start, so the last visible glyph's right edge is the width.
    // An empty or all-space line measures 0.
    return end > begin ? glyphs[end - 1].x + glyphs[end - 1].advance : 0.0f;
}

float lineHeightOf(const Font& font, float scale, float spacing) {
    return (font.ascent() - font.descent() + font.lineGap()) * scale * spacing;
}

// Canvas units to whole pixels: size 14 at scale 1.5 gives 21. The lower clamp keeps a tiny scale
// from rounding to size 0.
int32_t pixelSizeFor(int32_t size, float scale) {
    return std::clamp(static_cast<int32_t>(std::lround(static_cast<float>(size) * scale)), 1,
                      Font::kMaxPixelSize);
}

}  // namespace

void Text::describe(TypeBuilder<Text>& t) {
    t.base<Widget>()
        .field("text", &Text::text, FieldLimits::length(kMaxTextBytes))
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("bestFit", &Text::bestFit)
        .field("minSize", &Text::minSize)
        .field("maxSize", &Text::maxSize)
        .field("font", &Text::font)
        .field("lineSpacing", &Text::lineSpacing)
        .state("lineCount", &Text::lineCount_)
        .state("resolvedFontSize", &Text::resolvedFontSize_);
}

void Text::prepare(UiSystem& ui, const UiRect& rect, const UiPaintState& state) {
    // The lookup is repeated only when the name changes, not each frame.
    if (!fontLoaded_ || fontName_ != font) {
        font_ = ui.font(font);
        fontName_ = font;
        fontLoaded_ = true;
    }
    if (!font_) {
        quads_.clear();
        lineCount_ = 0;
        return;
    }
    // Only the rect's size is in the key, not its position, because quads are stored relative to
    // the rect. Colour and alpha are absent too, as paint() applies them. A new field that affects
    // layout() has to be added to LayoutKey, or its changes will not show.
    LayoutKey key{font_,   font_->epoch(), rect.size(), state.scale, fontSize, minSize,
                  maxSize, lineSpacing,    alignment,   wrap,        bestFit};
    if (laidOut_ && key == key_ && laidText_ == text) return;
    // Glyphs this layout placed before the atlas filled up and emptied are gone: lay out again
    // once against the fresh atlas.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint32_t before = font_->epoch();
        layout(rect, state.scale);
        if (font_->epoch() == before) break;
    }
    // Stored after the layout, since placing glyphs may itself have moved the epoch on. If another
    // text empties the atlas later, the epochs differ and the next prepare() lays out again.
    key.epoch = font_->epoch();
    key_ = key;
    laidText_ = text;
    laidOut_ = true;
}

// Fills glyphs_ and lines_ for one pixel size in a single pass over the text. Each line is a range
// of glyphs_, and each glyph's x counts from the start of its own line. Empty text gives no lines,
// while "a\n" gives two, the second one empty.
void Text::breakLines(int32_t pixelSize, float maxWidth) {
    glyphs_.clear();
    lines_.clear();
    if (text.empty()) return;
    const float scale = font_->scaleFor(static_cast<float>(pixelSize));
    size_t lineStart = 0;
    size_t lastSpace = SIZE_MAX;
    float pen = 0.0f;
    int32_t previous = -1;
    // Closes the current line at `end` and opens the next at `nextStart`. The two differ at a word
    // break, where the space between them belongs to neither line.
    auto endLine = [&](size_t end, size_t nextStart) {
        lines_.push_back({lineStart, end, lineWidth(glyphs_, lineStart, end)});
        lineStart = nextStart;
        lastSpace = SIZE_MAX;
    };
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodepoint(text, i);
        if (cp == '\n') {
            endLine(glyphs_.size(), glyphs_.size());
            pen = 0.0f;
            previous = -1;
            continue;
        }
        if (cp == '\r') continue;
        const int32_t g = font_->glyphIndex(cp);
        const bool space = cp == ' ' || cp == '\t';
        // Kerning needs a left neighbour, so `previous` is -1 at the start of the text and after a
        // line break.
        float x = pen + (previous >= 0 ? font_->kerning(previous, g) * scale : 0.0f);
        const float advance = font_->advance(g) * scale;
        // A lambda because x and lineStart change below and the test has to be made again. Spaces
        // never overflow, and a line must hold at least one glyph before it can break, so a rect
        // narrower than a single glyph still gets one glyph a line.
        auto overflows = [&] {
            return wrap && !space && x + advance > maxWidth + kFitSlack &&
                   glyphs_.size() > lineStart;
        };
        if (overflows() && lastSpace != SIZE_MAX) {
            // Break at the last space; the word typed so far moves down to the new line.
            const size_t moved = lastSpace + 1;
            // Shifts the moved word so that its first glyph sits at x = 0. If the word began at 90
            // and this glyph is at 120, it lands at 30. When the space was the last glyph so far,
            // nothing moves and this glyph itself starts the line.
            const float shift = moved < glyphs_.size() ? glyphs_[moved].x : x;
            for (size_t k = moved; k < glyphs_.size(); ++k) glyphs_[k].x -= shift;
            x -= shift;
            endLine(lastSpace, moved);
        }
        if (overflows()) {
            // One word wider than the rect: break it where it overflows.
            endLine(glyphs_.size(), glyphs_.size());
            x = 0.0f;
        }
        glyphs_.push_back({g, x, advance, space});
        if (space) lastSpace = glyphs_.size() - 1;
        pen = x + advance;
        previous = g;
    }
    // The last line has no break of its own to close it.
    endLine(glyphs_.size(), glyphs_.size());
}

// Tries sizes from the largest down, with a full line break for each, since the wrapping changes
// with the size. `low` is returned untested as the fallback: with 10 to 40, the sizes 40 to 11 are
// tried. If minSize exceeds maxSize, maxSize is used.
int32_t Text::pickSize(const UiRect& rect, float scale) {
    if (!bestFit) return fontSize;
    const int32_t low = std::max(1, std::min(minSize, maxSize));
    const int32_t high = std::max(low, maxSize);
    for (int32_t size = high; size > low; --size) {
        const int32_t px = pixelSizeFor(size, scale);
        breakLines(px, rect.width());
        const float height =
            static_cast<float>(lines_.size()) *
            lineHeightOf(*font_, font_->scaleFor(static_cast<float>(px)), lineSpacing);
        bool fits = height <= rect.height() + kFitSlack;
        for (const Line& line : lines_) fits = fits && line.width <= rect.width() + kFitSlack;
        if (fits) return size;
    }
    return low;
}

void Text::layout(const UiRect& rect, float scale) {
    quads_.clear();
    const int32_t size = pickSize(rect, scale);
    const int32_t px = pixelSizeFor(size, scale);
    // Needed even after a best fit search, because glyphs_ and lines_ may still hold the last size
    // that was tried and failed.
    breakLines(px, rect.width());
    resolvedFontSize_ = size;
    lineCount_ = static_cast<int32_t>(lines_.size());

    const float s = font_->scaleFor(static_cast<float>(px));
    const float lineHeight = lineHeightOf(*font_, s, lineSpacing);
    const float block = static_cast<float>(lines_.size()) * lineHeight;
    // Relies on TextAlignment listing left, center and right within upper, middle and lower:
    // LowerCenter is 7, so column 1 and row 2.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const float h = rect.height();
    // Top edge of the text block, with y up from the rect's bottom. For h = 100 and a block of 40
    // it is 100, 70 or 40.
    const float top = row == 0 ? h : (row == 1 ? (h + block) * 0.5f : block);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const float baseline = top - font_->ascent() * s - static_cast<float>(i) * lineHeight;
        // For a width of 200 and a line of 80 this gives 0, 60 or 120. A line wider than the rect
        // gets a negative value when centred and sticks out equally on both sides.
        const float left = (rect.width() - line.width) * 0.5f * static_cast<float>(column);
        for (size_t k = line.begin; k < line.end; ++k) {
            const LaidGlyph& g = glyphs_[k];
            if (g.space) continue;
            const AtlasGlyph atlasGlyph = font_->glyph(g.glyph, px);
            if (atlasGlyph.width == 0 || !atlasGlyph.placed) continue;
            quads_.push_back({{left + g.x, baseline}, atlasGlyph});
        }
    }
}

void Text::paint(UiPainter& painter, const UiRect& rect, const UiPaintState& state) const {
    if (!font_ || quads_.empty()) return;
    const ImageData& atlas = font_->atlas();
    const float w = static_cast<float>(atlas.width);
    const float h = static_cast<float>(atlas.height);
    Color c = color;
    c.a *= state.alpha;
    for (const Quad& q : quads_) {
        // Whole pixels: the glyph was rasterised for a pen on a pixel boundary.
        const float left =
            std::round(rect.min.x + q.origin.x) + static_cast<float>(q.glyph.offsetX);
        const float top = std::round(rect.min.y + q.origin.y) - static_cast<float>(q.glyph.offsetY);
        const UiRect at{{left, top - static_cast<float>(q.glyph.height)},
                        {left + static_cast<float>(q.glyph.width), top}};
        // Divided by the atlas size at paint time. uv0 is the glyph's top left, as v runs down the
        // picture while the screen's y runs up.
        const Vec2 uv0{static_cast<float>(q.glyph.x) / w, static_cast<float>(q.glyph.y) / h};
        const Vec2 uv1{static_cast<float>(q.glyph.x + q.glyph.width) / w,
                       static_cast<float>(q.glyph.y + q.glyph.height) / h};
        painter.quad(&atlas, at, uv0, uv1, c);
    }
}

}  // namespace rf
