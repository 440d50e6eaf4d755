#pragma once

#include "platform/core/Math.h"

namespace rf {

// Where one indicator goes on the screen this frame.
struct Placement {
    bool onScreen = false;  // in front of the camera and inside its view
    Vec2 screenPoint;       // pixels from the bottom left of the view
    // The way the edge arrow points, degrees counter-clockwise from +x (0 right, 90 up);
    // meaningless on screen, where no arrow is drawn.
    float arrowAngleDegrees = 0.0f;
    // Whether anything is drawn for the target this frame (false while it is inactive, beyond
    // its style's range, on the side its style hides, or with no camera to see it through).
    bool visible = false;
};

// Places an indicator for a point the camera projects to `viewportPoint` (x, y 0..1 from the
// bottom left, z the depth, negative behind) in a view of `viewSize` pixels. A point in front
// and inside the view keeps its spot. Any other goes to the view's edge, inset by `margin`
// pixels, along the ray from the centre towards it; behind the camera the projection comes out
// mirrored, so it is flipped back first (behind and to the left stays on the left), and a point
// straight behind goes to the bottom edge.
Placement placeIndicator(Vec3 viewportPoint, Vec2 viewSize, float margin);

}  // namespace rf
