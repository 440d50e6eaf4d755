#include "platform/indicators/IndicatorLayout.h"

#include <vector>

namespace rf {

namespace {

bool overlaps(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool inside(const UiRect& r, const UiRect& bounds) {
    return r.min.x >= bounds.min.x && r.max.x <= bounds.max.x && r.min.y >= bounds.min.y &&
           r.max.y <= bounds.max.y;
}

}  // namespace

void layOutMarkers(std::span<const MarkerBox> boxes, std::span<const UiRect> keepClear,
                   const UiRect& bounds, float gap, std::span<MarkerSpot> out) {
    // Placed boxes: at most as many as there are markers, a few dozen.
    thread_local std::vector<UiRect> placed;
    placed.clear();
    for (size_t i = 0; i < boxes.size() && i < out.size(); ++i) {
        const MarkerBox& box = boxes[i];
        const Vec2 step = box.alongSide ? Vec2{0.0f, box.rect.height() + gap}
                                        : Vec2{box.rect.width() + gap, 0.0f};
        auto free = [&](const UiRect& r) {
            if (!inside(r, bounds)) return false;
            for (const UiRect& p : placed) {
                if (overlaps(r, p)) return false;
            }
            for (const UiRect& k : keepClear) {
                if (overlaps(r, k)) return false;
            }
            return true;
        };
        MarkerSpot spot{{}, kFadedMarkerAlpha};
        // 0, +1, -1, +2, -2...: up (or right) first, where a stack reads naturally.
        for (int32_t k = 0; k <= 2 * kMaxMarkerSteps; ++k) {
            const float n = static_cast<float>((k + 1) / 2) * (k % 2 == 1 ? 1.0f : -1.0f);
            const Vec2 shift = step * n;
            if (free(box.rect.shifted(shift))) {
                spot = {shift, 1.0f};
                break;
            }
        }
        if (spot.alpha < 1.0f) {
            // Faded, a marker still reads over a control, but not over another marker: the
            // two labels would garble each other. The nearer one, placed first, keeps the place.
            for (const UiRect& p : placed) {
                if (overlaps(box.rect, p)) spot.alpha = 0.0f;
            }
        }
        out[i] = spot;
        if (spot.alpha > 0.0f) placed.push_back(box.rect.shifted(spot.shift));
    }
}

}  // namespace rf
