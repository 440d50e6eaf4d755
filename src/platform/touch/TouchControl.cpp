/*
 * Shared machinery of the on-screen controls: it routes pointer events, follows the finger once
 * per frame and keeps widgets at their physical size. A press goes either to the layout, while
 * that is being edited, or to the subclass through press(). After that sync() drives follow() each
 * frame, and the late frame refits the sizes before present() moves the visuals. Sizes are always
 * computed from the remembered scene size, so repeated fitting does not accumulate.
 */
#include "platform/touch/TouchControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/touch/TouchLayout.h"
#include "platform/touch/TouchScreen.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace rf {

void TouchControl::describe(TypeBuilder<TouchControl>& t) {
    t.field("sizeMm", &TouchControl::sizeMm)
        .field("sizeMmIsMinimum", &TouchControl::sizeMmIsMinimum)
        .state("layoutScale", &TouchControl::layoutScale_);
}

void TouchControl::onFirstFrame() {
    start();
    resize();
}

void TouchControl::onLateFrame() {
    sync();
    resize();
    present();
}

bool TouchControl::acceptsPointer() const {
    // Editing comes before takesTouches(), so even a control that is switched off for play can be
    // grabbed and moved.
    if (editing()) return true;
    const UiSystem* u = world().findService<UiSystem>();
    return takesTouches() && (!u || u->groupsAllowInteraction(object()));
}

void TouchControl::onPointerDown(const PointerEvent& event) {
    if (editing()) {
        if (TouchLayout* layout = world().get(layout_)) layout->grab(*this, event);
        return;
    }
    // Brings the old state up to date before the new finger is taken. It also uses up this frame's
    // sync, so follow() first runs for the new finger on the next frame.
    sync();
    press(event);
}

void TouchControl::onPointerUp(const PointerEvent& event) {
    // Not conditional on editing: a finger that grabbed the control is let go even if editing
    // ended while it was down.
    if (TouchLayout* layout = world().get(layout_)) layout->letGoOf(event.pointerId);
    lift(event);
}

Widget* TouchControl::widget() const {
    return object().get<Widget>();
}

void TouchControl::setLayoutScale(float scale) {
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(scale) || scale <= 0.0f) {
        log().warning(world().componentPath(*this) + ": refused the layout scale " +
                      std::to_string(scale));
        return;
    }
    layoutScale_ = scale;
    resize();
}

bool TouchControl::editing() const {
    const TouchLayout* layout = world().get(layout_);
    return layout && layout->isActiveAndEnabled() && layout->editing;
}

void TouchControl::sync() {
    // Returns before the frame is marked, so a control enabled later in the same frame can still
    // sync.
    if (!isActiveAndEnabled()) return;
    const uint64_t frame = time().frameCount();
    if (syncedFrame_ == frame) return;
    // Marked before the work, so a sync() reached from within follow() or release() returns at
    // once.
    syncedFrame_ = frame;
    if (editing()) {
        release();
        return;
    }
    follow();
}

const Touch* TouchControl::touchOf(int32_t finger) const {
    const InputSystem* input = world().findService<InputSystem>();
    return input ? input->findTouch(finger) : nullptr;
}

bool TouchControl::isOver(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
}

float TouchControl::pixelsPerMillimetre() const {
    return world().service<TouchScreen>().pixelsPerMillimetre();
}

UiSystem* TouchControl::ui() const {
    return world().findService<UiSystem>();
}

Widget* TouchControl::widgetOf(ObjectRef ref) const {
    Object* o = world().get(ref);
    return o ? o->get<Widget>() : nullptr;
}

void TouchControl::resize() {
    self_.object = object().ref();
    fit(self_, sizeMm);
    fitParts();
}

void TouchControl::fit(TouchPart& part, Vec2 mm) {
    UiSystem* u = ui();
    Object* o = world().get(part.object);
    Widget* w = o ? o->get<Widget>() : nullptr;
    if (!u || !w) return;
    const float scale = u->scaleOf(*o);
    // Must happen before the first setSize below; captured later, an already scaled size would
    // pass for the scene's and be scaled again. The rect is in pixels, hence the division to
    // canvas units.
    if (!part.captured) {
        part.sceneSizeDelta = w->sizeDelta;
        UiRect rect;
        part.sceneSize = u->rectOf(*o, &rect) ? rect.size() / scale : w->sizeDelta;
        part.captured = true;
    }
    // Nothing to apply: the scene size is put back once, and after that sizeDelta is left alone.
    if (mm.x <= 0.0f && mm.y <= 0.0f && layoutScale_ == 1.0f) {
        if (part.fitted) w->sizeDelta = part.sceneSizeDelta;
        part.fitted = false;
        return;
    }
    const Object* parent = o->parent();
    UiRect parentRect;
    if (!parent || !u->rectOf(*parent, &parentRect)) return;
    // At 10 pixels per millimetre and a canvas scale of 2 this is 5 units, so 12 mm makes 60.
    // Against a scene side of 80, the minimum mode keeps 80 and the exact mode gives 60; a layout
    // scale of 1.5 then makes them 120 or 90.
    const float unitsPerMm = pixelsPerMillimetre() / scale;
    auto side = [&](float millimetres, float scene) {
        if (millimetres <= 0.0f) return scene;
        const float physical = millimetres * unitsPerMm;
        return sizeMmIsMinimum ? std::max(physical, scene) : physical;
    };
    const Vec2 size{side(mm.x, part.sceneSize.x), side(mm.y, part.sceneSize.y)};
    w->setSize(size * layoutScale_, parentRect, scale);
    part.fitted = true;
}

void TouchControl::centreAt(Widget& widget, Vec2 centre) const {
    const UiSystem* u = ui();
    UiRect rect;
    if (!u || !u->rectOf(widget.object(), &rect)) return;
    // The gap is in pixels and the position in canvas units: 30 pixels at scale 2 move the widget
    // by 15.
    widget.anchoredPosition += (centre - rect.center()) / u->scaleOf(widget.object());
}

}  // namespace rf
