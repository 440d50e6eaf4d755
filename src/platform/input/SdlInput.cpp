/*
 * Turns one SDL event at a time into calls on the InputSystem, keeping no state of its own.
 * feedSdlEvent picks the handler by event type; the helpers flip y, renumber buttons and swap
 * SDL's finger numbers for small touch ids. Positions use the screen size the input holds at that
 * moment, so a size change has to be fed before the pointer events that follow it.
 */
#include "platform/input/SdlInput.h"

#include <array>
#include <string_view>

namespace rf {
namespace {

// SDL's numbers for the left, middle and right buttons, as ours (0 left, 1 right, 2 middle).
int ourButton(Uint8 sdlButton) {
    // SDL numbers them 1 left, 2 middle, 3 right, so subtracting one would swap right and middle.
    // Other buttons give -1, which the caller drops.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

Vec2 mousePoint(const InputSystem& input, Sint32 x, Sint32 y) {
    // In a window 720 pixels high, SDL's y 0 becomes 719 and 719 becomes 0.
    return {static_cast<float>(x), static_cast<float>(input.screenHeight() - 1 - y)};
}

Vec2 fingerPoint(const InputSystem& input, float x, float y) {
    return {x * static_cast<float>(input.screenWidth()),
            (1.0f - y) * static_cast<float>(input.screenHeight())};
}

void feedKey(InputSystem& input, const SDL_KeyboardEvent& key) {
    if (key.repeat) return;
    // SDL names printable keys by their upper-case character: the input folds them.
    const char* name = SDL_GetKeyName(key.keysym.sym);
    // A key SDL has no name for gives an empty string, which the input would refuse with a
    // warning.
    if (!name || !*name) return;
    if (key.type == SDL_KEYDOWN)
        input.pressKey(name);
    else
        input.releaseKey(name);
}

void feedFinger(InputSystem& input, const SDL_TouchFingerEvent& f) {
    if (f.touchId == SDL_MOUSE_TOUCHID) return;
    const Vec2 at = fingerPoint(input, f.x, f.y);
    if (f.type == SDL_FINGERDOWN) {
        int32_t id = input.beginPlatformFinger(f.touchId, f.fingerId);
        // With every id taken the finger gets -1 and is dropped; its later motion and lift find no
        // id and stop below.
        if (id >= 0) input.touchDown(id, at);
        return;
    }
    int32_t id = input.platformFinger(f.touchId, f.fingerId);
    if (id < 0) return;
    if (f.type == SDL_FINGERMOTION) {
        input.touchMove(id, at);
        return;
    }
    // The up is fed before the id is freed, while the id still belongs to this finger.
    input.touchUp(id, at);
    input.endPlatformFinger(f.touchId, f.fingerId);
}

void feedWindow(InputSystem& input, const SDL_WindowEvent& w) {
    if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED || w.event == SDL_WINDOWEVENT_RESIZED)
        input.setScreenSize(w.data1, w.data2);
}

}  // namespace

void feedSdlEvent(InputSystem& input, const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            feedKey(input, event.key);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            input.moveMouse(mousePoint(input, event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID) break;
            int button = ourButton(b.button);
            if (button < 0) break;
            // The event's own position goes first, so the press is fed with the mouse already
            // there.
            input.moveMouse(mousePoint(input, b.x, b.y));
            input.setMouseButton(button, b.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            const SDL_MouseWheelEvent& w = event.wheel;
            if (w.which == SDL_TOUCH_MOUSEID) break;
            float amount = w.preciseY;
            // Flipped means SDL reports the amount with its sign reversed: -1.5 is fed as 1.5.
            if (w.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
            input.addMouseWheel(amount);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            feedFinger(input, event.tfinger);
            break;
        case SDL_WINDOWEVENT:
            feedWindow(input, event.window);
            break;
        default:
            break;
    }
}

}  // namespace rf
