/*
 * Lets the player drag and pinch touch controls and carries the result through the preferences
 * store. The first frame records each control's scene position and scale in entries_, then applies
 * stored values over them. During editing, controls report fingers through grab and letGoOf, which
 * keep grabs_ up to date, and onFrame moves the widgets from those grabs. Ending the edit writes
 * what the widgets show at that moment. A grab refers to its entry by index, so entries_ must not
 * be reordered or refilled while grabs exist.
 */
#include "platform/touch/TouchLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/touch/TouchControl.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace rf {
namespace {

// Fingers closer than this do not start a pinch, because the starting distance later becomes a
// divisor in follow.
constexpr float kMinPinchPixels = 1.0f;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The whole text must be one number: "1.5x" stops before the end and fails. from_chars also
// accepts "inf" and "nan", hence the isfinite test. On failure *out may already have been written.
bool parseNumber(std::string_view text, float* out) {
    text = trimmed(text);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && stop == end && std::isfinite(*out);
}

// to_chars writes the shortest text that reads back as the same float and ignores the locale, so a
// decimal comma can never clash with the separator.
void appendNumber(std::string& out, float value) {
    char buffer[32];
    auto [stop, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? stop : buffer);
}

// Strings are quoted so that empty text or stray spaces show up in the log.
std::string shownValue(const PrefValue& value) {
    switch (value.kind) {
        case PrefKind::String:
            return "\"" + value.s + "\"";
        case PrefKind::Int:
            return std::to_string(value.i);
        case PrefKind::Float:
            return std::to_string(value.f);
    }
    return "?";
}

bool isOver(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
}

}  // namespace

void TouchLayout::describe(TypeBuilder<TouchLayout>& t) {
    t.field("minScale", &TouchLayout::minScale)
        .field("maxScale", &TouchLayout::maxScale)
        .state("editing", &TouchLayout::editing)
        .op("beginEdit", &TouchLayout::beginEdit)
        .op("endEdit", &TouchLayout::endEdit)
        .op("resetLayout", &TouchLayout::resetLayout)
        .op("setControlScale", &TouchLayout::setControlScale);
}

std::string TouchLayout::keyFor(std::string_view objectName) {
    return std::string(kKeyPrefix) + std::string(objectName);
}

// Position {120, -45.5} with scale 1.25 gives "120,-45.5,1.25", which parseEntry reads back to the
// same values.
std::string TouchLayout::formatEntry(Vec2 position, float scale) {
    std::string out;
    appendNumber(out, position.x);
    out += ',';
    appendNumber(out, position.y);
    out += ',';
    appendNumber(out, scale);
    return out;
}

// The outputs are written only on success. "1,2" ends with count 2 and fails; "1,2,3," comes round
// a fourth time with count 3 and fails.
bool TouchLayout::parseEntry(std::string_view text, Vec2* position, float* scale) {
    float values[3] = {};
    size_t count = 0;
    while (true) {
        const size_t comma = text.find(',');
        // The count test comes first so that values[3] is never touched. Without a further comma,
        // substr takes the rest of the text.
        if (count == 3 || !parseNumber(text.substr(0, comma), &values[count])) return false;
        ++count;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (count != 3) return false;
    *position = {values[0], values[1]};
    *scale = values[2];
    return true;
}

// --- the first frame -------------------------------------------------------------------------

void TouchLayout::onFirstFrame() {
    grabs_.reserve(kMaxGrabs);
    // Runs before the store is checked: without preferences the controls must still join the
    // layout and have their scene values recorded.
    collect();
    if (!world().hasPrefs()) {
        log().warning(world().componentPath(*this) +
                      ": no preferences store; the touch layout is not loaded or kept");
        return;
    }
    for (Entry& entry : entries_) load(entry);
}

void TouchLayout::collect() {
    entries_.clear();
    const Ref<TouchLayout> self = world().refTo(*this);
    for (TouchControl* control : object().getAllInChildren<TouchControl>(true)) {
        // A control belongs to the nearest layout above it.
        if (control->object().getInParent<TouchLayout>() != this) continue;
        const Widget* w = control->widget();
        if (!w) {
            log().warning(world().componentPath(*control) +
                          ": a touch control without a widget cannot be arranged");
            continue;
        }
        // Controls with equal names both stay in entries_ under one key. Saving goes in order, so
        // the later control's values are the ones kept, and both load them next time.
        const std::string key = keyFor(control->object().name());
        for (const Entry& other : entries_) {
            if (other.key == key)
                log().warning(world().componentPath(*this) + ": two controls are named \"" +
                              control->object().name() + "\"; they share the layout key " + key);
        }
        // The position and scale are captured here, before load changes them, since resetLayout
        // and rejected stored values return to them.
        entries_.push_back(
            {world().refTo(*control), key, w->anchoredPosition, control->layoutScale()});
        control->joinLayout(self);
    }
}

void TouchLayout::load(Entry& entry) {
    const std::optional<PrefValue> stored = prefs().find(entry.key);
    if (!stored) return;
    Vec2 position;
    float scale = 1.0f;
    const char* why = nullptr;
    // The order matters: the text is parsed only if the value is a string, and the later tests use
    // the position and scale that parsing filled in.
    if (stored->kind != PrefKind::String || !parseEntry(stored->s, &position, &scale)) {
        why = "not three numbers x,y,scale";
    } else if (scale < minScale || scale > maxScale) {
        why = "the scale is out of range";
    } else if (!fitsOnScreen(entry, position, scale)) {
        why = "off the screen";
    }
    if (!why) {
        place(entry, position, scale);
        // fitsOnScreen only asks for the centre, so the edges may still overhang and need pulling
        // in.
        keepOnScreenAt(entry);
        return;
    }
    place(entry, entry.scenePosition, entry.sceneScale);
    log().warning("touch layout: ignored the stored " + entry.key + " = " + shownValue(*stored) +
                  " (" + why + "); using the scene layout");
}

// --- editing ---------------------------------------------------------------------------------

void TouchLayout::beginEdit() {
    // A repeated call must not make the controls let go again.
    if (editing) return;
    editing = true;
    for (const Entry& entry : entries_) {
        if (TouchControl* control = world().get(entry.control)) control->letGo();
    }
}

void TouchLayout::endEdit() {
    // Without an edit in progress nothing is written, so a second call leaves the store alone.
    if (!editing) return;
    editing = false;
    grabs_.clear();
    save();
}

void TouchLayout::resetLayout() {
    // Grabs go first; otherwise a finger still down would move its control back relative to the
    // old starting position on the next frame. The editing flag is left as it is, so a later
    // endEdit stores whatever the controls show then.
    grabs_.clear();
    for (Entry& entry : entries_) {
        place(entry, entry.scenePosition, entry.sceneScale);
        if (world().hasPrefs()) prefs().deleteKey(entry.key, PrefOrigin::Player);
    }
}

bool TouchLayout::setControlScale(std::string name, float scale) {
    // std::clamp would let a NaN through, so non-finite scales are refused here.
    if (!std::isfinite(scale)) return false;
    bool found = false;
    for (Entry& entry : entries_) {
        TouchControl* control = world().get(entry.control);
        Widget* w = control ? control->widget() : nullptr;
        if (!w || control->object().name() != name) continue;
        // Every control with this name is scaled, not just the first. The change reaches the store
        // only with the next endEdit.
        control->setLayoutScale(std::clamp(scale, minScale, maxScale));
        // Growing can push an edge past the screen even though the position did not change.
        keepOnScreen(*w);
        found = true;
    }
    return found;
}

void TouchLayout::save() {
    if (!world().hasPrefs()) return;
    // Values come from the live widgets, not from the entry, which holds only the scene layout. A
    // control that is gone is skipped and its stored value stays untouched.
    for (const Entry& entry : entries_) {
        const TouchControl* control = world().get(entry.control);
        const Widget* w = control ? control->widget() : nullptr;
        if (w)
            prefs().setString(entry.key, formatEntry(w->anchoredPosition, control->layoutScale()),
                              PrefOrigin::Player);
    }
}

// The scene's own layout is placed as authored; only the player's is kept on the screen.
void TouchLayout::place(Entry& entry, Vec2 position, float scale) {
    TouchControl* control = world().get(entry.control);
    Widget* w = control ? control->widget() : nullptr;
    if (!w) return;
    w->anchoredPosition = position;
    control->setLayoutScale(scale);
}

void TouchLayout::keepOnScreenAt(Entry& entry) {
    TouchControl* control = world().get(entry.control);
    if (Widget* w = control ? control->widget() : nullptr) keepOnScreen(*w);
}

// --- dragging and pinching -------------------------------------------------------------------

TouchLayout::Entry* TouchLayout::entryOf(const TouchControl& control, size_t* index) {
    // Compares ids, and leaves *index alone when nothing matches.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].control.id == control.id()) {
            *index = i;
            return &entries_[i];
        }
    }
    return nullptr;
}

void TouchLayout::grab(TouchControl& control, const PointerEvent& event) {
    size_t index = 0;
    if (!editing || !isActiveAndEnabled() || !entryOf(control, &index)) return;
    const Widget* w = control.widget();
    if (!w) return;
    for (Grab& g : grabs_) {
        if (g.entry != index) continue;
        // A second finger on a control already held pinches it.
        if (g.pinching || g.finger == event.pointerId) return;
        // The first finger may have moved since it went down, so the pinch is measured from where
        // it is now, with its starting point as the fallback.
        const InputSystem* input = world().findService<InputSystem>();
        const Touch* first = input ? input->findTouch(g.finger) : nullptr;
        const Vec2 firstAt = first ? first->position : g.fingerStart;
        const float apart = distance(firstAt, event.position);
        if (apart < kMinPinchPixels) return;
        g.pinching = true;
        g.pinchFinger = event.pointerId;
        g.pinchStartDistance = apart;
        g.pinchStartScale = control.layoutScale();
        // Dragging goes on during the pinch, counted from the first finger's present place.
        regrip(g, firstAt);
        return;
    }
    if (grabs_.size() >= kMaxGrabs) return;
    Grab g;
    g.entry = index;
    g.finger = event.pointerId;
    g.fingerStart = event.position;
    g.positionStart = w->anchoredPosition;
    grabs_.push_back(g);
}

// Lifting the pinching finger turns the grab back into a drag. Lifting the first finger ends the
// grab, even if the second is still down.
void TouchLayout::letGoOf(int32_t finger) {
    const InputSystem* input = world().findService<InputSystem>();
    for (Grab& g : grabs_) {
        if (!g.pinching || g.pinchFinger != finger) continue;
        g.pinching = false;
        const Touch* first = input ? input->findTouch(g.finger) : nullptr;
        if (first) regrip(g, first->position);
    }
    std::erase_if(grabs_, [finger](const Grab& g) { return g.finger == finger; });
}

// Makes the finger's and widget's present positions the new zero for the drag, so the control does
// not jump when the grab changes its mode.
void TouchLayout::regrip(Grab& grab, Vec2 fingerAt) {
    const TouchControl* control = world().get(entries_[grab.entry].control);
    const Widget* w = control ? control->widget() : nullptr;
    grab.fingerStart = fingerAt;
    if (w) grab.positionStart = w->anchoredPosition;
}

void TouchLayout::onFrame() {
    // The flag is public and may be cleared without endEdit, so leftover grabs are dropped here
    // too.
    if (!editing) {
        grabs_.clear();
        return;
    }
    for (size_t i = 0; i < grabs_.size();) {
        if (follow(grabs_[i])) {
            ++i;
        } else {
            // The next grab slides into slot i, so i must not advance after an erase.
            grabs_.erase(grabs_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Applies this frame's fingers to the control; false tells onFrame to drop the grab.
bool TouchLayout::follow(Grab& grab) {
    TouchControl* control = world().get(entries_[grab.entry].control);
    Widget* w = control ? control->widget() : nullptr;
    const InputSystem* input = world().findService<InputSystem>();
    const UiSystem* u = world().findService<UiSystem>();
    const Touch* touch = input ? input->findTouch(grab.finger) : nullptr;
    if (!w || !u || !touch || touch->phase == TouchPhase::Cancelled) return false;
    if (grab.pinching) {
        const Touch* second = input->findTouch(grab.pinchFinger);
        if (!second || isOver(*second)) {
            grab.pinching = false;
            regrip(grab, touch->position);
        } else {
            const float apart = distance(touch->position, second->position);
            // Measured from the start of the pinch, not from the last frame: scale 1 with fingers
            // 100 pixels apart becomes 1.5 at 150. Clamping therefore leaves no error behind when
            // the fingers come back.
            const float scale = grab.pinchStartScale * apart / grab.pinchStartDistance;
            control->setLayoutScale(std::clamp(scale, minScale, maxScale));
        }
    }
    // Finger travel is in pixels and positions are in canvas units: 40 pixels at canvas scale 2
    // move the control by 20. Since the sum starts from positionStart, a control stopped at the
    // screen edge meets the finger again when it returns.
    w->anchoredPosition =
        grab.positionStart + (touch->position - grab.fingerStart) / u->scaleOf(w->object());
    keepOnScreen(*w);
    // An ended touch still had its last movement applied above; a cancelled one was dropped before
    // that.
    return touch->phase != TouchPhase::Ended;
}

// --- the screen ------------------------------------------------------------------------------

void TouchLayout::keepOnScreen(Widget& widget) const {
    const UiSystem* u = world().findService<UiSystem>();
    UiRect rect;
    if (!u || !u->rectOf(widget.object(), &rect)) return;
    const Vec2 screen = u->screenSize();
    auto shiftFor = [](float low, float high, float limit) {
        if (low < 0.0f) return -low;  // a control bigger than the screen keeps its low edge
        if (high > limit) return limit - high;
        return 0.0f;
    };
    // The shift is in pixels: a rect from 1200 to 1300 on a 1280 wide screen gives -20, which is
    // -10 canvas units at scale 2.
    const Vec2 shift{shiftFor(rect.min.x, rect.max.x, screen.x),
                     shiftFor(rect.min.y, rect.max.y, screen.y)};
    if (shift.x != 0.0f || shift.y != 0.0f)
        widget.anchoredPosition += shift / u->scaleOf(widget.object());
}

// Whether the control would have its centre on the screen there: a stored layout from a
// larger screen may overhang a little (it is pulled back in), but not be lost.
bool TouchLayout::fitsOnScreen(Entry& entry, Vec2 position, float scale) {
    TouchControl* control = world().get(entry.control);
    Widget* w = control ? control->widget() : nullptr;
    const UiSystem* u = world().findService<UiSystem>();
    // With no widget or UI system to measure with, the stored layout is accepted.
    if (!w || !u) return true;
    const Vec2 before = w->anchoredPosition;
    const float beforeScale = control->layoutScale();
    // The UI system measures the widget as it stands, so the candidate values are put on it
    // briefly. Both must be restored before returning, whatever the result.
    w->anchoredPosition = position;
    control->setLayoutScale(scale);
    UiRect rect;
    const bool fits = !u->rectOf(w->object(), &rect) ||
                      UiRect{{0.0f, 0.0f}, u->screenSize()}.contains(rect.center());
    w->anchoredPosition = before;
    control->setLayoutScale(beforeScale);
    return fits;
}

}  // namespace rf
