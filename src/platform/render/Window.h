#pragma once

#include <cstdint>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace rf {

// The game's window: SDL2 with an OpenGL ES 3.0 context, depth buffer, multisampling when the
// driver has it, and vsync. It owns SDL's video subsystem while it lives.
class Window {
private:
    struct Token {
        explicit Token() = default;
    };

public:
    // Null with `error` set when there is no display (SDL cannot start its video) or no
    // GLES 3 context to be had. Without `multisample` the window's own pixels are single
    // samples, so a smaller picture can be stretched over them.
    static std::unique_ptr<Window> open(const std::string& title, int32_t width, int32_t height,
                                        std::string* error, bool multisample = true);
    explicit Window(Token) {}  // through open() only
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool makeCurrent();
    void swap();
    // False when the driver cannot change it.
    bool setVsync(bool on);
    // Keeps the size up to date; returns true when the event asked to close the window.
    bool handleEvent(const SDL_Event& event);
    // The drawable size in pixels (which can differ from the window size on dense screens).
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // The size in window coordinates, the ones mouse and touch positions come in.
    int32_t windowWidth() const { return windowWidth_; }
    int32_t windowHeight() const { return windowHeight_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    void refreshSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool videoStarted_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t windowWidth_ = 0;
    int32_t windowHeight_ = 0;
};

}  // namespace rf
