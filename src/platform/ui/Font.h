#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/image/ImageData.h"

struct stbtt_fontinfo;

namespace rf {

// The font texts use unless they name another.
inline constexpr const char* kDefaultFontFile = "DejaVuSans.ttf";

// Where a rasterised glyph sits in its font's atlas, and how it hangs off the pen.
struct AtlasGlyph {
    int32_t x = 0;  // top-left corner in the atlas, pixels
    int32_t y = 0;
    int32_t width = 0;  // 0 for glyphs with nothing to draw (spaces)
    int32_t height = 0;
    int32_t offsetX = 0;  // the bitmap's top-left from the pen on the baseline, y down
    int32_t offsetY = 0;
    bool placed = true;  // false when it did not fit even in an empty atlas
};

// A TrueType font and its glyph atlas: one picture (white, coverage in alpha) that glyphs are
// rasterised into on first use, at each pixel size asked for. The atlas grows up to
// kMaxAtlasSize; past that it is emptied and refilled, which bumps epoch().
class Font {
public:
    static constexpr int32_t kInitialAtlasSize = 512;
    static constexpr int32_t kMaxAtlasSize = 4096;
    static constexpr int32_t kMaxPixelSize = 512;
    static constexpr size_t kMaxFileBytes = 32u << 20;

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False, with `error` set, when the file cannot be read or is not a font.
    bool open(const std::string& path, std::string* error);
    const std::string& path() const { return path_; }

    // Metrics in font units; scaleFor turns them into pixels for an em of `pixelSize`.
    float scaleFor(float pixelSize) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float lineGap() const { return lineGap_; }
    int32_t glyphIndex(uint32_t codepoint) const;
    float advance(int32_t glyph) const;
    float kerning(int32_t left, int32_t right) const;

    // The glyph rasterised at `pixelSize` (clamped to 1..kMaxPixelSize), added on first use.
    AtlasGlyph glyph(int32_t glyph, int32_t pixelSize);
    const ImageData& atlas() const { return atlas_; }
    uint32_t epoch() const { return epoch_; }

private:
    struct Shelf {
        int32_t y = 0;
        int32_t height = 0;
        int32_t x = 0;
    };

    bool place(int32_t width, int32_t height, int32_t* x, int32_t* y);
    bool grow();
    void reset(int32_t size);

    std::string path_;
    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    std::vector<Shelf> shelves_;
    int32_t nextShelfY_ = 0;
    std::vector<unsigned char> scratch_;
    ImageData atlas_;
    uint32_t epoch_ = 0;
};

}  // namespace rf
