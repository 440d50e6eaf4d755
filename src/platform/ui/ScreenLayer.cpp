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

// One line, centred in the box; what does not fit is cut at the box's edges.
void paintLabel(UiPainter& painter, Font& font, const ScreenBox& box) {
    const int32_t px = std::max(1, static_cast<int32_t>(std::lround(box.labelPixels)));
    const float scale = font.scaleFor(static_cast<float>(px));
    float width = 0.0f;
    for (char c : box.label) width += font.advance(font.glyphIndex(labelCode(c))) * scale;
    const float baseline =
        std::round(box.rect.center().y - (font.ascent() + font.descent()) * 0.5f * scale);
    float pen = std::round(box.rect.center().x - width * 0.5f);
    painter.setClip(box.rect.asVec4());
    const ImageData& atlas = font.atlas();
    for (char c : box.label) {
        const int32_t g = font.glyphIndex(labelCode(c));
        const AtlasGlyph glyph = font.glyph(g, px);
        if (glyph.width > 0 && glyph.placed) {
            const float w = static_cast<float>(atlas.width);
            const float h = static_cast<float>(atlas.height);
            const float left = std::round(pen) + static_cast<float>(glyph.offsetX);
            const float top = baseline - static_cast<float>(glyph.offsetY);
            painter.quad(&atlas,
                         {{left, top - static_cast<float>(glyph.height)},
                          {left + static_cast<float>(glyph.width), top}},
                         {static_cast<float>(glyph.x) / w, static_cast<float>(glyph.y) / h},
                         {static_cast<float>(glyph.x + glyph.width) / w,
                          static_cast<float>(glyph.y + glyph.height) / h},
                         box.labelColor);
        }
        pen += font.advance(g) * scale;
    }
    painter.setClip(UiPainter::kNoClip);
}

}  // namespace

void UiSystem::setScreenLayer(std::string_view name, ScreenLayer layer) {
    for (auto& [held, shown] : screenLayers_) {
        if (held == name) {
            shown = std::move(layer);
            return;
        }
    }
    screenLayers_.emplace_back(std::string(name), std::move(layer));
}

void UiSystem::clearScreenLayer(std::string_view name) {
    std::erase_if(screenLayers_, [&](const auto& entry) { return entry.first == name; });
}

const ScreenLayer* UiSystem::screenLayer(std::string_view name) const {
    for (const auto& [held, shown] : screenLayers_) {
        if (held == name) return &shown;
    }
    return nullptr;
}

void UiSystem::paintScreenLayers(UiPainter& painter) {
    if (screenLayers_.empty()) return;
    Font* labels = font(kDefaultFontFile);
    for (const auto& [name, layer] : screenLayers_) {
        for (const ScreenBox& box : layer.boxes) {
            painter.setClip(UiPainter::kNoClip);
            painter.quad(nullptr, box.rect, {0.0f, 0.0f}, {1.0f, 1.0f}, box.fill);
            if (labels && !box.label.empty()) paintLabel(painter, *labels, box);
        }
    }
}

}  // namespace rf
