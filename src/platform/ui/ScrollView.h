#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/UiListener.h"
#include "platform/ui/Widget.h"

namespace rf {

enum class ScrollMovement { Clamped, Elastic, Unrestricted };

// The steps of a drag of a scroll view, as its drag listeners hear them.
enum class ScrollDragPhase { Begin, Drag, End };

// Drags `content` (a widget below this one) around inside this widget's rect, which also
// clips what is drawn and touched below it. Clamped keeps the content covering the view,
// Elastic lets it stretch past and springs back (over about `elasticity` seconds), and
// Unrestricted lets it go anywhere. With inertia a flick keeps going, slowing by
// decelerationRate (the share of speed kept after a second). normalizedPosition runs 0..1
// from the left and from the bottom; writing it moves the content.
//
// Components that page or snap the content listen to its drags (addDragListener): each
// listener hears a drag's begin, every move and its end, after the view has moved the content
// for it, so it reads where the finger left the content.
class ScrollView : public Component, public DragHandler {
public:
    ObjectRef content;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;

    static void describe(TypeBuilder<ScrollView>& t);

    void onLateFrame();
    void onDisable();

    Vec2 normalizedPosition() const { return normalizedPosition_; }
    void setNormalizedPosition(Vec2 position);
    Vec2 velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }
    // Stops the content where it is: no more inertia from the last flick.
    void stopMovement();

    using DragListener = std::function<void(ScrollDragPhase, const PointerEvent&)>;
    int32_t addDragListener(DragListener listener) {
        return dragListeners_.add(std::move(listener));
    }
    bool removeDragListener(int32_t id) { return dragListeners_.remove(id); }

    void onBeginDrag(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onEndDrag(const PointerEvent& event) override;

private:
    struct Frame {
        Widget* widget = nullptr;  // the content's
        UiRect view;
        UiRect content;
        float scale = 1.0f;
    };

    bool frame(Frame* out) const;
    // How far (in pixels) the content must move to sit within bounds.
    Vec2 boundsOffset(const UiRect& view, const UiRect& content) const;
    Vec2 mask(Vec2 v) const { return {horizontal ? v.x : 0.0f, vertical ? v.y : 0.0f}; }
    void settle(Frame& f, float dt);
    void publish(const Frame& f);

    Vec2 normalizedPosition_;
    Vec2 published_;
    Vec2 velocity_;  // canvas units per second
    bool dragging_ = false;
    Vec2 dragStartPointer_;
    Vec2 dragStartContent_;
    Vec2 previousContent_;
    ListenerList<ScrollDragPhase, const PointerEvent&> dragListeners_;
};

}  // namespace rf
