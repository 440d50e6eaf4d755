// How markers keep apart and off the controls.
#include <gtest/gtest.h>

#include <vector>

#include "platform/indicators/IndicatorLayout.h"

namespace rf {
namespace {

// Runs layOutMarkers over a table of marker boxes and areas to keep clear, then compares each
// marker's shift and alpha with the expected spot. Boxes are given by their lower corner, 40 by 20
// unless stated, on a 400 by 200 screen where y grows upwards.
UiRect box(float x, float y, float w = 40, float h = 20) {
    return {{x, y}, {x + w, y + h}};
}

TEST(MarkerLayout, TheFirstKeepsItsPlaceTheOthersStackOrFade) {
    struct Case {
        const char* name;
        std::vector<MarkerBox> boxes;
        std::vector<UiRect> keepClear;
        std::vector<MarkerSpot> expected;
    };
    const UiRect screen = box(0, 0, 400, 200);
    // With a gap of 4, a step up or down is 20 + 4 = 24 and a step sideways is 40 + 4 = 44. At y =
    // 170 a step up would end at 170 + 24 + 20 = 214, past the screen's 200, so that case goes
    // sideways.
    const std::vector<Case> cases = {
        {"apart stay put", {{box(10, 10)}, {box(100, 10)}}, {}, {{{0, 0}, 1}, {{0, 0}, 1}}},
        {"on top of each other: the second goes up a box and a gap",
         {{box(10, 10)}, {box(15, 12)}},
         {},
         {{{0, 0}, 1}, {{0, 24}, 1}}},
        {"three in one place stack up, then down",
         {{box(10, 50)}, {box(10, 50)}, {box(10, 50)}},
         {},
         {{{0, 0}, 1}, {{0, 24}, 1}, {{0, -24}, 1}}},
        {"along the top edge they line up sideways",
         {{box(100, 170), false}, {box(100, 170), false}},
         {},
         {{{0, 0}, 1}, {{44, 0}, 1}}},
        {"over a button it steps off it", {{box(10, 10)}}, {box(0, 0, 60, 30)}, {{{0, 24}, 1}}},
        {"nowhere to go: it stays and fades",
         {{box(10, 10)}},
         {box(0, 0, 60, 200)},
         {{{0, 0}, kFadedMarkerAlpha}}},
        {"nowhere to go and on another marker: hidden",
         {{box(100, 10)}, {box(100, 10)}, {box(220, 10)}},
         {box(0, 0, 400, 9), box(0, 31, 400, 169)},
         {{{0, 0}, 1}, {{0, 0}, 0}, {{0, 0}, 1}}},
        {"faded ones do not pile up on each other either",
         {{box(10, 10)}, {box(12, 10)}},
         {box(0, 0, 60, 200)},
         {{{0, 0}, kFadedMarkerAlpha}, {{0, 0}, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<MarkerSpot> out(c.boxes.size());
        layOutMarkers(c.boxes, c.keepClear, screen, 4.0f, out);
        // Every case needs one expected spot per box, because expected is indexed by the size of
        // out.
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].shift, c.expected[i].shift) << c.name << " #" << i;
            EXPECT_EQ(out[i].alpha, c.expected[i].alpha) << c.name << " #" << i;
        }
    }
}

}  // namespace
}  // namespace rf
