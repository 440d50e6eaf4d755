#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The input of one world: touches, keys and the mouse, as the current frame sees them.
// Platform events (SDL) and scripts feed it between frames; a frame reads a stable snapshot;
// "pressed/released this frame" and ended touches clear after the frame.
class InputSystem : public WorldService {
public:
    explicit InputSystem(World& world);
    ~InputSystem() override;

    // --- feeding (platform events, scenario scripts, tests) -----------------------------------
    void touchDown(int32_t id, Vec2 position);
    void touchMove(int32_t id, Vec2 position);
    void touchUp(int32_t id, Vec2 position);
    void touchCancel(int32_t id);
    // Key names are SDL's key names in lower case: "w", "space", "escape", "left shift".
    void pressKey(std::string_view name);
    void releaseKey(std::string_view name);
    void moveMouse(Vec2 position);
    void setMouseButton(int button, bool down);  // 0 left, 1 right, 2 middle
    void addMouseWheel(float delta);
    void setScreenSize(int32_t width, int32_t height);
    // On desktop the left mouse button acts as touch id kMouseTouchId.
    static constexpr int32_t kMouseTouchId = 1000;
    void setMouseEmulatesTouch(bool on) { mouseEmulatesTouch_ = on; }

    // --- reading --------------------------------------------------------------------------------
    int32_t touchCount() const { return static_cast<int32_t>(touches_.size()); }
    const Touch& touch(int32_t index) const { return touches_[static_cast<size_t>(index)]; }
    const std::vector<Touch>& touches() const { return touches_; }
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
    // (the implementation's own state)
    void endFrame();

    World& world_;
    std::vector<Touch> touches_;
    Vec2 mouse_;
    Vec2 mouseDelta_;
    float wheel_ = 0.0f;
    int32_t screenWidth_ = 1280;
    int32_t screenHeight_ = 720;
    bool mouseEmulatesTouch_ = true;
};

}  // namespace rf
