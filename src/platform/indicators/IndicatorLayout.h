#pragma once

#include <span>

#include "platform/core/Math.h"
#include "platform/ui/Widget.h"

namespace rf {

// One marker with its label as the layout sees it: the box both take on the screen (pixels).
struct MarkerBox {
    UiRect rect;
    bool alongSide = true;  // at a side edge or on screen: moves up and down; else left and right
};

// Where the layout puts a marker: moved by `shift` pixels, drawn at `alpha` of its colour.
struct MarkerSpot {
    Vec2 shift;
    float alpha = 1.0f;
};

inline constexpr int32_t kMaxMarkerSteps = 4;  // places tried each way before a marker fades
inline constexpr float kFadedMarkerAlpha = 0.3f;

// Keeps markers apart and off the controls: each box in turn (the first ones keep their place)
// takes the first place, stepping a box's height (or width) plus `gap` at a time each way, where
// it overlaps no box placed before it and no `keepClear` rect and stays inside `bounds`. A box
// with no such place stays where it is, faded; and hidden (alpha 0) where it would lie on a box
// placed before it.
void layOutMarkers(std::span<const MarkerBox> boxes, std::span<const UiRect> keepClear,
                   const UiRect& bounds, float gap, std::span<MarkerSpot> out);

}  // namespace rf
