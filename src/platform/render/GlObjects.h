#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <utility>

namespace rf {

// One OpenGL object name that deletes itself. Only ever destroyed while its context is
// current: the renderer keeps that promise by releasing its device before any context goes.
class GlName {
public:
    using Deleter = void (*)(GLuint);

    GlName() = default;
    GlName(GLuint name, Deleter deleter) : name_(name), deleter_(deleter) {}
    ~GlName() { reset(); }
    GlName(GlName&& other) noexcept
        : name_(std::exchange(other.name_, 0)), deleter_(other.deleter_) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
            deleter_ = other.deleter_;
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void reset() {
        if (name_ != 0 && deleter_) deleter_(name_);
        name_ = 0;
    }

private:
    GLuint name_ = 0;
    Deleter deleter_ = nullptr;
};

GlName makeBuffer();
GlName makeTexture();
GlName makeVertexArray();
GlName makeFramebuffer();
GlName makeRenderbuffer();
// Compiles and links GLSL ES 3.00 sources; an empty name with `error` set on failure.
GlName makeProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

}  // namespace rf
