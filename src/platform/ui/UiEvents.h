#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace rf {

// One pointer (a finger, or the mouse acting as one) as the event system saw it.
struct PointerEvent {
    int32_t pointerId = 0;
    Vec2 position;       // screen pixels, origin at the bottom left, y up
    Vec2 delta;          // since this pointer's previous event
    Vec2 pressPosition;  // where it went down
};

// Components that take taps implement this. The event system gives a press to the first
// live component with it on the touched widget or above it; one that does not accept the
// pointer (not interactable) swallows the press without reacting.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool acceptsPointer() const { return true; }
    virtual void onPointerDown(const PointerEvent& event) { (void)event; }
    virtual void onPointerUp(const PointerEvent& event) { (void)event; }
    // Down and up on the same handler, with no drag in between.
    virtual void onPointerClick(const PointerEvent& event) { (void)event; }
};

// Components that follow a dragged pointer (scroll views, sliders) implement this. A drag
// begins once the pointer has moved past the drag threshold from where it went down; a press
// on another handler is then released without a click.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual bool acceptsDrag() const { return true; }
    virtual void onBeginDrag(const PointerEvent& event) { (void)event; }
    virtual void onDrag(const PointerEvent& event) { (void)event; }
    virtual void onEndDrag(const PointerEvent& event) { (void)event; }
};

}  // namespace rf
