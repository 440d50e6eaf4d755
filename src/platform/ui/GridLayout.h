#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Widget.h"

namespace rf {

// Lays the active child widgets out in cells, left to right and top to bottom from the top
// left corner, inside `padding` (left, right, top, bottom). constraintCount fixes the number
// of columns; 0 fits as many as the width allows. With fitContentHeight the widget's own
// height grows to hold every row (for scroll view content). Sizes are in canvas units.
class GridLayout : public Component {
public:
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing;
    int32_t constraintCount = 0;
    Vec4 padding;
    bool fitContentHeight = false;

    static void describe(TypeBuilder<GridLayout>& t);

    // For a grid `width` canvas units wide.
    int32_t columnsFor(float width) const;
    float contentHeight(float width) const;
    // Called by the UI system's layout with this object's rect (pixels) and canvas scale.
    void arrange(const UiRect& rect, float scale) const;

private:
    int32_t childCount() const;
};

}  // namespace rf
