/*
 * Moves a content widget inside a view by writing its anchoredPosition. Rects and pointer
 * positions are in pixels while anchoredPosition and velocity are in canvas units, so each
 * displacement is divided by the frame's scale before it is stored. Drag events place the content
 * directly; onLateFrame then takes up a position written from outside, lets the content settle if
 * no drag is on, measures the speed if one is, and publishes the normalized position. Since a
 * Frame is a snapshot, it has to be read again after the content moves.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace rf {
namespace {

constexpr float kStopSpeed = 1.0f;      // canvas units per second
constexpr float kSnapDistance = 0.01f;  // canvas units

// Gives the signed move that brings the content back to its bounds, 0 if it is already there. For
// a view of 0..100 and content at 20..220 it is -20.
float axisOffset(float viewMin, float viewMax, float contentMin, float contentMax, bool pinHigh) {
    // Content smaller than the view sits at its start: the left, or the top.
    if (contentMax - contentMin <= viewMax - viewMin)
        return pinHigh ? viewMax - contentMax : viewMin - contentMin;
    if (contentMin > viewMin) return viewMin - contentMin;
    if (contentMax < viewMax) return viewMax - contentMax;
    return 0.0f;
}

// Dragging past the edge moves the content less and less the further it goes.
float rubberBand(float overshoot, float viewSize) {
    // The result grows with the overshoot but stays below viewSize: in a view of 400, an overshoot
    // of 200 gives about 86.
    if (viewSize <= 0.0f) return 0.0f;
    const float sign = overshoot < 0.0f ? -1.0f : 1.0f;
    return (1.0f - 1.0f / (std::fabs(overshoot) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// A view at 0..100 over content at -50..250 has 200 of room and gives 0.25. The result is not
// clamped, so content pulled past its edge reads below 0 or above 1; content with no room reads 0.
float normalizedAxis(float viewMin, float viewSize, float contentMin, float contentSize) {
    const float room = contentSize - viewSize;
    return room > 0.0f ? (viewMin - contentMin) / room : 0.0f;
}

}  // namespace

void ScrollView::describe(TypeBuilder<ScrollView>& t) {
    t.field("content", &ScrollView::content)
        .field("horizontal", &ScrollView::horizontal)
        .field("vertical", &ScrollView::vertical)
        .field("movementType", &ScrollView::movementType)
        .field("elasticity", &ScrollView::elasticity)
        .field("inertia", &ScrollView::inertia)
        .field("decelerationRate", &ScrollView::decelerationRate)
        .state("normalizedPosition", &ScrollView::normalizedPosition_)
        .state("velocity", &ScrollView::velocity_)
        .op("setNormalizedPosition", &ScrollView::setNormalizedPosition);
}

// Callers may use `out` only on true, which also guarantees a content widget and a scale above
// zero to divide by.
bool ScrollView::frame(Frame* out) const {
    UiSystem* ui = world().findService<UiSystem>();
    Object* c = world().get(content);
    if (!ui || !c) return false;
    out->widget = c->get<Widget>();
    out->scale = ui->scaleOf(object());
    return out->widget && out->scale > 0.0f && ui->rectOf(object(), &out->view) &&
           ui->rectOf(*c, &out->content);
}

Vec2 ScrollView::boundsOffset(const UiRect& view, const UiRect& c) const {
    if (movementType == ScrollMovement::Unrestricted) return {};
    return mask({axisOffset(view.min.x, view.max.x, c.min.x, c.max.x, false),
                 axisOffset(view.min.y, view.max.y, c.min.y, c.max.y, true)});
}

// With dragging_ cleared, onDrag and onEndDrag do nothing until another drag begins.
void ScrollView::onDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollView::onLateFrame() {
    Frame f;
    if (!frame(&f)) return;
    if (normalizedPosition_ != published_) {
        // A script wrote the position.
        setNormalizedPosition(normalizedPosition_);
        // The call above moved the content, so the rects read earlier no longer hold.
        if (!frame(&f)) return;
    }
    const float dt = time().unscaledDeltaTime();
    if (!dragging_) settle(f, dt);
    const Vec2 position = f.widget->anchoredPosition;
    // Blends towards the latest speed to even out jitter: at a dt of 0.02 the weight is 0.2, so a
    // still content dragged at 500 units per second reads 100 after one frame. A dt of 0 is
    // skipped because it would divide by zero.
    if (dragging_ && dt > 0.0f) {
        const Vec2 speed = (position - previousContent_) / dt;
        velocity_ = lerp(velocity_, speed, std::min(1.0f, dt * 10.0f));
    }
    previousContent_ = position;
    // Settling may have moved the content, and publish needs its rect as it is now.
    frame(&f);
    publish(f);
}

void ScrollView::settle(Frame& f, float dt) {
    Vec2 position = f.widget->anchoredPosition;
    const Vec2 offset = boundsOffset(f.view, f.content) / f.scale;
    float* pos[2] = {&position.x, &position.y};
    float* vel[2] = {&velocity_.x, &velocity_.y};
    const float off[2] = {offset.x, offset.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (movementType == ScrollMovement::Elastic && off[axis] != 0.0f) {
            // Springs back exponentially; the last hair is snapped so it comes to rest.
            const float k = 1.0f - std::exp(-dt / std::max(elasticity, 1e-3f));
            // With elasticity and dt both 0.1, k is about 0.63, so an offset of 50 shrinks to
            // about 18 in this frame.
            const float step =
                std::fabs(off[axis] * (1.0f - k)) < kSnapDistance ? off[axis] : off[axis] * k;
            *pos[axis] += step;
            *vel[axis] = 0.0f;
        } else if (inertia) {
            *vel[axis] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
            // Raising the rate to the power dt makes the slowing independent of frame rate: at
            // 0.135, a speed of 1000 is 135 after one second. Such decay never quite reaches zero,
            // hence the cut-off.
            if (std::fabs(*vel[axis]) < kStopSpeed) *vel[axis] = 0.0f;
            *pos[axis] += *vel[axis] * dt;
        } else {
            *vel[axis] = 0.0f;
        }
    }
    velocity_ = mask(velocity_);
    if (movementType == ScrollMovement::Clamped) {
        // f.content was measured before this frame's step, so it is shifted by that step, in
        // pixels, before the bounds are checked.
        const Vec2 moved = (position - f.widget->anchoredPosition) * f.scale;
        const Vec2 fix = boundsOffset(f.view, f.content.shifted(moved)) / f.scale;
        position += fix;
        // An axis stopped by the edge loses its speed, or inertia would keep pushing against it.
        if (fix.x != 0.0f) velocity_.x = 0.0f;
        if (fix.y != 0.0f) velocity_.y = 0.0f;
    }
    f.widget->anchoredPosition = position;
}

void ScrollView::publish(const Frame& f) {
    normalizedPosition_ = {
        normalizedAxis(f.view.min.x, f.view.width(), f.content.min.x, f.content.width()),
        normalizedAxis(f.view.min.y, f.view.height(), f.content.min.y, f.content.height())};
    // Remembering the value written here lets onLateFrame tell an outside write from its own
    // result.
    published_ = normalizedPosition_;
}

void ScrollView::setNormalizedPosition(Vec2 position) {
    Frame f;
    if (!frame(&f)) return;
    Vec2 shift;
    const float roomX = f.content.width() - f.view.width();
    const float roomY = f.content.height() - f.view.height();
    // Solves normalizedAxis for the content's edge. With the view at 0..100, content 300 wide
    // starting at -50 and position 0.5, the shift is -50, which puts the content at -100. An axis
    // without room stays put.
    if (roomX > 0.0f) shift.x = f.view.min.x - position.x * roomX - f.content.min.x;
    if (roomY > 0.0f) shift.y = f.view.min.y - position.y * roomY - f.content.min.y;
    f.widget->anchoredPosition += shift / f.scale;
    velocity_ = {};
    // Without this, a jump made during a drag would be measured as finger speed in the next late
    // frame.
    previousContent_ = f.widget->anchoredPosition;
    if (frame(&f)) publish(f);
}

void ScrollView::stopMovement() {
    velocity_ = {};
}

void ScrollView::onBeginDrag(const PointerEvent& event) {
    Frame f;
    if (!isActiveAndEnabled() || !frame(&f)) return;
    dragging_ = true;
    velocity_ = {};
    // From where the finger went down, so the content stays under it.
    dragStartPointer_ = event.pressPosition;
    dragStartContent_ = f.widget->anchoredPosition;
    previousContent_ = dragStartContent_;
    dragListeners_.call(ScrollDragPhase::Begin, event);
}

void ScrollView::onDrag(const PointerEvent& event) {
    Frame f;
    if (!dragging_ || !frame(&f)) return;
    // Measured from the start of the drag rather than from the last event, so the damping below
    // applies to the finger's whole travel and does not compound.
    Vec2 wanted = dragStartContent_ + mask(event.position - dragStartPointer_) / f.scale;
    const Vec2 moved = (wanted - f.widget->anchoredPosition) * f.scale;
    const Vec2 offset = boundsOffset(f.view, f.content.shifted(moved)) / f.scale;
    if (movementType == ScrollMovement::Clamped) {
        wanted += offset;
    } else if (movementType == ScrollMovement::Elastic) {
        const Vec2 view = f.view.size() / f.scale;
        // Adding offset returns the content to the edge, and the band then lets it out part of the
        // way. At 200 past the edge of a view of 400, offset is -200 and the band about 86, so it
        // rests 86 past.
        if (offset.x != 0.0f) wanted.x += offset.x + rubberBand(-offset.x, view.x);
        if (offset.y != 0.0f) wanted.y += offset.y + rubberBand(-offset.y, view.y);
    }
    f.widget->anchoredPosition = wanted;
    dragListeners_.call(ScrollDragPhase::Drag, event);
}

// The velocity is kept, so settle carries the flick on from the next late frame.
void ScrollView::onEndDrag(const PointerEvent& event) {
    if (!dragging_) return;
    dragging_ = false;
    dragListeners_.call(ScrollDragPhase::End, event);
}

}  // namespace rf
