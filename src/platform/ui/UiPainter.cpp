#include "platform/ui/UiPainter.h"

namespace rf {

OverlayBatch& UiPainter::batchFor(const ImageData* image) {
    if (list_.batches.empty() || list_.batches.back().image != image ||
        list_.batches.back().clip != clip_) {
        OverlayBatch b;
        b.image = image;
        b.firstIndex = static_cast<uint32_t>(list_.indices.size());
        b.clip = clip_;
        list_.batches.push_back(b);
    }
    return list_.batches.back();
}

void UiPainter::quad(const ImageData* image, const UiRect& rect, Vec2 uvTopLeft, Vec2 uvBottomRight,
                     Color color) {
    // Nothing to see (a touch area's clear rect, say): blending it over the screen costs a
    // software rasteriser as much as a picture.
    if (color.a <= 0.0f) return;
    OverlayBatch& batch = batchFor(image);
    const auto base = static_cast<uint32_t>(list_.vertices.size());
    list_.vertices.push_back({rect.min, {uvTopLeft.x, uvBottomRight.y}, color});
    list_.vertices.push_back({{rect.max.x, rect.min.y}, uvBottomRight, color});
    list_.vertices.push_back({rect.max, {uvBottomRight.x, uvTopLeft.y}, color});
    list_.vertices.push_back({{rect.min.x, rect.max.y}, uvTopLeft, color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + i);
    batch.indexCount += 6;
}

void UiPainter::fan(const ImageData* image, std::span<const Vec2> points, std::span<const Vec2> uvs,
                    Color color) {
    if (points.size() < 3 || uvs.size() != points.size() || color.a <= 0.0f) return;
    OverlayBatch& batch = batchFor(image);
    const auto base = static_cast<uint32_t>(list_.vertices.size());
    for (size_t i = 0; i < points.size(); ++i) list_.vertices.push_back({points[i], uvs[i], color});
    for (uint32_t i = 1; i + 1 < points.size(); ++i) {
        list_.indices.push_back(base);
        list_.indices.push_back(base + i);
        list_.indices.push_back(base + i + 1);
        batch.indexCount += 3;
    }
}

}  // namespace rf
