/*
 * Turns touch, key, mouse and wheel events into state that game code can poll frame by frame, such
 * as held, just pressed or just ended. The input calls build an Event for feed(), which applies it
 * at once between frames and queues it while a frame runs, so what the game reads holds still
 * during the frame. An event also waits if it would hide a change that no frame has seen, and
 * those behind it wait too, which keeps their order. endFrame() clears the one-frame flags and
 * feeds the queue again. A separate table gives platform fingers small ids that can serve as touch
 * ids.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <utility>

namespace rf {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Cancelled:
            return "Cancelled";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new phase is left out.
    return "?";
}

namespace {

bool isOver(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
}

}  // namespace

// Starting from the current frame count makes betweenFrames() true at once, so input fed before
// the first frame is applied directly. The lists are reserved to the same limits that are checked
// before they grow, so they do not reallocate during play.
InputSystem::InputSystem(World& world) : world_(world), rolledFrame_(world.time().frameCount()) {
    touches_.reserve(kMaxTouches);
    keys_.reserve(kMaxKeys);
    keysByName_.reserve(kMaxKeys);
    waiting_.reserve(kMaxWaitingEvents);
    replay_.reserve(kMaxWaitingEvents);
    world_.addService(FramePhase::EndOfFrame, [this] { endFrame(); });
}

InputSystem::~InputSystem() = default;

// --- feeding ---------------------------------------------------------------------------------

void InputSystem::touchDown(int32_t id, Vec2 position) {
    feed({EventKind::TouchDown, true, id, position, 0.0f});
}

void InputSystem::touchMove(int32_t id, Vec2 position) {
    feed({EventKind::TouchMove, false, id, position, 0.0f});
}

void InputSystem::touchUp(int32_t id, Vec2 position) {
    feed({EventKind::TouchUp, false, id, position, 0.0f});
}

void InputSystem::touchCancel(int32_t id) {
    feed({EventKind::TouchCancel, false, id, {}, 0.0f});
}

void InputSystem::pressKey(std::string_view name) {
    feedKey(name, true);
}

void InputSystem::releaseKey(std::string_view name) {
    feedKey(name, false);
}

void InputSystem::moveMouse(Vec2 position) {
    feed({EventKind::MouseMove, false, 0, position, 0.0f});
}

void InputSystem::setMouseButton(int button, bool down) {
    // The button number becomes an array index in canApply() and apply(), which do not check it
    // again.
    if (button < 0 || button >= kMouseButtons) return;
    feed({EventKind::MouseButton, down, button, {}, 0.0f});
}

void InputSystem::addMouseWheel(float delta) {
    feed({EventKind::Wheel, false, 0, {}, delta});
}

void InputSystem::setScreenSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        world_.log().warning("input: ignored a screen size of " + std::to_string(width) + "x" +
                             std::to_string(height));
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

void InputSystem::setMouseEmulatesTouch(bool on) {
    // Once emulation is off, releasing the button no longer ends the touch it started, so the
    // touch is cancelled here or it would stay down.
    if (!on && mouseEmulatesTouch_ && mouseButtons_[0].held) touchCancel(kMouseTouchId);
    mouseEmulatesTouch_ = on;
}

void InputSystem::feedKey(std::string_view name, bool down) {
    // The event carries the key's index, not its name. Keys are only ever appended, so the index
    // stays right however long the event waits.
    int32_t index = keyIndexFor(name);
    if (index >= 0) feed({EventKind::Key, down, index, {}, 0.0f});
}

// --- platform fingers ------------------------------------------------------------------------

int32_t InputSystem::beginPlatformFinger(int64_t device, int64_t finger) {
    if (int32_t known = platformFinger(device, finger); known >= 0) return known;
    // Prefer an id no touch shows any more, so a new finger never waits behind an old one.
    int32_t fallback = -1;
    // When a finger lifts and another lands in the same frame, slot 0 may be free while its touch
    // still shows as Ended. The new finger then gets slot 1 if that is clear, and slot 0 only if
    // no free slot is.
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i].used) continue;
        const auto id = static_cast<int32_t>(i);
        if (!findTouch(id)) {
            fallback = id;
            break;
        }
        if (fallback < 0) fallback = id;
    }
    // With every slot taken, `fallback` is still -1 and nothing is assigned.
    if (fallback >= 0) fingers_[static_cast<size_t>(fallback)] = {device, finger, true};
    return fallback;
}

int32_t InputSystem::platformFinger(int64_t device, int64_t finger) const {
    for (size_t i = 0; i < fingers_.size(); ++i) {
        const FingerSlot& s = fingers_[i];
        if (s.used && s.device == device && s.finger == finger) return static_cast<int32_t>(i);
    }
    return -1;
}

void InputSystem::endPlatformFinger(int64_t device, int64_t finger) {
    // Frees the slot only. The touch with this id lives on until an up or a cancel is fed for it,
    // which is why beginPlatformFinger() looks at touches as well as slots.
    if (int32_t id = platformFinger(device, finger); id >= 0)
        fingers_[static_cast<size_t>(id)].used = false;
}

// --- reading ---------------------------------------------------------------------------------

const Touch* InputSystem::findTouch(int32_t id) const {
    for (const Touch& t : touches_) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

Touch* InputSystem::touchById(int32_t id) {
    return const_cast<Touch*>(std::as_const(*this).findTouch(id));
}

bool InputSystem::isKeyHeld(std::string_view name) const {
    const ButtonState* s = keyState(name);
    return s && s->held;
}

bool InputSystem::wasKeyPressed(std::string_view name) const {
    const ButtonState* s = keyState(name);
    return s && s->pressed;
}

bool InputSystem::wasKeyReleased(std::string_view name) const {
    const ButtonState* s = keyState(name);
    return s && s->released;
}

bool InputSystem::isMouseHeld(int button) const {
    return button >= 0 && button < kMouseButtons && mouseButtons_[static_cast<size_t>(button)].held;
}

bool InputSystem::wasMousePressed(int button) const {
    return button >= 0 && button < kMouseButtons &&
           mouseButtons_[static_cast<size_t>(button)].pressed;
}

bool InputSystem::wasMouseReleased(int button) const {
    return button >= 0 && button < kMouseButtons &&
           mouseButtons_[static_cast<size_t>(button)].released;
}

// --- keys ------------------------------------------------------------------------------------

bool InputSystem::lowerKeyName(std::string_view name, KeyName* buffer, std::string_view* out) {
    if (name.empty() || name.size() > kMaxKeyNameLength) return false;
    // Only ASCII letters are folded; other bytes pass through unchanged. The resulting view points
    // into the caller's buffer and is valid only as long as that buffer is.
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        (*buffer)[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    *out = std::string_view(buffer->data(), name.size());
    return true;
}

// Binary search through keysByName_, which holds indices into keys_ sorted by name. If "w" was fed
// first and "a" second, keys_ is {w, a} and keysByName_ is {1, 0}, so "a" is found at the front
// and gives 1. The name must already be in lower case.
int32_t InputSystem::findKey(std::string_view lowerName) const {
    auto it = std::lower_bound(
        keysByName_.begin(), keysByName_.end(), lowerName,
        [this](uint16_t index, std::string_view name) { return keys_[index].name < name; });
    if (it == keysByName_.end() || keys_[*it].name != lowerName) return -1;
    return *it;
}

// Null for an unusable name and for a key that was never fed. Asking does not add the key, so
// queries cannot use up the key limit.
const InputSystem::ButtonState* InputSystem::keyState(std::string_view name) const {
    KeyName buffer;
    std::string_view lower;
    if (!lowerKeyName(name, &buffer, &lower)) return nullptr;
    int32_t index = findKey(lower);
    return index < 0 ? nullptr : &keys_[static_cast<size_t>(index)].state;
}

int32_t InputSystem::keyIndexFor(std::string_view name) {
    KeyName buffer;
    std::string_view lower;
    if (!lowerKeyName(name, &buffer, &lower)) {
        world_.log().warning(
            "input: ignored the key name \"" + std::string(name.substr(0, kMaxKeyNameLength)) +
            "\" (empty or longer than " + std::to_string(kMaxKeyNameLength) + " characters)");
        return -1;
    }
    if (int32_t known = findKey(lower); known >= 0) return known;
    if (keys_.size() >= kMaxKeys) {
        world_.log().warning("input: ignored the key \"" + std::string(lower) + "\": more than " +
                             std::to_string(kMaxKeys) + " different keys");
        return -1;
    }
    // The new key goes at the end of keys_, so existing indices keep their meaning, and only the
    // list of indices is shifted to stay sorted. The key must be in keys_ before its index goes
    // into that list, since searches read names through it.
    const auto index = static_cast<uint16_t>(keys_.size());
    keys_.push_back({std::string(lower), {}});
    auto at =
        std::lower_bound(keysByName_.begin(), keysByName_.end(), lower,
                         [this](uint16_t i, std::string_view n) { return keys_[i].name < n; });
    keysByName_.insert(at, index);
    return index;
}

// --- applying events -------------------------------------------------------------------------

bool InputSystem::betweenFrames() const {
    // A frame begins by counting itself, so until then the count is the one the roll saw.
    return world_.time().frameCount() == rolledFrame_;
}

void InputSystem::feed(const Event& event) {
    // The queue must be empty even for an event that could be applied now, otherwise it would
    // overtake older ones: a release could land before the press still waiting ahead of it.
    if (betweenFrames() && waiting_.empty() && canApply(event)) {
        apply(event);
        return;
    }
    if (waiting_.size() >= kMaxWaitingEvents) {
        // One warning per frame is enough; endFrame() arms it again.
        if (!warnedFull_) {
            world_.log().warning("input: more than " + std::to_string(kMaxWaitingEvents) +
                                 " events waiting for the next frame; dropping the newest");
            warnedFull_ = true;
        }
        return;
    }
    waiting_.push_back(event);
}

// A frame may see a press or a release of a button, but not one undoing the other. For a quick tap
// between two frames, the press applies and the release waits, so one frame reads pressed and held
// and the next reads released.
bool InputSystem::buttonCanChange(const ButtonState& state, bool down) {
    return down ? !state.released : !state.pressed;
}

void InputSystem::changeButton(ButtonState& state, bool down) {
    if (state.held == down) return;  // key repeat, or a release of a key never pressed
    state.held = down;
    (down ? state.pressed : state.released) = true;
}

// The same rule for touches. A down waits while the id's previous touch is still shown as over,
// and an up or cancel waits until a frame has seen Began. Moves never wait for this, as they
// replace no phase that must be seen.
bool InputSystem::touchCanChange(EventKind kind, int32_t id) const {
    const Touch* t = findTouch(id);
    if (!t) return true;
    switch (kind) {
        case EventKind::TouchDown:
            return !isOver(*t);
        case EventKind::TouchUp:
        case EventKind::TouchCancel:
            return t->phase != TouchPhase::Began;
        default:
            return true;
    }
}

bool InputSystem::canApply(const Event& event) const {
    switch (event.kind) {
        case EventKind::TouchDown:
        case EventKind::TouchUp:
        case EventKind::TouchCancel:
            return touchCanChange(event.kind, event.id);
        case EventKind::Key:
            return buttonCanChange(keys_[static_cast<size_t>(event.id)].state, event.down);
        case EventKind::MouseButton: {
            const ButtonState& s = mouseButtons_[static_cast<size_t>(event.id)];
            if (!buttonCanChange(s, event.down)) return false;
            // With emulation on, the left button also drives a touch, and both must be able to
            // change together. If only the button changed, the touch would miss its down or up. A
            // repeat of the current state changes neither, so it passes.
            if (event.id != 0 || !mouseEmulatesTouch_ || s.held == event.down) return true;
            return touchCanChange(event.down ? EventKind::TouchDown : EventKind::TouchUp,
                                  kMouseTouchId);
        }
        default:
            return true;
    }
}

void InputSystem::changeTouch(EventKind kind, int32_t id, Vec2 position) {
    Touch* t = touchById(id);
    if (!t) {
        // This also covers emulation switched on while the button is already down: the moves and
        // the release that follow find no touch and do nothing.
        if (kind != EventKind::TouchDown) return;  // nothing to move or end
        if (touches_.size() >= kMaxTouches) {
            world_.log().warning("input: ignored touch " + std::to_string(id) + ": " +
                                 std::to_string(kMaxTouches) + " touches are down already");
            return;
        }
        touches_.push_back({id, TouchPhase::Began, position, {}});
        return;
    }
    if (isOver(*t)) return;  // a late move or a second up
    if (kind == EventKind::TouchCancel) {
        t->phase = TouchPhase::Cancelled;
        return;
    }
    // A touch that began shows where it went but stays Began until a frame has seen it.
    if (t->phase != TouchPhase::Began) {
        // Movement adds up over the events of a frame: from x 100 to 110 and then 115 gives a
        // delta of 15. It must be taken before the position is overwritten below. The last step to
        // the lifting point counts too, and a second down for a live touch is treated as a move.
        t->delta += position - t->position;
        if (kind == EventKind::TouchUp)
            t->phase = TouchPhase::Ended;
        else if (position != t->position)
            t->phase = TouchPhase::Moved;
    }
    t->position = position;
}

void InputSystem::apply(const Event& event) {
    switch (event.kind) {
        case EventKind::TouchDown:
        case EventKind::TouchMove:
        case EventKind::TouchUp:
        case EventKind::TouchCancel:
            changeTouch(event.kind, event.id, event.position);
            break;
        case EventKind::Key:
            changeButton(keys_[static_cast<size_t>(event.id)].state, event.down);
            break;
        case EventKind::MouseMove:
            // The delta sums every step since the last roll, while `mouse_` keeps the latest
            // position, which button events need because they carry none of their own.
            mouseDelta_ += event.position - mouse_;
            mouse_ = event.position;
            if (mouseEmulatesTouch_ && mouseButtons_[0].held)
                changeTouch(EventKind::TouchMove, kMouseTouchId, mouse_);
            break;
        case EventKind::MouseButton: {
            ButtonState& s = mouseButtons_[static_cast<size_t>(event.id)];
            // Has to come before changeButton(), which overwrites the old `held` this test
            // compares with. The test keeps a repeated press from reaching the touch as a second
            // down.
            if (event.id == 0 && mouseEmulatesTouch_ && s.held != event.down)
                changeTouch(event.down ? EventKind::TouchDown : EventKind::TouchUp, kMouseTouchId,
                            mouse_);
            changeButton(s, event.down);
            break;
        }
        case EventKind::Wheel:
            wheel_ += event.amount;
            break;
    }
}

// --- the end of a frame ----------------------------------------------------------------------

void InputSystem::endFrame() {
    // Finished touches leave first, after the frame that could read them as Ended or Cancelled;
    // the rest start the next frame at rest.
    std::erase_if(touches_, isOver);
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    for (KeyEntry& k : keys_) k.state.pressed = k.state.released = false;
    for (ButtonState& b : mouseButtons_) b.pressed = b.released = false;
    mouseDelta_ = {};
    wheel_ = 0.0f;
    // Must be updated before the replay below. With the old count, betweenFrames() would be false
    // and every event would go straight back into the queue.
    rolledFrame_ = world_.time().frameCount();
    warnedFull_ = false;

    // What waited is fed again in order; whatever still cannot show waits another frame.
    replay_.swap(waiting_);
    // Walks the swapped-out list because feed() may append to waiting_ on the way. The flags
    // cleared above are what lets a release held back by its own press go through now.
    for (const Event& e : replay_) feed(e);
    replay_.clear();
}

}  // namespace rf
