#include "platform/render/RenderDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/render/OverlayDrawList.h"
#include "platform/render/Shaders.h"

namespace rf {

namespace {

std::atomic<uint64_t> nextGeneration{1};

constexpr GLuint kInstanceFirstLocation = 4;
constexpr float kFlatness = 0.65f;
constexpr uint64_t kOverlayTextureIdleFrames = 120;

const void* byteOffset(size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

void setVec3(GLint location, Vec3 v) {
    glUniform3f(location, v.x, v.y, v.z);
}
void setColor3(GLint location, Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

GLint uniform(const GlName& program, const char* name) {
    return glGetUniformLocation(program.get(), name);
}

// Uploads RGBA8 rows (top first) with mipmaps; v = 0 is the top row.
void uploadImage(GLuint texture, int32_t width, int32_t height, const uint8_t* rgba, bool mipmaps) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Which lit variant a draw needs; the order matches the bits litDefines reads back.
size_t litVariant(bool shadows, bool points, bool textured, int32_t fogMode) {
    const size_t fog = fogMode >= 2 ? 2 : (fogMode == 1 ? 1 : 0);
    return (shadows ? 12u : 0u) + (points ? 6u : 0u) + (textured ? 3u : 0u) + fog;
}

std::string litDefines(size_t variant) {
    std::string d = "#version 300 es\n";
    if (variant >= 12) d += "#define SHADOWS\n";
    if (variant % 12 >= 6) d += "#define POINT_LIGHTS\n";
    if (variant % 6 >= 3) d += "#define TEXTURED\n";
    if (variant % 3 == 1) d += "#define FOG_LINEAR\n";
    if (variant % 3 == 2) d += "#define FOG_EXP\n";
    return d;
}

bool usableImage(const ImageData* image) {
    return image && image->width > 0 && image->height > 0 &&
           image->rgba.size() >=
               static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4;
}

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::create(std::string* error) {
    auto device = std::make_unique<RenderDevice>(Token{});
    if (!device->init(error)) return nullptr;
    return device;
}

RenderDevice::~RenderDevice() = default;

bool RenderDevice::init(std::string* error) {
    generation_ = nextGeneration.fetch_add(1);
    // The richest variant up front, so a broken lit source fails here rather than mid-frame;
    // the others are built the first time a frame asks for them.
    if (!litProgram(kLitVariants - 1, error)) return false;

    shadowProgram_ = makeProgram(shaders::kShadowVertex, shaders::kShadowFragment, error);
    if (!shadowProgram_) return false;
    shadowViewProjection_ = uniform(shadowProgram_, "uViewProjection");

    skyProgram_ = makeProgram(shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (!skyProgram_) return false;
    skyForward_ = uniform(skyProgram_, "uForward");
    skyRight_ = uniform(skyProgram_, "uRight");
    skyUp_ = uniform(skyProgram_, "uUp");
    skyTop_ = uniform(skyProgram_, "uTop");
    skyHorizon_ = uniform(skyProgram_, "uHorizon");
    skySunDirection_ = uniform(skyProgram_, "uSunDirection");
    skySunColor_ = uniform(skyProgram_, "uSunColor");
    skyFogColor_ = uniform(skyProgram_, "uFogColor");
    skyFogOn_ = uniform(skyProgram_, "uFogOn");

    billboardProgram_ = makeProgram(shaders::kBillboardVertex, shaders::kBillboardFragment, error);
    if (!billboardProgram_) return false;
    billboardViewProjection_ = uniform(billboardProgram_, "uViewProjection");
    billboardCamera_ = uniform(billboardProgram_, "uCameraPosition");
    billboardFogColor_ = uniform(billboardProgram_, "uFogColor");
    billboardFogParams_ = uniform(billboardProgram_, "uFogParams");

    overlayProgram_ = makeProgram(shaders::kOverlayVertex, shaders::kOverlayFragment, error);
    if (!overlayProgram_) return false;
    overlayScreen_ = uniform(overlayProgram_, "uScreen");
    overlayTextureLocation_ = uniform(overlayProgram_, "uTexture");

    white_ = makeTexture();
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    uploadImage(white_.get(), 1, 1, whitePixel, false);

    emptyVertexArray_ = makeVertexArray();
    instanceBuffer_ = makeBuffer();

    billboardVertexArray_ = makeVertexArray();
    billboardVertices_ = makeBuffer();
    billboardIndices_ = makeBuffer();
    glBindVertexArray(billboardVertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, billboardVertices_.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, billboardIndices_.get());
    const auto bs = static_cast<GLsizei>(sizeof(BillboardVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bs,
                          byteOffset(offsetof(BillboardVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, bs, byteOffset(offsetof(BillboardVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, bs,
                          byteOffset(offsetof(BillboardVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, bs,
                          byteOffset(offsetof(BillboardVertex, params)));

    overlayVertexArray_ = makeVertexArray();
    overlayVertices_ = makeBuffer();
    overlayIndices_ = makeBuffer();
    glBindVertexArray(overlayVertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, overlayVertices_.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndices_.get());
    static_assert(sizeof(OverlayVertex) == 32, "the overlay's vertices go to the GPU as they are");
    const auto us = static_cast<GLsizei>(sizeof(OverlayVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us,
                          byteOffset(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, byteOffset(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, byteOffset(offsetof(OverlayVertex, color)));
    glBindVertexArray(0);

    if (!initShadowMap(error)) return false;
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        *error = "OpenGL error " + std::to_string(status) + " while setting up the renderer";
        return false;
    }
    return true;
}

RenderDevice::LitProgram* RenderDevice::litProgram(size_t variant, std::string* error) {
    LitProgram& lit = lit_[variant];
    if (lit.tried) return lit.program ? &lit : nullptr;
    lit.tried = true;
    const std::string prelude = litDefines(variant);
    lit.program = makeProgram((prelude + shaders::kLitVertex).c_str(),
                              (prelude + shaders::kLitFragment).c_str(), error);
    if (!lit.program) return nullptr;
    const GlName& p = lit.program;
    lit.viewProjection = uniform(p, "uViewProjection");
    lit.shadowMatrix = uniform(p, "uShadowMatrix");
    lit.shadowNormalOffset = uniform(p, "uShadowNormalOffset");
    lit.texture = uniform(p, "uTexture");
    lit.shadowMap = uniform(p, "uShadowMap");
    lit.cameraPosition = uniform(p, "uCameraPosition");
    lit.sunDirection = uniform(p, "uSunDirection");
    lit.sunColor = uniform(p, "uSunColor");
    lit.shadowParams = uniform(p, "uShadowParams");
    lit.ambient = uniform(p, "uAmbient");
    lit.pointCount = uniform(p, "uPointCount");
    lit.pointPosition = uniform(p, "uPointPosition");
    lit.pointColor = uniform(p, "uPointColor");
    lit.fogColor = uniform(p, "uFogColor");
    lit.fogParams = uniform(p, "uFogParams");
    lit.transparent = uniform(p, "uTransparent");
    lit.flatness = uniform(p, "uFlatness");
    return &lit;
}

bool RenderDevice::initShadowMap(std::string* error) {
    constexpr GLsizei size = kShadowMapTexels;
    shadowMap_ = makeTexture();
    glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Hardware comparison with linear filtering: every tap is already a 2x2 soft test.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFramebuffer_ = makeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.get(), 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        *error = "the shadow map framebuffer is incomplete";
        return false;
    }
    return true;
}

// --- caches ----------------------------------------------------------------------------------

const GpuMesh* RenderDevice::mesh(const std::string& key) const {
    auto it = meshes_.find(key);
    return it == meshes_.end() ? nullptr : it->second.get();
}

const GpuMesh* RenderDevice::addMesh(const std::string& key, const MeshData* data) {
    if (!data || data->indices.empty()) {
        meshes_[key] = nullptr;
        return nullptr;
    }
    auto m = std::make_unique<GpuMesh>();
    m->vertexArray = makeVertexArray();
    m->vertices = makeBuffer();
    m->indices = makeBuffer();
    m->indexCount = static_cast<GLsizei>(data->indices.size());
    m->bounds = data->bounds;
    glBindVertexArray(m->vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, m->vertices.get());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data->vertices.size() * sizeof(MeshVertex)),
                 data->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data->indices.size() * sizeof(uint32_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          byteOffset(offsetof(MeshVertex, color)));
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(kInstanceFirstLocation + i);
        glVertexAttribDivisor(kInstanceFirstLocation + i, 1);
    }
    glBindVertexArray(0);
    const GpuMesh* made = m.get();
    meshes_[key] = std::move(m);
    return made;
}

GLuint RenderDevice::texture(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? 0 : it->second.get();
}

GLuint RenderDevice::addTexture(const std::string& key, const ImageData* image) {
    if (!usableImage(image)) {
        textures_[key] = GlName();
        return 0;
    }
    GlName t = makeTexture();
    uploadImage(t.get(), image->width, image->height, image->rgba.data(), true);
    const GLuint name = t.get();
    textures_[key] = std::move(t);
    return name;
}

GLuint RenderDevice::overlayTexture(const ImageData* image) {
    if (!usableImage(image)) return white_.get();
    OverlayTexture& t = overlayTextures_[image];
    if (!t.texture || t.version != image->version || t.width != image->width ||
        t.height != image->height) {
        if (!t.texture) t.texture = makeTexture();
        uploadImage(t.texture.get(), image->width, image->height, image->rgba.data(), false);
        t.version = image->version;
        t.width = image->width;
        t.height = image->height;
    }
    t.lastUsed = overlayFrame_;
    return t.texture.get();
}

// --- targets ---------------------------------------------------------------------------------

void RenderDevice::useDefaultTarget(int32_t width, int32_t height) {
    offscreenBound_ = false;
    targetWidth_ = width;
    targetHeight_ = height;
    bindCurrentTarget();
}

bool RenderDevice::useOffscreenTarget(int32_t width, int32_t height, std::string* error) {
    Target& t = offscreen_;
    if (t.width != width || t.height != height || !t.framebuffer) {
        t = Target{};
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        const GLsizei samples = std::min<GLint>(maxSamples, 4);
        t.resolveFramebuffer = makeFramebuffer();
        t.resolveColor = makeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, t.resolveColor.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFramebuffer.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  t.resolveColor.get());
        t.framebuffer = makeFramebuffer();
        t.color = makeRenderbuffer();
        t.depth = makeRenderbuffer();
        t.multisampled = samples > 1;
        glBindRenderbuffer(GL_RENDERBUFFER, t.color.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.multisampled ? samples : 0, GL_RGBA8,
                                         width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.multisampled ? samples : 0,
                                         GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  t.color.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  t.depth.get());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            t = Target{};
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            *error = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                     " offscreen framebuffer";
            return false;
        }
        t.width = width;
        t.height = height;
    }
    offscreenBound_ = true;
    targetWidth_ = width;
    targetHeight_ = height;
    bindCurrentTarget();
    return true;
}

void RenderDevice::bindCurrentTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, offscreenBound_ ? offscreen_.framebuffer.get() : 0);
    glViewport(0, 0, targetWidth_, targetHeight_);
}

bool RenderDevice::readOffscreen(std::vector<uint8_t>* rgba) {
    const Target& t = offscreen_;
    if (!t.framebuffer) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFramebuffer.get());
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.resolveFramebuffer.get());
    const size_t row = static_cast<size_t>(t.width) * 4;
    const size_t rows = static_cast<size_t>(t.height);
    readback_.resize(row * rows);
    rgba->resize(row * rows);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
    // OpenGL reads from the bottom row up; pictures go from the top down.
    for (size_t y = 0; y < rows; ++y)
        std::memcpy(rgba->data() + y * row, readback_.data() + (rows - 1 - y) * row, row);
    bindCurrentTarget();
    return glGetError() == GL_NO_ERROR;
}

// --- passes ----------------------------------------------------------------------------------

void RenderDevice::clearTarget(Color color) {
    bindCurrentTarget();
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderDevice::uploadInstances(std::span<const DrawItem* const> items) {
    instanceData_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = *items[i];
        Instance& in = instanceData_[i];
        std::memcpy(in.model, d.model.m, sizeof in.model);
        in.tint[0] = d.color.r;
        in.tint[1] = d.color.g;
        in.tint[2] = d.color.b;
        in.tint[3] = d.color.a;
        in.params[0] = d.emissive;
        in.params[1] = in.params[2] = in.params[3] = 0.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    const size_t bytes = items.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max<size_t>(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

void RenderDevice::bindInstanceAttributes(size_t firstInstance) {
    // OpenGL ES 3.0 has no base instance: point the per-instance attributes at the batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    const size_t base = firstInstance * sizeof(Instance);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(kInstanceFirstLocation + column, 4, GL_FLOAT, GL_FALSE, stride,
                              byteOffset(base + offsetof(Instance, model) + column * 16));
    }
    glVertexAttribPointer(kInstanceFirstLocation + 4, 4, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(base + offsetof(Instance, tint)));
    glVertexAttribPointer(kInstanceFirstLocation + 5, 4, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(base + offsetof(Instance, params)));
}

namespace {

// Calls draw(first, count) for each run of items sharing mesh and texture.
template <class Draw>
void forEachRun(std::span<const DrawItem* const> items, Draw draw) {
    size_t first = 0;
    while (first < items.size()) {
        size_t end = first + 1;
        while (end < items.size() && items[end]->mesh == items[first]->mesh &&
               items[end]->texture == items[first]->texture)
            ++end;
        draw(first, end - first);
        first = end;
    }
}

}  // namespace

void RenderDevice::renderShadowMap(std::span<const DrawItem* const> casters,
                                   const Mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
    glViewport(0, 0, kShadowMapTexels, kShadowMapTexels);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces cast, so open planes and single-sided walls still throw shadows; the offset
    // keeps lit surfaces from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    if (!casters.empty()) {
        glUseProgram(shadowProgram_.get());
        glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, lightViewProjection.m);
        uploadInstances(casters);
        forEachRun(casters, [&](size_t first, size_t count) {
            const GpuMesh& m = *casters[first]->mesh;
            glBindVertexArray(m.vertexArray.get());
            bindInstanceAttributes(first);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(count));
            ++drawCalls_;
            instances_ += static_cast<int32_t>(count);
        });
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    bindCurrentTarget();
}

void RenderDevice::beginView(const ViewSetup& view, Color clearColor, bool clearColorBuffer) {
    bindCurrentTarget();
    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    GLbitfield mask = GL_DEPTH_BUFFER_BIT;
    if (clearColorBuffer) {
        glClearColor(clearColor.r, clearColor.g, clearColor.b, 1.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    glClear(mask);
}

void RenderDevice::drawSky(const ViewSetup& view, Color top, Color horizon,
                           const SceneLighting& lighting) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_.get());
    setVec3(skyForward_, view.forward);
    setVec3(skyRight_, view.right * (view.tanHalfFov * view.aspect));
    setVec3(skyUp_, view.up * view.tanHalfFov);
    setColor3(skyTop_, top);
    setColor3(skyHorizon_, horizon);
    setVec3(skySunDirection_, lighting.sunDirection);
    setColor3(skySunColor_, lighting.sunColor);
    setColor3(skyFogColor_, lighting.fogColor);
    glUniform1f(skyFogOn_, lighting.fogMode != 0 ? 1.0f : 0.0f);
    glBindVertexArray(emptyVertexArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glBindVertexArray(0);
}

void RenderDevice::setFog(GLint colorLocation, GLint paramsLocation,
                          const SceneLighting& lighting) {
    setColor3(colorLocation, lighting.fogColor);
    glUniform4f(paramsLocation, lighting.fogStart, lighting.fogEnd, lighting.fogDensity,
                static_cast<float>(lighting.fogMode));
}

void RenderDevice::drawItems(std::span<const DrawItem* const> items, const ViewSetup& view,
                             const SceneLighting& lighting, bool transparent) {
    if (items.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    // Meshes wind counter-clockwise seen from outside in a right-handed sense; through the
    // game's left-handed view that arrives on screen clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
    glActiveTexture(GL_TEXTURE0);

    // Uniforms belong to a program: each variant gets this call's values the first time one
    // of its batches comes up.
    ++litPass_;
    const bool shadows = view.shadows;
    const bool points = view.pointCount > 0;
    const LitProgram* current = nullptr;
    uploadInstances(items);
    forEachRun(items, [&](size_t first, size_t count) {
        const DrawItem& d = *items[first];
        std::string error;
        LitProgram* lit =
            litProgram(litVariant(shadows, points, d.texture != 0, lighting.fogMode), &error);
        if (!lit) return;  // a variant that does not build draws nothing, and is tried once
        if (lit != current) {
            glUseProgram(lit->program.get());
            if (lit->uniformPass != litPass_) {
                setLitUniforms(*lit, view, lighting, transparent);
                lit->uniformPass = litPass_;
            }
            current = lit;
        }
        glBindVertexArray(d.mesh->vertexArray.get());
        bindInstanceAttributes(first);
        if (d.texture) glBindTexture(GL_TEXTURE_2D, d.texture);
        glDrawElementsInstanced(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++drawCalls_;
        instances_ += static_cast<int32_t>(count);
    });
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void RenderDevice::setLitUniforms(const LitProgram& lit, const ViewSetup& view,
                                  const SceneLighting& lighting, bool transparent) {
    glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, view.viewProjection.m);
    glUniformMatrix4fv(lit.shadowMatrix, 1, GL_FALSE, view.shadowMatrix.m);
    glUniform1f(lit.shadowNormalOffset, view.shadows ? view.shadowNormalOffset : 0.0f);
    glUniform1i(lit.texture, 0);
    glUniform1i(lit.shadowMap, 1);
    setVec3(lit.cameraPosition, view.position);
    setVec3(lit.sunDirection, lighting.sunDirection);
    setColor3(lit.sunColor, lighting.sunColor);
    glUniform4f(lit.shadowParams, view.shadows ? 1.0f : 0.0f, view.shadowTexel,
                lighting.shadowStrength, view.shadowBias);
    setColor3(lit.ambient, lighting.ambient);
    if (lit.pointCount >= 0) {
        float positions[kPointLightsPerView * 4] = {};
        float colors[kPointLightsPerView * 4] = {};
        for (int32_t i = 0; i < view.pointCount; ++i) {
            const PointLightData& p = view.points[i];
            const size_t k = static_cast<size_t>(i) * 4;
            positions[k] = p.position.x;
            positions[k + 1] = p.position.y;
            positions[k + 2] = p.position.z;
            positions[k + 3] = p.range;
            colors[k] = p.color.r;
            colors[k + 1] = p.color.g;
            colors[k + 2] = p.color.b;
            colors[k + 3] = 1.0f;
        }
        glUniform1i(lit.pointCount, view.pointCount);
        glUniform4fv(lit.pointPosition, kPointLightsPerView, positions);
        glUniform4fv(lit.pointColor, kPointLightsPerView, colors);
    }
    setFog(lit.fogColor, lit.fogParams, lighting);
    glUniform1f(lit.transparent, transparent ? 1.0f : 0.0f);
    glUniform1f(lit.flatness, kFlatness);
}

void RenderDevice::drawBillboards(std::span<const BillboardVertex> quads, const ViewSetup& view,
                                  const SceneLighting& lighting, bool decals) {
    const size_t quadCount = quads.size() / 4;
    if (quadCount == 0) return;
    glBindVertexArray(billboardVertexArray_.get());
    if (quadCount > billboardCapacity_) {
        // The index pattern of a quad never changes: grow it only when more are needed.
        billboardCapacity_ = std::max<size_t>(quadCount, billboardCapacity_ * 2);
        std::vector<uint32_t> indices(billboardCapacity_ * 6);
        for (uint32_t q = 0; q < billboardCapacity_; ++q) {
            const uint32_t v = q * 4;
            const uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(pattern, pattern + 6, indices.begin() + q * 6);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, billboardVertices_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(BillboardVertex)),
                 quads.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (decals) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
    }
    glUseProgram(billboardProgram_.get());
    glUniformMatrix4fv(billboardViewProjection_, 1, GL_FALSE, view.viewProjection.m);
    setVec3(billboardCamera_, view.position);
    setFog(billboardFogColor_, billboardFogParams_, lighting);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void RenderDevice::drawOverlay(const OverlayDrawList& list) {
    ++overlayFrame_;
    const float screenWidth = list.screen.x, screenHeight = list.screen.y;
    if (!list.batches.empty() && !list.vertices.empty() && screenWidth > 0.0f &&
        screenHeight > 0.0f) {
        bindCurrentTarget();
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        glUseProgram(overlayProgram_.get());
        glUniform2f(overlayScreen_, screenWidth, screenHeight);
        glUniform1i(overlayTextureLocation_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(overlayVertexArray_.get());
        glBindBuffer(GL_ARRAY_BUFFER, overlayVertices_.get());
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.vertices.size() * sizeof(OverlayVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        const float sx = static_cast<float>(targetWidth_) / screenWidth;
        const float sy = static_cast<float>(targetHeight_) / screenHeight;
        for (const OverlayBatch& b : list.batches) {
            if (b.indexCount == 0 ||
                static_cast<size_t>(b.firstIndex) + b.indexCount > list.indices.size())
                continue;
            const float x0 = std::clamp(b.clip.x * sx, 0.0f, static_cast<float>(targetWidth_));
            const float y0 = std::clamp(b.clip.y * sy, 0.0f, static_cast<float>(targetHeight_));
            const float x1 =
                std::clamp((b.clip.x + b.clip.z) * sx, x0, static_cast<float>(targetWidth_));
            const float y1 =
                std::clamp((b.clip.y + b.clip.w) * sy, y0, static_cast<float>(targetHeight_));
            if (x1 - x0 < 0.5f || y1 - y0 < 0.5f) continue;
            glScissor(static_cast<GLint>(std::floor(x0)), static_cast<GLint>(std::floor(y0)),
                      static_cast<GLsizei>(std::ceil(x1 - x0)),
                      static_cast<GLsizei>(std::ceil(y1 - y0)));
            glBindTexture(GL_TEXTURE_2D, overlayTexture(b.image));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           byteOffset(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
            ++drawCalls_;
        }
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
    }
    // Pictures the overlay stopped showing give their textures back after a while.
    for (auto it = overlayTextures_.begin(); it != overlayTextures_.end();) {
        if (overlayFrame_ - it->second.lastUsed > kOverlayTextureIdleFrames) {
            it = overlayTextures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rf
