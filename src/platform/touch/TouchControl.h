#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiEvents.h"

namespace rf {

class TouchLayout;
class UiSystem;
class Widget;
struct Touch;

// A widget a control sizes. Its scene size is remembered the first time it is fitted, so a
// physical size and the player's scale apply on top of it, and it comes back when neither
// does any more.
struct TouchPart {
    ObjectRef object;
    Vec2 sceneSizeDelta;
    Vec2 sceneSize;  // canvas units
    bool captured = false;
    bool fitted = false;
};

// What the on-screen controls share. A control is a component on a widget that takes
// touches; the UI system hands it the finger that lands on it, and from then on the control
// follows that finger by its id through the input system every frame, whatever other fingers
// do, until it lifts.
//
// Its size can be physical: `sizeMm` (per axis; 0 keeps the scene size) turns into canvas
// units through the screen's density and the canvas scale, so it is as big under the thumb on
// a phone as on a tablet. With `sizeMmIsMinimum` it is a floor instead: the control keeps its
// scene size, which grows with the canvas and so keeps the gaps of the scene's layout on every
// screen, and grows to `sizeMm` only where that would be smaller on the glass (a small, dense
// screen, or one whose density is not known and counts low). The player's scale from a TouchLayout
// multiplies whichever size it has. While its layout is being edited the control does not act: a
// press on it grabs it for moving instead.
class TouchControl : public Component, public PointerHandler {
public:
    Vec2 sizeMm;
    bool sizeMmIsMinimum = false;

    static void describe(TypeBuilder<TouchControl>& t);

    void onEnable() { switchedOn(); }
    void onDisable() { switchedOff(); }
    void onFirstFrame();
    void onFrame() { sync(); }
    void onLateFrame();

    bool acceptsPointer() const override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    // The widget on its own object (null when it has none).
    Widget* widget() const;
    float layoutScale() const { return layoutScale_; }
    // The player's scale, applied at once; non-positive or non-finite scales are refused.
    void setLayoutScale(float scale);
    // Stops acting as if its finger had lifted (a held button runs its release listeners).
    void letGo() { release(); }

    // The layout that arranges it (set by the layout).
    void joinLayout(Ref<TouchLayout> layout) { layout_ = layout; }
    // Its layout is live and being edited: the control does not act.
    bool editing() const;

protected:
    // Whether a finger landing on it may take it (when not editing).
    virtual bool takesTouches() const { return true; }
    virtual void press(const PointerEvent& event) { (void)event; }
    virtual void lift(const PointerEvent& event) { (void)event; }
    // Lets go of the finger and stops acting; harmless when nothing holds it.
    virtual void release() {}
    // Once a frame, while live and not editing: follow the finger.
    virtual void follow() {}
    // Every late frame, after sizing: move the visuals.
    virtual void present() {}
    virtual void fitParts() {}
    virtual void start() {}
    virtual void switchedOn() {}
    virtual void switchedOff() { release(); }

    // Brings this frame's state up to date once; readers call it so they see the finger of
    // this frame whichever component runs first.
    void sync();
    // The finger's touch this frame (any phase); null when the input system has none.
    const Touch* touchOf(int32_t finger) const;
    static bool isOver(const Touch& touch);
    float pixelsPerMillimetre() const;
    UiSystem* ui() const;
    // Sizes a widget: `mm` per axis (0 keeps the scene size), times the layout scale.
    void fit(TouchPart& part, Vec2 mm);
    // Moves a widget so its rect's centre is at `centre` (screen pixels).
    void centreAt(Widget& widget, Vec2 centre) const;
    Widget* widgetOf(ObjectRef ref) const;

private:
    void resize();

    TouchPart self_;
    Ref<TouchLayout> layout_;
    float layoutScale_ = 1.0f;
    uint64_t syncedFrame_ = 0;
};

}  // namespace rf
