#include "platform/indicators/IndicatorGeometry.h"

#include <algorithm>
#include <cmath>

namespace rf {
namespace {

constexpr float kTinyDirection = 1e-6f;

bool insideView(Vec3 p) {
    return p.z > 0.0f && p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f;
}

// Distance along `direction` from the centre to the border of a rect of these half extents.
float rayToBorder(Vec2 direction, Vec2 half) {
    float t = 1e30f;
    if (std::fabs(direction.x) > kTinyDirection) t = std::min(t, half.x / std::fabs(direction.x));
    if (std::fabs(direction.y) > kTinyDirection) t = std::min(t, half.y / std::fabs(direction.y));
    return t;
}

}  // namespace

Placement placeIndicator(Vec3 viewportPoint, Vec2 viewSize, float margin) {
    Placement out;
    out.visible = true;
    if (insideView(viewportPoint)) {
        out.onScreen = true;
        out.screenPoint = {viewportPoint.x * viewSize.x, viewportPoint.y * viewSize.y};
        return out;
    }
    const Vec2 centre = viewSize * 0.5f;
    Vec2 direction{(viewportPoint.x - 0.5f) * viewSize.x, (viewportPoint.y - 0.5f) * viewSize.y};
    if (viewportPoint.z <= 0.0f) direction = -direction;
    if (lengthSquared(direction) < kTinyDirection * kTinyDirection) direction = {0.0f, -1.0f};
    direction = normalize(direction);

    const Vec2 half{std::max(centre.x - margin, 0.0f), std::max(centre.y - margin, 0.0f)};
    out.screenPoint = centre + direction * rayToBorder(direction, half);
    // Rounding may leave the point a hair outside the inset rect at a corner.
    out.screenPoint.x = std::clamp(out.screenPoint.x, centre.x - half.x, centre.x + half.x);
    out.screenPoint.y = std::clamp(out.screenPoint.y, centre.y - half.y, centre.y + half.y);
    out.arrowAngleDegrees = std::atan2(direction.y, direction.x) * kRadToDeg;
    return out;
}

}  // namespace rf
