/*
 * Builds the GL objects that drawing needs: shader programs with their uniform locations, the
 * vertex layouts for billboards and the overlay, a few built-in textures and the shadow map.
 * create() runs init() once and hands out a device only if every step succeeds, so a current GL
 * context is needed before calling it. Lit programs are the exception to building up front: init()
 * makes one variant as a check, and litProgram() makes the others on demand and remembers the
 * outcome. Vertex and index buffers for billboards and the overlay get their layout here but no
 * contents.
 */
#include "platform/render/RenderDevice.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/render/OverlayDrawList.h"
#include "platform/render/RenderDeviceInternal.h"
#include "platform/render/Shaders.h"

namespace rf {

namespace {

// Each init takes the next number, so no two devices in the process share one, even when made on
// different threads. Counting from 1 leaves 0 unused.
std::atomic<uint64_t> nextGeneration{1};

// Gives -1 for a uniform the linked program does not use. GL ignores values set at -1, so one set
// of lookups can serve programs that differ in their uniforms.
GLint uniform(const GlName& program, const char* name) {
    return glGetUniformLocation(program.get(), name);
}

// The variant is a mixed-radix number: fog (0 to 2) + 3 * surface (0 to 2) + 9 * point lights + 18
// * shadows + 36 * skinned. Variant 50 is 36 + 9 + 3 + 2, so skinned, point lights, textured,
// exponential fog and no shadows. Whoever picks a variant must use the same weights. The version
// line has to come first in the source.
std::string litDefines(size_t variant) {
    std::string d = "#version 300 es\n";
    if (variant >= 36) d += "#define SKINNED\n";
    if (variant % 36 >= 18) d += "#define SHADOWS\n";
    if (variant % 18 >= 9) d += "#define POINT_LIGHTS\n";
    if (variant % 9 / 3 == 1) d += "#define TEXTURED\n";
    if (variant % 9 / 3 == 2) d += "#define TERRAIN\n";
    if (variant % 3 == 1) d += "#define FOG_LINEAR\n";
    if (variant % 3 == 2) d += "#define FOG_EXP\n";
    return d;
}

// A square of value noise that tiles, four octaves, in the red channel (the others copy it).
constexpr int32_t kNoiseSide = 128;

std::vector<uint8_t> tilingNoise() {
    auto lattice = [](int32_t x, int32_t y, int32_t period, uint32_t octave) {
        // Wrapping the lattice is what makes the square tile. In the first octave, with period 4,
        // pixel 127 lies at 3.97, between points 3 and 4, and point 4 wraps to 0, the point the
        // next copy starts with.
        x = (x % period + period) % period;
        y = (y % period + period) % period;
        uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^
                     static_cast<uint32_t>(y) * 0xd8163841u ^ (octave + 1) * 0xcb1ab31fu;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xffffu) / 65535.0f;
    };
    std::vector<uint8_t> rgba(static_cast<size_t>(kNoiseSide) * kNoiseSide * 4);
    for (int32_t y = 0; y < kNoiseSide; ++y) {
        for (int32_t x = 0; x < kNoiseSide; ++x) {
            float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
            for (uint32_t octave = 0; octave < 4; ++octave) {
                const int32_t period = 4 << octave;  // cells across the square
                const float fx = static_cast<float>(x * period) / kNoiseSide;
                const float fy = static_cast<float>(y * period) / kNoiseSide;
                const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
                float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
                // Smoothstep flattens the slope at the cell borders, so the lattice does not show
                // as creases.
                tx = tx * tx * (3 - 2 * tx);
                ty = ty * ty * (3 - 2 * ty);
                const float a =
                    lerp(lattice(ix, iy, period, octave), lattice(ix + 1, iy, period, octave), tx);
                const float b = lerp(lattice(ix, iy + 1, period, octave),
                                     lattice(ix + 1, iy + 1, period, octave), tx);
                sum += amplitude * lerp(a, b, ty);
                weight += amplitude;
                amplitude *= 0.5f;
            }
            // The weights add up to 1 + 0.5 + 0.25 + 0.125 = 1.875. Dividing by that brings the
            // sum back to 0..1, so the result fits a byte.
            const auto v = static_cast<uint8_t>(std::lround(sum / weight * 255.0f));
            const size_t i = (static_cast<size_t>(y) * kNoiseSide + static_cast<size_t>(x)) * 4;
            rgba[i] = rgba[i + 1] = rgba[i + 2] = v;
            rgba[i + 3] = 255;
        }
    }
    return rgba;
}

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::create(std::string* error) {
    auto device = std::make_unique<RenderDevice>(Token{});
    // A failed init destroys the half-built device; the caller gets null and the reason in error.
    if (!device->init(error)) return nullptr;
    return device;
}

RenderDevice::~RenderDevice() = default;

bool RenderDevice::init(std::string* error) {
    generation_ = nextGeneration.fetch_add(1);
    // The richest variant up front, so a broken lit source fails here rather than mid-frame;
    // the others are built the first time a frame asks for them.
    if (!litProgram(kLitVariants - 1, error)) return false;

    if (!makeShadowProgram(false, error) || !makeShadowProgram(true, error)) return false;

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
    skySun_ = uniform(skyProgram_, "uSun");
    skyClouds_ = uniform(skyProgram_, "uClouds");
    skyCloudColor_ = uniform(skyProgram_, "uCloudColor");
    skyNoise_ = uniform(skyProgram_, "uNoise");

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

    // Joint matrices are read texel by texel: no filtering, no mipmaps.
    palette_ = makeTexture();
    glBindTexture(GL_TEXTURE_2D, palette_.get());
    // 32-bit float textures cannot be filtered in plain ES 3, and the default minifying filter
    // expects mipmaps; either would leave the palette incomplete and unreadable. Its storage is
    // allocated by uploadPalette, not here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    white_ = makeTexture();
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    // One opaque white texel, which overlayTexture returns when there is no usable picture.
    uploadImage(white_.get(), 1, 1, whitePixel, TextureUse::Overlay);
    noise_ = makeTexture();
    const std::vector<uint8_t> noise = tilingNoise();
    uploadImage(noise_.get(), kNoiseSide, kNoiseSide, noise.data(), TextureUse::Data);

    emptyVertexArray_ = makeVertexArray();
    instanceBuffer_ = makeBuffer();

    billboardVertexArray_ = makeVertexArray();
    billboardVertices_ = makeBuffer();
    billboardIndices_ = makeBuffer();
    // The layout is recorded once, against buffers that are still empty. The pointers refer to the
    // buffer names, so filling or resizing the buffers later does not invalidate them.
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
    // Two floats of position, two of uv and four of colour: 8 + 8 + 16 bytes, with no padding.
    static_assert(sizeof(OverlayVertex) == 32, "the overlay's vertices go to the GPU as they are");
    const auto us = static_cast<GLsizei>(sizeof(OverlayVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us,
                          byteOffset(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, byteOffset(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, byteOffset(offsetof(OverlayVertex, color)));
    // Unbinding keeps later element buffer binds from altering the overlay's vertex array.
    glBindVertexArray(0);

    if (!initShadowMap(error)) return false;
    // GL holds an error until it is asked for, so this one check at the end covers the calls
    // above, the shadow map's included. An error left pending from before init can surface here
    // too.
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        *error = "OpenGL error " + std::to_string(status) + " while setting up the renderer";
        return false;
    }
    return true;
}

// The variant must be below kLitVariants. The pointer returned refers to the device's own table,
// so it must not outlive the device.
RenderDevice::LitProgram* RenderDevice::litProgram(size_t variant, std::string* error) {
    LitProgram& lit = lit_[variant];
    // A variant is compiled at most once. After a failure, later calls return null at once and
    // leave error untouched, so a broken variant does not cost a compile every frame.
    if (lit.tried) return lit.program ? &lit : nullptr;
    lit.tried = true;
    const std::string prelude = litDefines(variant);
    lit.program = makeProgram((prelude + shaders::kSkinning + shaders::kLitVertex).c_str(),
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
    lit.layers = uniform(p, "uLayers");
    lit.noise = uniform(p, "uNoise");
    lit.layerCount = uniform(p, "uLayerCount");
    lit.palette = uniform(p, "uPalette");
    return &lit;
}

// Slot 0 holds the rigid program and slot 1 the skinned one. Only the vertex stage differs between
// them; the fragment source is the same.
bool RenderDevice::makeShadowProgram(bool skinned, std::string* error) {
    const std::string prelude = std::string("#version 300 es\n") +
                                (skinned ? "#define SKINNED\n" : "") + shaders::kSkinning;
    ShadowProgram& s = shadowPrograms_[skinned ? 1 : 0];
    s.program =
        makeProgram((prelude + shaders::kShadowVertex).c_str(),
                    (std::string("#version 300 es\n") + shaders::kShadowFragment).c_str(), error);
    if (!s.program) return false;
    s.viewProjection = uniform(s.program, "uViewProjection");
    s.palette = uniform(s.program, "uPalette");
    return true;
}

bool RenderDevice::initShadowMap(std::string* error) {
    constexpr GLsizei size = kShadowMapTexels;
    shadowMap_ = makeTexture();
    glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // ES 3 allows linear filtering of a depth texture only while comparison is on, so these
    // filters depend on the compare mode set below.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Hardware comparison with linear filtering: every tap is already a 2x2 soft test.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A sample counts as lit when its reference depth is no greater than the stored one: against a
    // stored 0.50, a reference of 0.40 gives 1 and 0.60 gives 0. Filtering then blends the
    // neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFramebuffer_ = makeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.get(), 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so colour output and reads are turned off. Both settings
    // belong to the bound framebuffer and must be made before it is unbound.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // Asked while the shadow framebuffer is still bound; after the next line the answer would be
    // about framebuffer 0, which an offscreen context does not have.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        *error = "the shadow map framebuffer is incomplete";
        return false;
    }
    return true;
}

}  // namespace rf
