#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Widget.h"

namespace rf {

// A plain box over the game, in screen pixels from the bottom left: a fill and a one-line
// label centred in it.
struct ScreenBox {
    UiRect rect;
    Color fill{0.0f, 0.0f, 0.0f, 1.0f};
    std::string label;
    float labelPixels = 24.0f;
    Color labelColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// One glyph of a box's label, laid out: where it goes and where it is in the font's atlas.
struct ScreenLabelQuad {
    size_t box = 0;
    UiRect rect;
    Vec2 uvTopLeft;
    Vec2 uvBottomRight;
};

// What a platform service shows over every canvas (an ad's card, a banner strip), drawn by the
// UI after the canvases, boxes in order.
struct ScreenLayer {
    std::vector<ScreenBox> boxes;
};

}  // namespace rf
