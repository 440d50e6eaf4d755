/*
 * Places child widgets in a grid by writing their anchors, size and position. columnsFor() decides
 * the column count for both contentHeight() and arrange(), so the measured height matches the
 * placement. Children that are inactive or have no Widget take no cell.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"

namespace rf {

void GridLayout::describe(TypeBuilder<GridLayout>& t) {
    t.field("cellSize", &GridLayout::cellSize)
        .field("spacing", &GridLayout::spacing)
        .field("constraintCount", &GridLayout::constraintCount)
        .field("padding", &GridLayout::padding)
        .field("fitContentHeight", &GridLayout::fitContentHeight);
}

int32_t GridLayout::columnsFor(float width) const {
    if (constraintCount > 0) return constraintCount;
    const float inner = width - padding.x - padding.y;
    const float step = cellSize.x + spacing.x;
    if (step <= 0.0f) return 1;
    // The last column has no gap after it, hence the added spacing: width 320, cells of 100 and
    // spacing 10 give 330 / 110 = 3. The small term keeps an exact fit from losing a column to
    // rounding.
    return std::max(1, static_cast<int32_t>(std::floor((inner + spacing.x) / step + 1e-4f)));
}

int32_t GridLayout::childCount() const {
    int32_t n = 0;
    for (ObjectId id : object().childIds()) {
        const Object* child = world().get(id);
        // Must accept the same children as arrange(), or the height would not match the rows.
        if (child && child->activeSelf() && child->get<Widget>()) ++n;
    }
    return n;
}

float GridLayout::contentHeight(float width) const {
    const int32_t n = childCount();
    const int32_t columns = columnsFor(width);
    // Rounds up: 7 children in 3 columns need 3 rows, and none need 0.
    const int32_t rows = (n + columns - 1) / columns;
    const float cells = static_cast<float>(rows) * cellSize.y +
                        static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    return padding.z + padding.w + cells;
}

void GridLayout::arrange(const UiRect& rect, float scale) const {
    const float s = scale > 0.0f ? scale : 1.0f;
    // The rect is in pixels, while cells and padding are in canvas units.
    const int32_t columns = columnsFor(rect.width() / s);
    int32_t index = 0;
    for (ObjectId id : object().childIds()) {
        Object* child = world().get(id);
        if (!child || !child->activeSelf()) continue;
        Widget* w = child->get<Widget>();
        if (!w) continue;
        const int32_t column = index % columns;
        const int32_t row = index / columns;
        ++index;
        w->anchorMin = {0.0f, 1.0f};
        w->anchorMax = {0.0f, 1.0f};
        w->sizeDelta = cellSize;
        // Measured from the top left corner with y up, so rows go negative. With no padding, a
        // centred pivot puts the first 100 unit cell at (50, -50).
        w->anchoredPosition = {padding.x + static_cast<float>(column) * (cellSize.x + spacing.x) +
                                   w->pivot.x * cellSize.x,
                               -(padding.z + static_cast<float>(row) * (cellSize.y + spacing.y) +
                                 (1.0f - w->pivot.y) * cellSize.y)};
    }
}

}  // namespace rf
