#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Widget.h"

namespace rf {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The root of a screen-space UI: its object's rect is the screen (less the safe-area insets),
// and every widget below it is laid out, drawn and touched through it. Canvases draw in
// sortOrder (higher on top), ties in hierarchy order. A Canvas below another canvas is just
// part of that canvas's hierarchy.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1280.0f, 720.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;         // ConstantPixelSize: canvas units to pixels
    float matchWidthOrHeight = 0.0f;  // ScaleWithScreenSize: 0 follows the width, 1 the height
    int32_t sortOrder = 0;
    // Screen pixels kept clear at the left, bottom, right and top (notches, rounded corners).
    Vec4 safeAreaInsets;

    static void describe(TypeBuilder<Canvas>& t);

    void onEnable();
    void onDisable();

    // Canvas units to screen pixels on a screen of `screen` pixels.
    float scaleFor(Vec2 screen) const;
    UiRect rectFor(Vec2 screen) const;
    // Whether no canvas lies above this one, so it roots its own UI.
    bool isRoot() const;
};

}  // namespace rf
