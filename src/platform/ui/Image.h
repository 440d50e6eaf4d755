#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/image/ImageData.h"
#include "platform/ui/Widget.h"

namespace rf {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A picture (or, without a sprite, a plain colour) in its widget's rect, tinted by `color`.
// `sprite` is a PNG or JPEG under <assets>/ui; one that fails shows the placeholder checker.
// Fills show only part of the picture, `fill` of it (0..1, clamped at every layout):
// Horizontal from the left (fillOrigin 0) or right (1), Vertical from the bottom (0) or top
// (1), Radial360 sweeping from the bottom (0), right (1), top (2) or left (3) edge.
//
// A `slice` (left, bottom, right, top, in picture pixels) draws the picture in nine parts: the
// corners keep their size (a picture pixel is a canvas unit), the edges stretch along and the
// middle both ways, so one small rounded picture makes buttons and panels of any size. A rect
// smaller than the corners shrinks them evenly. A sliced picture fills Horizontal as a bar
// that grows, corners and all; the other fills ignore the slice.
class Image : public Widget {
public:
    std::string sprite;
    Color color;
    Vec4 slice;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    int32_t fillOrigin = 0;
    bool fillClockwise = true;
    float fill = 1.0f;
    // With preserveAspect, the part of the rect the picture leaves is painted this colour
    // (alpha 0 leaves it clear): a round scope stays round on any screen, black around it.
    Color letterbox{0, 0, 0, 0};

    Image() { raycastTarget = true; }
    static void describe(TypeBuilder<Image>& t);

    // Shows a picture made at run time (a download) instead of `sprite`, as a sprite of the
    // whole picture with that pivot (0..1 of its size, from the bottom left) and pixels per
    // unit; null goes back to `sprite`. The image shares the picture.
    void showPicture(std::shared_ptr<const ImageData> picture, Vec2 origin,
                     float unitPixels);
    const std::shared_ptr<const ImageData>& shownPicture() const { return shown_; }
    Vec2 spritePivot() const { return pivot_; }
    float spritePixelsPerUnit() const { return pixelsPerUnit_; }

    // Makes the rect the picture's size in pixels (canvas units). False without a picture.
    bool setNativeSize();
    // The picture in use (null for a plain colour); loads it when the sprite changed.
    const ImageData* picture(UiSystem& ui);
    // Buttons and toggles tint their image through this, leaving `color` to the author.
    void setTransitionTint(Color tint) { tint_ = tint; }
    Color transitionTint() const { return tint_; }

    bool draws() const override { return true; }
    void prepare(UiSystem& ui, const UiRect& rect, const UiPaintState& state) override;
    void paint(UiPainter& painter, const UiRect& rect, const UiPaintState& state) const override;

private:
    UiRect drawRect(const UiRect& rect) const;
    void paintRadial(UiPainter& painter, const UiRect& rect, Color c) const;
    bool sliced() const;
    void paintSliced(UiPainter& painter, const UiRect& rect, float scale, Color c) const;

    void paintLetterbox(UiPainter& painter, const UiRect& rect, const UiPaintState& state) const;

    const ImageData* image_ = nullptr;
    std::shared_ptr<const ImageData> shown_;
    std::string shownName_;
    Vec2 pivot_;
    float pixelsPerUnit_ = 100.0f;
    std::string loadedSprite_;
    bool loaded_ = false;
    Color tint_;
};

}  // namespace rf
