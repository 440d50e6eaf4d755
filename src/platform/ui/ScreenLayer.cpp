/*
 * Keeps a list of named box layers and paints them over one another, with labels in the default
 * font. Setting a layer only stores it and marks its label quads stale; the layout waits for the
 * next paint, which lays a layer out again whenever its recorded epoch differs from the font's.
 * The quads hold atlas coordinates, so they stay usable only while that epoch lasts.
 */
#include "platform/ui/ScreenLayer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"

namespace rf {

namespace {

// Labels are the platform's own short texts: plain ASCII, anything else shown as "?".
uint32_t labelCode(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7f ? u : '?';
}

// One line, centred in its box; what does not fit is cut at the box's edges when painted.
void layOutLabel(Font& font, const ScreenBox& box, size_t index,
                 std::vector<ScreenLabelQuad>& out) {
    // Glyphs are asked for at a whole pixel size of at least 1, and the advances use the scale of
    // that same size, so the measured width matches what is drawn.
    const int32_t px = std::max(1, static_cast<int32_t>(std::lround(box.labelPixels)));
    const float scale = font.scaleFor(static_cast<float>(px));
    float width = 0.0f;
    for (char c : box.label) width += font.advance(font.glyphIndex(labelCode(c))) * scale;
    // Centres the span from descent to ascent. With a centre of 100, a scaled ascent of 18 and a
    // descent of -6, the baseline is 94 and the text runs from 88 to 112.
    const float baseline =
        std::round(box.rect.center().y - (font.ascent() + font.descent()) * 0.5f * scale);
    float pen = std::round(box.rect.center().x - width * 0.5f);
    for (char c : box.label) {
        const int32_t g = font.glyphIndex(labelCode(c));
        const AtlasGlyph glyph = font.glyph(g, px);
        // A glyph without pixels, such as a space, adds no quad but still moves the pen below.
        if (glyph.width > 0 && glyph.placed) {
            const ImageData& atlas = font.atlas();
            const float w = static_cast<float>(atlas.width);
            const float h = static_cast<float>(atlas.height);
            // Only the drawn position is rounded; the pen keeps its fraction, so rounding errors
            // don't add up along the line.
            const float left = std::round(pen) + static_cast<float>(glyph.offsetX);
            const float top = baseline - static_cast<float>(glyph.offsetY);
            out.push_back({index,
                           {{left, top - static_cast<float>(glyph.height)},
                            {left + static_cast<float>(glyph.width), top}},
                           {static_cast<float>(glyph.x) / w, static_cast<float>(glyph.y) / h},
                           {static_cast<float>(glyph.x + glyph.width) / w,
                            static_cast<float>(glyph.y + glyph.height) / h}});
        }
        pen += font.advance(g) * scale;
    }
}

}  // namespace

// A known name is replaced in place and keeps its turn in the painting order; a new one goes last,
// on top of the others.
void UiSystem::setScreenLayer(std::string_view name, ScreenLayer layer) {
    for (ShownLayer& shown : screenLayers_) {
        if (shown.name == name) {
            shown.layer = std::move(layer);
            shown.laidOutEpoch = UINT32_MAX;
            return;
        }
    }
    screenLayers_.push_back({std::string(name), std::move(layer), {}, UINT32_MAX});
}

void UiSystem::clearScreenLayer(std::string_view name) {
    std::erase_if(screenLayers_, [&](const ShownLayer& shown) { return shown.name == name; });
}

// The pointer leads into the stored list, so don't hold it across a call that sets or clears a
// layer.
const ScreenLayer* UiSystem::screenLayer(std::string_view name) const {
    for (const ShownLayer& shown : screenLayers_) {
        if (shown.name == name) return &shown.layer;
    }
    return nullptr;
}

void UiSystem::layOutLabels(ShownLayer& shown, Font& font) {
    shown.labelQuads.clear();
    // Laying out may fill the atlas and start it over: then once more against the fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint32_t before = font.epoch();
        shown.labelQuads.clear();
        for (size_t i = 0; i < shown.layer.boxes.size(); ++i) {
            if (!shown.layer.boxes[i].label.empty())
                layOutLabel(font, shown.layer.boxes[i], i, shown.labelQuads);
        }
        // An unchanged epoch means that all quads of this pass refer to the same atlas contents.
        if (font.epoch() == before) break;
    }
    shown.laidOutEpoch = font.epoch();
}

void UiSystem::paintScreenLayers(UiPainter& painter) {
    if (screenLayers_.empty()) return;
    if (!screenFont_) screenFont_ = font(kDefaultFontFile);
    for (ShownLayer& shown : screenLayers_) {
        if (screenFont_ && shown.laidOutEpoch != screenFont_->epoch())
            layOutLabels(shown, *screenFont_);
        // layOutLabels adds quads in box order, so one cursor running forward finds each box's
        // glyphs without searching.
        size_t next = 0;
        for (size_t i = 0; i < shown.layer.boxes.size(); ++i) {
            const ScreenBox& box = shown.layer.boxes[i];
            // The clip left by the previous box's label would cut this fill, so it is lifted first
            // and then narrowed to this box for its own label.
            painter.setClip(UiPainter::kNoClip);
            painter.quad(nullptr, box.rect, {0.0f, 0.0f}, {1.0f, 1.0f}, box.fill);
            painter.setClip(box.rect.asVec4());
            for (; next < shown.labelQuads.size() && shown.labelQuads[next].box == i; ++next) {
                const ScreenLabelQuad& q = shown.labelQuads[next];
                painter.quad(&screenFont_->atlas(), q.rect, q.uvTopLeft, q.uvBottomRight,
                             box.labelColor);
            }
        }
    }
    painter.setClip(UiPainter::kNoClip);
}

}  // namespace rf
