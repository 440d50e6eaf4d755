#include "platform/render/RenderDevice.h"

#include <atomic>
#include <cstddef>

#include "platform/render/OverlayDrawList.h"
#include "platform/render/RenderDeviceInternal.h"
#include "platform/render/Shaders.h"

namespace rf {

namespace {

std::atomic<uint64_t> nextGeneration{1};

GLint uniform(const GlName& program, const char* name) {
    return glGetUniformLocation(program.get(), name);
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

}  // namespace rf
