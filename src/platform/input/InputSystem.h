#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace rf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int32_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;  // screen pixels, origin at the bottom left, y up
    Vec2 delta;     // since the previous frame
};

const char* touchPhaseName(TouchPhase phase);

// The input of one world: touches, keys and the mouse, as the current frame sees them.
// Platform events (SDL) and scripts feed it between frames; a frame reads a stable snapshot;
// "pressed/released this frame" and ended touches clear after the frame.
//
// Every change a frame must see is shown for at least one frame: a touch that goes down and
// up before the next frame shows Began in it and Ended in the one after; a key pressed and
// released in between shows pressed, then released. Whatever would overwrite a change no
// frame has seen yet waits (with everything fed after it, in order) for the next frame, as
// does anything fed while a frame runs.
class InputSystem : public WorldService {
public:
    static constexpr size_t kMaxTouches = 16;
    static constexpr size_t kMaxKeys = 128;
    static constexpr size_t kMaxKeyNameLength = 31;
    static constexpr size_t kMaxWaitingEvents = 512;
    static constexpr int kMouseButtons = 3;

    explicit InputSystem(World& world);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // --- feeding (platform events, scenario scripts, tests) -----------------------------------
    void touchDown(int32_t id, Vec2 position);
    void touchMove(int32_t id, Vec2 position);
    void touchUp(int32_t id, Vec2 position);
    void touchCancel(int32_t id);
    // Key names are SDL's key names in lower case: "w", "space", "escape", "left shift".
    // Upper-case letters are folded; an empty name or one longer than kMaxKeyNameLength is
    // refused with a warning.
    void pressKey(std::string_view name);
    void releaseKey(std::string_view name);
    void moveMouse(Vec2 position);
    void setMouseButton(int button, bool down);  // 0 left, 1 right, 2 middle
    void addMouseWheel(float delta);
    void setScreenSize(int32_t width, int32_t height);
    // On desktop the left mouse button acts as touch id kMouseTouchId.
    static constexpr int32_t kMouseTouchId = 1000;
    // Switching it off while the button is down cancels the mouse's touch.
    void setMouseEmulatesTouch(bool on);
    bool mouseEmulatesTouch() const { return mouseEmulatesTouch_; }

    // Platform touch sources number their fingers in their own way (large, ever growing
    // numbers on some); these give a finger a small touch id, the lowest free one, while it
    // is down. -1 when every id is taken or the finger is unknown.
    int32_t beginPlatformFinger(int64_t device, int64_t finger);
    int32_t platformFinger(int64_t device, int64_t finger) const;
    void endPlatformFinger(int64_t device, int64_t finger);

    // --- reading --------------------------------------------------------------------------------
    int32_t touchCount() const { return static_cast<int32_t>(touches_.size()); }
    const Touch& touch(int32_t index) const { return touches_[static_cast<size_t>(index)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* findTouch(int32_t id) const;
    bool isKeyHeld(std::string_view name) const;
    bool wasKeyPressed(std::string_view name) const;   // this frame
    bool wasKeyReleased(std::string_view name) const;  // this frame
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    float mouseWheel() const { return wheel_; }
    bool isMouseHeld(int button) const;
    bool wasMousePressed(int button) const;
    bool wasMouseReleased(int button) const;
    int32_t screenWidth() const { return screenWidth_; }
    int32_t screenHeight() const { return screenHeight_; }

private:
    struct ButtonState {
        bool held = false;
        bool pressed = false;   // since the last frame ended: not seen yet
        bool released = false;  // likewise
    };
    struct KeyEntry {
        std::string name;
        ButtonState state;
    };
    enum class EventKind : uint8_t {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Key,
        MouseMove,
        MouseButton,
        Wheel
    };
    struct Event {
        EventKind kind = EventKind::TouchDown;
        bool down = false;
        int32_t id = 0;  // touch id, key index or mouse button
        Vec2 position;
        float amount = 0.0f;
    };
    struct FingerSlot {
        int64_t device = 0;
        int64_t finger = 0;
        bool used = false;
    };
    using KeyName = std::array<char, kMaxKeyNameLength + 1>;

    void endFrame();
    bool betweenFrames() const;
    void feed(const Event& event);
    bool canApply(const Event& event) const;
    void apply(const Event& event);
    bool touchCanChange(EventKind kind, int32_t id) const;
    void changeTouch(EventKind kind, int32_t id, Vec2 position);
    Touch* touchById(int32_t id);
    static bool buttonCanChange(const ButtonState& state, bool down);
    static void changeButton(ButtonState& state, bool down);
    static bool lowerKeyName(std::string_view name, KeyName* buffer, std::string_view* out);
    const ButtonState* keyState(std::string_view name) const;
    int32_t findKey(std::string_view lowerName) const;
    int32_t keyIndexFor(std::string_view name);
    void feedKey(std::string_view name, bool down);

    World& world_;
    std::vector<Touch> touches_;
    Vec2 mouse_;
    Vec2 mouseDelta_;
    float wheel_ = 0.0f;
    int32_t screenWidth_ = 1280;
    int32_t screenHeight_ = 720;
    bool mouseEmulatesTouch_ = true;

    std::vector<KeyEntry> keys_;        // in the order first seen: events refer to them by index
    std::vector<uint16_t> keysByName_;  // indices into keys_, sorted by name
    std::array<ButtonState, kMouseButtons> mouseButtons_{};
    std::array<FingerSlot, kMaxTouches> fingers_{};
    std::vector<Event> waiting_;  // fed but not applied yet, oldest first
    std::vector<Event> replay_;   // scratch for the end of the frame
    uint64_t rolledFrame_ = 0;    // the frame whose end last rolled the state
    bool warnedFull_ = false;
};

}  // namespace rf
