/*
 * Loads a TrueType file through stb_truetype and packs rasterised glyphs into one square atlas.
 * glyph() looks in the cache first; on a miss it measures the glyph, finds a spot on a shelf with
 * place(), and calls grow() while there is none. When growth is exhausted, reset() empties the
 * atlas and the epoch moves on. open() has to succeed before metrics or glyphs are asked for,
 * since both read the font info it sets up.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/ui/Font.h"

#include <algorithm>
#include <fstream>

namespace rf {
namespace {

constexpr int32_t kPadding = 1;  // keeps neighbours from bleeding in under filtering

// The pixel size fills the upper 32 bits and the glyph the lower. Going through uint32_t stops a
// negative glyph from spreading sign bits over the size.
uint64_t glyphKey(int32_t glyph, int32_t pixelSize) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(pixelSize)) << 32) |
           static_cast<uint32_t>(glyph);
}

}  // namespace

Font::Font() : info_(std::make_unique<stbtt_fontinfo>()) {}

// Defined here because the header only forward-declares stbtt_fontinfo, and unique_ptr needs the
// complete type to delete it.
Font::~Font() = default;

bool Font::open(const std::string& path, std::string* error) {
    path_ = path;
    auto failWith = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        data_.clear();
        return false;
    };
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return failWith("cannot open the font");
    // The stream was opened at its end, so the position is the file's length.
    const std::streamoff length = in.tellg();
    if (length <= 0 || static_cast<uint64_t>(length) > kMaxFileBytes)
        return failWith("the font file is empty or larger than 32 MB");
    // stb_truetype keeps a pointer into these bytes, so they must stay put and alive as long as
    // info_ is used.
    data_.resize(static_cast<size_t>(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data_.data()), length))
        return failWith("cannot read the font");
    const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(info_.get(), data_.data(), offset))
        return failWith("not a TrueType font");
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent);
    descent_ = static_cast<float>(descent);
    lineGap_ = static_cast<float>(lineGap);
    reset(kInitialAtlasSize);
    atlas_.name = path + " (glyphs)";
    return true;
}

float Font::scaleFor(float pixelSize) const {
    return stbtt_ScaleForMappingEmToPixels(info_.get(), pixelSize);
}

int32_t Font::glyphIndex(uint32_t codepoint) const {
    return stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
}

float Font::advance(int32_t glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &bearing);
    return static_cast<float>(advance);
}

float Font::kerning(int32_t left, int32_t right) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), left, right));
}

AtlasGlyph Font::glyph(int32_t glyph, int32_t pixelSize) {
    // Clamped before the key is built, so sizes beyond the limit share one cache entry.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const uint64_t key = glyphKey(glyph, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const float scale = scaleFor(static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info_.get(), glyph, scale, scale, &x0, &y0, &x1, &y1);
    AtlasGlyph g;
    // An empty box, as for a space, gives zero size and skips the atlas, leaving placed at its
    // default of true.
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    g.offsetX = x0;
    g.offsetY = y0;
    if (g.width > 0 && g.height > 0) {
        bool room = place(g.width, g.height, &g.x, &g.y);
        while (!room && grow()) room = place(g.width, g.height, &g.x, &g.y);
        if (!room) {
            // Full at the largest size: start over. Glyphs handed out before are gone, and
            // whoever holds them sees it in epoch().
            reset(atlas_.width);
            ++epoch_;
            // The atlas is empty now, so this fails only when the glyph alone is larger than the
            // atlas.
            room = place(g.width, g.height, &g.x, &g.y);
        }
        g.placed = room;
        if (room) {
            scratch_.assign(static_cast<size_t>(g.width) * g.height, 0);
            stbtt_MakeGlyphBitmap(info_.get(), scratch_.data(), g.width, g.height, g.width, scale,
                                  scale, glyph);
            for (int32_t row = 0; row < g.height; ++row) {
                for (int32_t col = 0; col < g.width; ++col) {
                    const size_t at =
                        (static_cast<size_t>(g.y + row) * atlas_.width + g.x + col) * 4;
                    // Only alpha is written; the colour bytes stay white from reset() or grow(),
                    // so a tint can colour the glyph.
                    atlas_.rgba[at + 3] = scratch_[static_cast<size_t>(row) * g.width + col];
                }
            }
            ++atlas_.version;
        }
    }
    // Stored after any reset, which would have wiped the entry. Blank and unplaced glyphs are kept
    // too, so they are not measured again on each request.
    glyphs_.emplace(key, g);
    return g;
}

// Takes the lowest shelf that suits, else opens a new one below the last. A 10 by 12 glyph needs
// 11 by 13 with padding and accepts shelves 13 to 26 high.
bool Font::place(int32_t width, int32_t height, int32_t* x, int32_t* y) {
    const int32_t w = width + kPadding;
    const int32_t h = height + kPadding;
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        // Shelves much taller than the glyph would waste most of their height on it.
        if (s.height < h || s.height > h * 2 || s.x + w > atlas_.width) continue;
        if (!best || s.height < best->height) best = &s;
    }
    if (!best) {
        // Nothing has been changed at this point, so the caller can grow the atlas and try again.
        if (nextShelfY_ + h > atlas_.height || w > atlas_.width) return false;
        shelves_.push_back({nextShelfY_, h, 0});
        nextShelfY_ += h;
        best = &shelves_.back();
    }
    *x = best->x;
    *y = best->y;
    best->x += w;
    return true;
}

// Doubles both sides, from 512 up to 4096. Existing shelves gain space too, because place()
// compares them with the current width.
bool Font::grow() {
    if (atlas_.width >= kMaxAtlasSize) return false;
    const int32_t oldSize = atlas_.width;
    const int32_t size = oldSize * 2;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 0xFF);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    // Glyphs keep their pixel positions; only their texture coordinates change, and those are
    // worked out from the atlas size whenever geometry is made.
    for (int32_t row = 0; row < oldSize; ++row) {
        // Rows are copied one by one because each new row is twice as long as the old one.
        std::copy_n(atlas_.rgba.begin() + static_cast<ptrdiff_t>(row) * oldSize * 4, oldSize * 4,
                    pixels.begin() + static_cast<ptrdiff_t>(row) * size * 4);
    }
    atlas_.rgba = std::move(pixels);
    atlas_.width = size;
    atlas_.height = size;
    ++atlas_.version;
    return true;
}

// Drops the cache and the shelves together with the pixels, since both refer to positions in the
// old picture.
void Font::reset(int32_t size) {
    glyphs_.clear();
    shelves_.clear();
    nextShelfY_ = 0;
    atlas_.width = size;
    atlas_.height = size;
    atlas_.rgba.assign(static_cast<size_t>(size) * size * 4, 0xFF);
    for (size_t i = 3; i < atlas_.rgba.size(); i += 4) atlas_.rgba[i] = 0;
    ++atlas_.version;
}

}  // namespace rf
