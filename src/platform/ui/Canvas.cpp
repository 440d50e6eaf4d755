/*
 * Works out how a screen maps to canvas units and which part of it the canvas covers. Enabling
 * joins the UI system's canvases and disabling leaves them. The scale and the rect depend only on
 * the fields and the screen size passed in.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace rf {

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("scaleMode", &Canvas::scaleMode)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder)
        .field("safeAreaInsets", &Canvas::safeAreaInsets);
}

void Canvas::onEnable() {
    world().service<UiSystem>().addCanvas(*this);
}

void Canvas::onDisable() {
    if (UiSystem* ui = world().findService<UiSystem>()) ui->removeCanvas(*this);
}

float Canvas::scaleFor(Vec2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // Also keeps zero and negative sizes away from the division and the logarithms below.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f)
        return 1.0f;
    // Mixing in log space keeps a 2x-wide and a 2x-tall screen symmetric around the reference.
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // At twice the reference width, the reference height and a match of 0.5, the logs are 1 and 0,
    // giving 2^0.5, about 1.41.
    return std::exp2(lerp(logWidth, logHeight, clamp01(matchWidthOrHeight)));
}

UiRect Canvas::rectFor(Vec2 screen) const {
    UiRect r{{safeAreaInsets.x, safeAreaInsets.y},
             {screen.x - safeAreaInsets.z, screen.y - safeAreaInsets.w}};
    // Insets wider than the screen collapse the rect to zero size instead of turning it inside
    // out.
    r.max.x = std::max(r.max.x, r.min.x);
    r.max.y = std::max(r.max.y, r.min.y);
    return r;
}

bool Canvas::isRoot() const {
    for (const Object* o = object().parent(); o; o = o->parent()) {
        if (o->get<Canvas>()) return false;
    }
    return true;
}

}  // namespace rf
