/*
 * Draws a picture or a plain triangle turned about the centre of its rect. prepare() looks the
 * picture up and keeps the pointer, and paint() then turns the corners and hands them to the
 * painter as a fan, so prepare() has to run first.
 */
#include "platform/indicators/IndicatorArrow.h"

#include <array>
#include <cmath>

#include "platform/ui/UiPainter.h"

namespace rf {
namespace {

// Counter-clockwise with y up: at 90 degrees (cosA 0, sinA 1) the point (1, 0) becomes (0, 1).
Vec2 rotated(Vec2 v, float cosA, float sinA) {
    return {v.x * cosA - v.y * sinA, v.x * sinA + v.y * cosA};
}

}  // namespace

void IndicatorArrow::describe(TypeBuilder<IndicatorArrow>& t) {
    t.base<Image>().field("angle", &IndicatorArrow::angle);
}

void IndicatorArrow::prepare(UiSystem& ui, const UiRect& rect, const UiPaintState& state) {
    Image::prepare(ui, rect, state);
    // paint() is const and gets no UiSystem, so the lookup has to happen here.
    picture_ = picture(ui);
}

void IndicatorArrow::paint(UiPainter& painter, const UiRect& rect,
                           const UiPaintState& state) const {
    const Color tint = transitionTint();
    // The inherited alpha in state fades only the alpha channel, while the transition tint scales
    // all four.
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * state.alpha};
    const Vec2 centre = rect.center();
    const Vec2 half = rect.size() * 0.5f;
    const float cosA = std::cos(angle * kDegToRad);
    const float sinA = std::sin(angle * kDegToRad);
    auto at = [&](Vec2 local) { return centre + rotated(local, cosA, sinA); };

    if (!picture_) {
        // Tip at the right-hand side, base across the left, before turning.
        const std::array<Vec2, 3> points = {at({half.x, 0.0f}), at({-half.x, half.y}),
                                            at({-half.x, -half.y})};
        const std::array<Vec2, 3> uvs = {Vec2{1.0f, 0.5f}, Vec2{0.0f, 0.0f}, Vec2{0.0f, 1.0f}};
        painter.fan(nullptr, points, uvs, c);
        return;
    }
    // Corners from the bottom left, counter-clockwise; v runs down the picture.
    const std::array<Vec2, 4> points = {at({-half.x, -half.y}), at({half.x, -half.y}),
                                        at({half.x, half.y}), at({-half.x, half.y})};
    const std::array<Vec2, 4> uvs = {Vec2{0.0f, 1.0f}, Vec2{1.0f, 1.0f}, Vec2{1.0f, 0.0f},
                                     Vec2{0.0f, 0.0f}};
    painter.fan(picture_, points, uvs, c);
}

}  // namespace rf
