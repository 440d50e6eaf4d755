#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

// A view into the world from its object's pose (looking down the object's +Z). Every enabled
// camera draws, lowest `depth` first, into its `viewport` (x, y, width, height as fractions of
// the screen from the bottom left). It clears to its sky, or to `clearColor` without the sky;
// an overlay camera keeps what is there and clears depth only (a weapon view).
//
// The sky is a gradient from `skyHorizon` up to `skyTop`, with the sun's disc (`sunSize`
// degrees across, where the scene's sun light points from) and a layer of clouds drifting over
// it (`cloudCover` 0 clear to 1 overcast, `cloudSpeed` in layer repeats a second). With fog on,
// the sky meets the ground in the fog's colour, so the far ground fades into it seamlessly.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees; zoom by changing it at run time
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    Vec4 viewport{0, 0, 1, 1};
    float depth = 0.0f;
    Color clearColor{0.19f, 0.24f, 0.32f, 1};
    Color skyTop{0.30f, 0.52f, 0.86f, 1};
    Color skyHorizon{0.86f, 0.88f, 0.86f, 1};
    bool useSky = true;
    float sunSize = 2.2f;  // degrees across; 0 hides the disc
    float cloudCover = 0.0f;
    Color cloudColor{1, 1, 1, 1};
    float cloudSpeed = 0.004f;
    bool overlay = false;
    int32_t cullingMask = -1;  // bit per object layer

    void onEnable();
    void onDisable();
    static void describe(TypeBuilder<Camera>& t);

    // Width over height of the viewport on a screen of this size.
    float aspect(int32_t screenWidth, int32_t screenHeight) const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    bool seesLayer(int32_t layer) const {
        return layer >= 0 && layer < 32 && (static_cast<uint32_t>(cullingMask) >> layer) & 1u;
    }
    // Viewport point (0..1 from the bottom left) to a ray from the camera's position.
    void viewportPointToRay(Vec2 point, float aspect, Vec3* origin, Vec3* direction) const;
    // World point to viewport coordinates (x, y 0..1 from the bottom left; z the distance
    // in front of the camera, negative behind it).
    Vec3 worldToViewportPoint(Vec3 world, float aspect) const;
};

}  // namespace rf
