#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Font.h"
#include "platform/ui/Widget.h"

namespace rf {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A block of text (UTF-8) in its widget's rect: explicit line breaks, word wrap at the rect's
// width, kerning, nine alignments. With bestFit the size is the largest from minSize to
// maxSize at which the text fits the rect (minSize when none does), ignoring fontSize. Lines
// that do not fit run over the rect. Sizes are in canvas units. `font` is a file name looked
// up in <assets>/fonts, then among the system's DejaVu fonts.
class Text : public Widget {
public:
    // Laying out costs a few hundred bytes a character and rebuilds on every change; no screen
    // shows more than this at a readable size.
    static constexpr size_t kMaxTextBytes = 4096;

    std::string text;
    int32_t fontSize = 14;
    Color color;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;
    bool bestFit = false;
    int32_t minSize = 10;
    int32_t maxSize = 40;
    std::string font = kDefaultFontFile;
    float lineSpacing = 1.0f;

    Text() { raycastTarget = true; }
    static void describe(TypeBuilder<Text>& t);

    // From the latest layout: lines laid out and the size used (canvas units).
    int32_t lineCount() const { return lineCount_; }
    int32_t resolvedFontSize() const { return resolvedFontSize_; }

    bool draws() const override { return true; }
    void prepare(UiSystem& ui, const UiRect& rect, const UiPaintState& state) override;
    void paint(UiPainter& painter, const UiRect& rect, const UiPaintState& state) const override;

    // For the layout code.
    struct LaidGlyph {
        int32_t glyph = 0;
        float x = 0.0f;  // pen position from the start of the line, pixels
        float advance = 0.0f;
        bool space = false;
    };
    struct Line {
        size_t begin = 0;
        size_t end = 0;
        float width = 0.0f;
    };

private:
    // Everything a layout depends on besides the string itself.
    struct LayoutKey {
        const Font* font = nullptr;
        uint32_t epoch = 0;
        Vec2 size;
        float scale = 0.0f;
        int32_t fontSize = 0;
        int32_t minSize = 0;
        int32_t maxSize = 0;
        float lineSpacing = 0.0f;
        TextAlignment alignment = TextAlignment::UpperLeft;
        bool wrap = false;
        bool bestFit = false;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };
    struct Quad {
        Vec2 origin;  // the pen on the baseline, from the rect's bottom-left corner
        AtlasGlyph glyph;
    };

    void layout(const UiRect& rect, float scale);
    int32_t pickSize(const UiRect& rect, float scale);
    void breakLines(int32_t pixelSize, float maxWidth);

    Font* font_ = nullptr;
    std::string fontName_;
    bool fontLoaded_ = false;
    LayoutKey key_;
    std::string laidText_;
    bool laidOut_ = false;
    std::vector<LaidGlyph> glyphs_;
    std::vector<Line> lines_;
    std::vector<Quad> quads_;
    int32_t lineCount_ = 0;
    int32_t resolvedFontSize_ = 0;
};

}  // namespace rf
