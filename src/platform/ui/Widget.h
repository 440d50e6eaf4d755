#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rf {

class UiSystem;
class UiPainter;

// An axis-aligned rectangle in screen pixels (origin at the bottom left, y up).
struct UiRect {
    Vec2 min;
    Vec2 max;

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    Vec4 asVec4() const { return {min.x, min.y, width(), height()}; }
    UiRect shifted(Vec2 by) const { return {min + by, max + by}; }
    static UiRect intersect(const UiRect& a, const UiRect& b);
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// What the canvas and the panel groups above a widget make of it this frame.
struct UiPaintState {
    float scale = 1.0f;  // canvas units to screen pixels
    float alpha = 1.0f;  // panel groups' alpha, multiplied down
};

// The rectangle of a UI object, placed inside its parent's (or the canvas's) rectangle the
// way a standard game engine's rect transform is: anchors are fractions of the parent rect,
// the pivot a fraction of this rect, and the position and size delta are in canvas units.
// Drawable widgets (Image, Text) derive from it; a plain Widget just holds a rectangle for
// its children (and, with raycastTarget, an invisible touch area).
class Widget : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};
    bool raycastTarget = false;  // takes touches (and blocks what lies behind it)

    static void describe(TypeBuilder<Widget>& t);

    // This widget's rect inside `parent` (screen pixels) on a canvas of `scale`.
    UiRect computeRect(const UiRect& parent, float scale) const;
    // The rect the latest layout gave it (zero before the first one).
    UiRect screenRect() const {
        return {{screenRect_.x, screenRect_.y},
                {screenRect_.x + screenRect_.z, screenRect_.y + screenRect_.w}};
    }
    void setScreenRect(const UiRect& rect) { screenRect_ = rect.asVec4(); }
    // Sets sizeDelta so the rect is `size` canvas units big, whatever the anchors.
    void setSize(Vec2 size, const UiRect& parent, float scale);

    // Drawing, called by the UI system on live widgets in hierarchy order: prepare loads what
    // the widget needs (pictures, glyphs) before any widget paints; paint adds its geometry.
    virtual bool draws() const { return false; }
    virtual void prepare(UiSystem& ui, const UiRect& rect, const UiPaintState& state) {
        (void)ui, (void)rect, (void)state;
    }
    virtual void paint(UiPainter& painter, const UiRect& rect, const UiPaintState& state) const {
        (void)painter, (void)rect, (void)state;
    }

private:
    Vec4 screenRect_;  // x, y, width, height in screen pixels
};

}  // namespace rf
