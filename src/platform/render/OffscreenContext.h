#pragma once

#include <memory>
#include <string>

namespace rf {

// An OpenGL ES 3 context with no window and no display (EGL on Mesa's surfaceless platform):
// what screenshots, tests and servers draw with. It has no default framebuffer; everything
// renders into framebuffer objects.
class OffscreenContext {
public:
    // Null with `error` set when EGL or a GLES 3 context is not to be had here.
    static std::unique_ptr<OffscreenContext> create(std::string* error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Initialises the process's surfaceless display (once; it is never terminated) without
    // making a context.
    static bool holdDisplay(std::string* error);

    bool makeCurrent();
    // Leaves the thread without a current context (if this one was current).
    void release();
    const std::string& rendererName() const { return rendererName_; }

private:
    struct Token {
        explicit Token() = default;
    };

public:
    explicit OffscreenContext(Token) {}  // through create() only

private:
    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    std::string rendererName_;
};

}  // namespace rf
