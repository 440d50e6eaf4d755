/*
 * Creates OpenGL objects and hands each one back in a GlName carrying the delete call for its
 * kind. Building a program compiles both stages and links them, holding every intermediate object
 * in a GlName so that an early return releases it. All of it needs a current context.
 */
#include "platform/render/GlObjects.h"

#include <vector>

namespace rf {

GlName makeBuffer() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    // glDelete calls take a count and an address, so a small function adapts them to the single
    // name a Deleter receives.
    return {n, [](GLuint x) { glDeleteBuffers(1, &x); }};
}

GlName makeTexture() {
    GLuint n = 0;
    glGenTextures(1, &n);
    return {n, [](GLuint x) { glDeleteTextures(1, &x); }};
}

GlName makeVertexArray() {
    GLuint n = 0;
    glGenVertexArrays(1, &n);
    return {n, [](GLuint x) { glDeleteVertexArrays(1, &x); }};
}

GlName makeFramebuffer() {
    GLuint n = 0;
    glGenFramebuffers(1, &n);
    return {n, [](GLuint x) { glDeleteFramebuffers(1, &x); }};
}

GlName makeRenderbuffer() {
    GLuint n = 0;
    glGenRenderbuffers(1, &n);
    return {n, [](GLuint x) { glDeleteRenderbuffers(1, &x); }};
}

namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one zeroed character, so an object without a log still yields a valid empty string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return text.data();
}

GlName compile(GLenum stage, const char* source, std::string* error) {
    GlName shader(glCreateShader(stage), [](GLuint x) { glDeleteShader(x); });
    GLuint s = shader.get();
    // The null length array tells GL that the source ends at its zero terminator.
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " shader: " + infoLog(s, false);
        return {};
    }
    return shader;
}

}  // namespace

GlName makeProgram(const char* vertexSource, const char* fragmentSource, std::string* error) {
    // `error` is written without a null check on failure, so callers must pass a real string.
    GlName vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return {};
    GlName fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) return {};
    GlName program(glCreateProgram(), [](GLuint x) { glDeleteProgram(x); });
    glAttachShader(program.get(), vs.get());
    glAttachShader(program.get(), fs.get());
    glLinkProgram(program.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        *error = "shader link: " + infoLog(program.get(), true);
        return {};
    }
    // GL keeps a deleted shader alive while it is attached. Detaching lets both go when `vs` and
    // `fs` leave scope; the linked program no longer needs them.
    glDetachShader(program.get(), vs.get());
    glDetachShader(program.get(), fs.get());
    return program;
}

}  // namespace rf
