#pragma once

#include "platform/ui/Image.h"

namespace rf {

// An Image that can turn: its picture (drawn pointing right, +x) is rotated `angle` degrees
// counter-clockwise about the rect's centre. Without a picture it draws a plain triangle
// pointing the same way, so an indicator needs no art to show where its target is. Fills do
// not apply.
class IndicatorArrow : public Image {
public:
    float angle = 0.0f;

    IndicatorArrow() { raycastTarget = false; }
    static void describe(TypeBuilder<IndicatorArrow>& t);

    void prepare(UiSystem& ui, const UiRect& rect, const UiPaintState& state) override;
    void paint(UiPainter& painter, const UiRect& rect, const UiPaintState& state) const override;

private:
    const ImageData* picture_ = nullptr;
};

}  // namespace rf
