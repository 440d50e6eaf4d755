/*
 * Turns a camera's settings and its object's pose into view and projection matrices, and converts
 * points between world and viewport. The camera is on the renderer's list only while enabled.
 * aspect() gives the ratio that the projection and both point conversions take, and their results
 * match one another only when they are given the same one.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/RenderMath.h"
#include "platform/render/Renderer.h"

namespace rf {

void Camera::onEnable() {
    world().service<Renderer>().add(*this);
}

void Camera::onDisable() {
    if (auto* r = world().findService<Renderer>()) r->remove(*this);
}

float Camera::aspect(int32_t screenWidth, int32_t screenHeight) const {
    const float w = static_cast<float>(screenWidth) * std::max(viewport.z, 0.0f);
    const float h = static_cast<float>(screenHeight) * std::max(viewport.w, 0.0f);
    // An empty screen or viewport gives 1 instead of a division by zero. On a 1920 by 1080 screen
    // a viewport of half the width gives 960 / 1080, about 0.89.
    return h > 0.0f && w > 0.0f ? w / h : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Object& o = object();
    return rf::viewMatrix(o.position(), o.rotation());
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
    // The near plane must stay above zero and the far plane beyond it, since a perspective
    // projection divides by their difference.
    const float nearPlane = std::max(nearClip, 1e-4f);
    const float farPlane = std::max(farClip, nearPlane + 1e-3f);
    return perspective(fieldOfView, aspectRatio, nearPlane, farPlane);
}

void Camera::viewportPointToRay(Vec2 point, float aspectRatio, Vec3* origin,
                                Vec3* direction) const {
    const Object& o = object();
    const float tanHalf = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
    // The centre (0.5, 0.5) gives (0, 0, 1), straight ahead. With a 90 degree field of view and an
    // aspect of 2, the corner (1, 1) gives (2, 1, 1).
    const Vec3 local{(point.x * 2.0f - 1.0f) * tanHalf * aspectRatio,
                     (point.y * 2.0f - 1.0f) * tanHalf, 1.0f};
    *origin = o.position();
    *direction = normalize(o.rotation() * local);
}

Vec3 Camera::worldToViewportPoint(Vec3 world, float aspectRatio) const {
    const Vec3 v = viewMatrix().transformPoint(world);
    const float tanHalf = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
    // A point in the camera's own plane has no projection, so it reads as the centre.
    if (std::fabs(v.z) < 1e-6f) return {0.5f, 0.5f, v.z};
    return {(v.x / (v.z * tanHalf * aspectRatio)) * 0.5f + 0.5f,
            (v.y / (v.z * tanHalf)) * 0.5f + 0.5f, v.z};
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("viewport", &Camera::viewport)
        .field("depth", &Camera::depth)
        .field("clearColor", &Camera::clearColor)
        .field("skyTop", &Camera::skyTop)
        .field("skyHorizon", &Camera::skyHorizon)
        .field("useSky", &Camera::useSky)
        .field("sunSize", &Camera::sunSize, FieldLimits::range(0.0, 20.0))
        .field("cloudCover", &Camera::cloudCover, FieldLimits::range(0.0, 1.0))
        .field("cloudColor", &Camera::cloudColor)
        .field("cloudSpeed", &Camera::cloudSpeed, FieldLimits::range(-1.0, 1.0))
        .field("overlay", &Camera::overlay)
        .field("cullingMask", &Camera::cullingMask);
}

}  // namespace rf
