/*
 * Sets up OpenGL ES 3 rendering without a window through EGL. create() fetches the shared display,
 * picks a configuration, makes a context and leaves it current on the calling thread. Failures are
 * reported as text through `error`, which may be null. Each object owns its context but not the
 * display, so destroying one leaves the others working.
 */
#include "platform/render/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <mutex>
#include <string_view>

namespace rf {

namespace {

std::string eglErrorText(const char* what) {
    char code[16];
    // eglGetError also resets the error, and it reports on the latest EGL call of this thread, so
    // this must run straight after the call that failed.
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Every context of the process shares the one surfaceless display, initialised once and never
// terminated: terminating it would pull every other context away too, and Mesa would unload
// its driver with it, leaving the leak checker nothing to name the driver's own leaks by.
bool surfacelessDisplay(EGLDisplay* out, std::string* error) {
    static std::mutex mutex;
    static EGLDisplay display = EGL_NO_DISPLAY;
    // The lock spans the whole setup, so two threads arriving together can't both initialise the
    // display.
    std::lock_guard lock(mutex);
    if (display != EGL_NO_DISPLAY) {
        *out = display;
        return true;
    }
    // Asking without a display returns the client extensions; an EGL that doesn't support this
    // returns null.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || std::string_view(extensions).find("EGL_MESA_platform_surfaceless") ==
                           std::string_view::npos)
        return fail(error, "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail(error, "EGL has no eglGetPlatformDisplayEXT");
    EGLDisplay made =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (made == EGL_NO_DISPLAY) return fail(error, eglErrorText("eglGetPlatformDisplayEXT"));
    EGLint major = 0, minor = 0;
    if (!eglInitialize(made, &major, &minor)) return fail(error, eglErrorText("eglInitialize"));
    // Stored only after eglInitialize has succeeded, so a failed attempt is tried afresh on the
    // next call.
    display = made;
    *out = display;
    return true;
}

}  // namespace

bool OffscreenContext::holdDisplay(std::string* error) {
    EGLDisplay display = EGL_NO_DISPLAY;
    return surfacelessDisplay(&display, error);
}

std::unique_ptr<OffscreenContext> OffscreenContext::create(std::string* error) {
    EGLDisplay display = EGL_NO_DISPLAY;
    if (!surfacelessDisplay(&display, error)) return nullptr;
    auto made = std::make_unique<OffscreenContext>(Token{});
    made->display_ = display;
    // The bound API is per-thread state that eglCreateContext goes by, so it has to be set first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        fail(error, eglErrorText("eglBindAPI(EGL_OPENGL_ES_API)"));
        return nullptr;
    }
    // EGL_SURFACE_TYPE defaults to window support when left out; the explicit 0 lifts that demand,
    // which a surfaceless platform might not meet.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig can succeed with no match, hence the check of the count as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        fail(error, "EGL offers no configuration for an OpenGL ES 3 context without a surface");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        fail(error, eglErrorText("eglCreateContext (OpenGL ES 3.0)"));
        return nullptr;
    }
    // Handed over before makeCurrent, so that the destructor frees the context if that step fails.
    made->context_ = context;
    if (!made->makeCurrent()) {
        fail(error, eglErrorText("eglMakeCurrent without a surface"));
        return nullptr;
    }
    // glGetString needs a current context, so this can't move above makeCurrent.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    made->rendererName_ = name ? name : "unknown";
    return made;
}

OffscreenContext::~OffscreenContext() {
    if (!display_) return;
    if (context_) {
        // EGL puts off destroying a context while it is current, so it is let go first.
        release();
        eglDestroyContext(display_, context_);
    }
}

bool OffscreenContext::makeCurrent() {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

void OffscreenContext::release() {
    // Without this test, releasing or destroying one context would detach another that the thread
    // is using.
    if (eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace rf
