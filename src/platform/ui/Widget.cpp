/*
 * Does the rectangle arithmetic of the UI: overlaps, and the step from anchors, pivot and canvas
 * units to screen pixels and back.
 */
#include "platform/ui/Widget.h"

#include <algorithm>

namespace rf {

UiRect UiRect::intersect(const UiRect& a, const UiRect& b) {
    // Spans of 0 to 10 and 20 to 30 give min 20 and max 10 here; the max is then raised to 20.
    UiRect r{{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
             {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
    // An empty overlap keeps a zero size rather than a negative one.
    r.max.x = std::max(r.max.x, r.min.x);
    r.max.y = std::max(r.max.y, r.min.y);
    return r;
}

void Widget::describe(TypeBuilder<Widget>& t) {
    t.field("anchorMin", &Widget::anchorMin)
        .field("anchorMax", &Widget::anchorMax)
        .field("pivot", &Widget::pivot)
        .field("anchoredPosition", &Widget::anchoredPosition)
        .field("sizeDelta", &Widget::sizeDelta)
        .field("raycastTarget", &Widget::raycastTarget)
        .state("screenRect", &Widget::screenRect_);
}

UiRect Widget::computeRect(const UiRect& parent, float scale) const {
    const Vec2 parentSize = parent.size();
    const Vec2 cornerMin{parent.min.x + parentSize.x * anchorMin.x,
                         parent.min.y + parentSize.y * anchorMin.y};
    const Vec2 cornerMax{parent.min.x + parentSize.x * anchorMax.x,
                         parent.min.y + parentSize.y * anchorMax.y};
    // Anchors give a share of the parent, already in pixels; only sizeDelta needs scaling. With
    // default anchors, a parent 400 wide and scale 2, the width is 0 + 100 * 2 = 200, from 100 to
    // 300.
    const Vec2 size{cornerMax.x - cornerMin.x + sizeDelta.x * scale,
                    cornerMax.y - cornerMin.y + sizeDelta.y * scale};
    const Vec2 reference{lerp(cornerMin.x, cornerMax.x, pivot.x),
                         lerp(cornerMin.y, cornerMax.y, pivot.y)};
    const Vec2 pivotAt = reference + anchoredPosition * scale;
    const Vec2 min{pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y};
    return {min, min + size};
}

// Inverse of the size step in computeRect: for 60 units in a 200 pixel parent at scale 2, anchors
// 0 to 1, sizeDelta is 60 - 100 = -40.
void Widget::setSize(Vec2 size, const UiRect& parent, float scale) {
    // A scale of zero or less counts as 1, which avoids dividing by zero.
    const float s = scale > 0.0f ? scale : 1.0f;
    sizeDelta = {size.x - parent.width() / s * (anchorMax.x - anchorMin.x),
                 size.y - parent.height() / s * (anchorMax.y - anchorMin.y)};
}

}  // namespace rf
