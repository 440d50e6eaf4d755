/*
 * Opens an SDL window with a GLES 3.0 context and tears both down along with SDL's video
 * subsystem. open() fills the object step by step, so an early return hands the half-built one to
 * the destructor, which undoes just the steps that were reached. The sizes are cached:
 * refreshSize() reads them at opening and again on the size events given to handleEvent(), so
 * width() and height() stay right only while the owner passes events on.
 */
#include "platform/render/Window.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace rf {

namespace {

// SDL reads these attributes when the window and its context are created, so they must be set
// before each SDL_CreateWindow. The reset clears what an earlier attempt asked for.
void requestContext(bool multisample) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
}

}  // namespace

std::unique_ptr<Window> Window::open(const std::string& title, int32_t width, int32_t height,
                                     std::string* error, bool multisample) {
    auto made = std::make_unique<Window>(Token{});
    // GLES through EGL on X11 too, so the context matches the GLES library we call into.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Set before the checks below can return, so the destructor pairs this successful start with
    // its quit.
    made->videoStarted_ = true;
    // With nothing to show on, SDL falls back on drivers that draw nowhere; those count as no
    // display unless asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // Only an exact match lets such a driver through: "dummy" passes with SDL_VIDEODRIVER=dummy
    // and is refused when the variable is unset.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        *error = "no display (SDL found only its \"" + driver + "\" video driver)";
        return nullptr;
    }
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Tries 4 samples, then none; with `multisample` false both passes ask for none. The window is
    // made anew each time because its pixel format is chosen at creation.
    for (bool samples : {multisample, false}) {
        requestContext(samples);
        made->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!made->window_) continue;
        made->context_ = SDL_GL_CreateContext(made->window_);
        if (made->context_) break;
        SDL_DestroyWindow(made->window_);
        // Cleared so that the destructor does not destroy the same window again if the last
        // attempt fails.
        made->window_ = nullptr;
    }
    if (!made->context_) {
        *error = std::string("cannot open an OpenGL ES 3.0 window: ") + SDL_GetError();
        return nullptr;
    }
    made->setVsync(true);
    made->refreshSize();
    return made;
}

Window::~Window() {
    // The context goes before its window, and the subsystem last, since both depend on it.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::makeCurrent() {
    return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

bool Window::setVsync(bool on) {
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

bool Window::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) return true;
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_))
        return false;
    if (event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        event.window.event == SDL_WINDOWEVENT_RESIZED)
        refreshSize();
    return false;
}

void Window::refreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    width_ = w;
    height_ = h;
    SDL_GetWindowSize(window_, &w, &h);
    windowWidth_ = w;
    windowHeight_ = h;
}

}  // namespace rf
