#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GlObjects.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderMath.h"

namespace rf {

struct ImageData;
struct OverlayDrawList;

inline constexpr int32_t kShadowMapTexels = 2048;  // a side
inline constexpr int32_t kPointLightsPerView = 4;  // as many as the lit program takes
// Joint palettes go to the GPU as rows of a float texture this many texels wide; each joint
// takes three texels (the rows of its 3 x 4 matrix).
inline constexpr int32_t kPaletteTexels = 1024;
inline constexpr size_t kMaxPaletteJoints = 64 * 1024;  // all characters of a frame

struct GpuMesh {
    GlName vertexArray;
    GlName vertices;
    GlName indices;
    GlName skin;  // joints and weights, for a skinned mesh
    GLsizei indexCount = 0;
    Aabb bounds;
    GlName texture;  // the model's own picture, drawn when its renderer names none
    bool skinned = false;
};

// One mesh to draw with one material, already placed in the world.
struct DrawItem {
    const GpuMesh* mesh = nullptr;
    GLuint texture = 0;  // 0 draws untextured
    Mat4 model;
    Color color;
    float emissive = 0.0f;
    float textureTile = 0.0f;  // above 0: a unit box's faces mapped by size, a repeat this wide
    int32_t layers = 0;        // above 0: a terrain whose texture is this many stacked layers
    int32_t palette = 0;       // skinned meshes: the first joint of theirs in the frame's palette
    Aabb bounds;               // world space
    int32_t layer = 0;
    bool transparent = false;
    bool castShadows = true;
    float sortDepth = 0.0f;  // distance along the view, for transparent items
};

struct SceneLighting {
    Vec3 sunDirection{0, -1, 0};  // the way the light travels
    Color sunColor{0, 0, 0, 1};   // times intensity; black without a sun
    Color sunLinear{0, 0, 0, 1};  // the same in linear light, what surfaces are lit by
    bool sunShadows = false;
    Color ambient;
    int32_t fogMode = 0;  // 0 off, 1 linear, 2 exponential
    Color fogColor;
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    float fogDensity = 0.0f;
    float shadowDistance = 60.0f;
    float shadowStrength = 0.75f;
};

struct PointLightData {
    Vec3 position;
    float range = 10.0f;
    Color color;  // linear, times intensity
};

// What a camera's sky shows; colours as authored (sRGB).
struct SkySetup {
    Color top;
    Color horizon;
    float sunRadius = 0.0f;   // radians; 0 hides the disc
    float cloudCover = 0.0f;  // 0 clear .. 1 overcast
    Color cloudColor{1, 1, 1, 1};
    Vec2 cloudDrift;           // offset of the cloud layer, in noise repeats
    float cloudScale = 0.25f;  // noise repeats per unit of the layer
};

// Everything a pass needs to know about one camera's view.
struct ViewSetup {
    Mat4 view;
    Mat4 projection;
    Mat4 viewProjection;
    Vec3 position;
    Vec3 forward{0, 0, 1};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    float tanHalfFov = 0.577f;
    float aspect = 1.0f;
    int32_t x = 0, y = 0, width = 1, height = 1;  // pixels, from the bottom left
    PointLightData points[kPointLightsPerView];
    int32_t pointCount = 0;
    bool shadows = false;
    Mat4 shadowMatrix;
    float shadowTexel = 0.0f;         // in shadow-map coordinates
    float shadowBias = 0.0f;          // in shadow-map depth
    float shadowNormalOffset = 0.0f;  // metres
};

struct BillboardVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
    Vec2 params;  // x additive, y soft edge
};

// The OpenGL side of the renderer for one context: programs, meshes and textures on the GPU,
// render targets and the passes. Made and destroyed only while its context is current.
class RenderDevice {
private:
    struct Token {
        explicit Token() = default;
    };

public:
    static std::unique_ptr<RenderDevice> create(std::string* error);
    explicit RenderDevice(Token) {}  // through create() only
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Unique across every device of the process, so cached handles from an old one never match.
    uint64_t generation() const { return generation_; }

    // Meshes and textures by key; a failed load is remembered as null so it is tried once.
    bool hasMesh(const std::string& key) const { return meshes_.contains(key); }
    const GpuMesh* mesh(const std::string& key) const;
    const GpuMesh* addMesh(const std::string& key, const MeshData* data);
    bool hasTexture(const std::string& key) const { return textures_.contains(key); }
    GLuint texture(const std::string& key) const;
    GLuint addTexture(const std::string& key, const ImageData* image);
    // A picture of `layers` equal squares stacked top to bottom, as one layered texture (a
    // terrain's ground kinds). Refused (remembered as 0) when it does not divide so.
    GLuint addLayeredTexture(const std::string& key, const ImageData* image, int32_t* layers);
    int32_t layerCount(GLuint texture) const;  // 0 for a texture that is not layered

    // Render targets: the window's framebuffer, or an offscreen one of the given size.
    void useDefaultTarget(int32_t width, int32_t height);
    bool useOffscreenTarget(int32_t width, int32_t height, std::string* error);
    // Reads the offscreen target back: RGBA8, rows from the top.
    bool readOffscreen(std::vector<uint8_t>* rgba);
    // Multisampling of offscreen targets made from now on (0 or 1: none; at most 4).
    void setOffscreenSamples(int32_t samples) { offscreenSamples_ = samples; }
    // Sends drawing to a target `scale` of the current one's size each way (its size in
    // `width`, `height`) until endScaledScene() stretches it over the current target. False,
    // drawing on into the current target, when that one is multisampled (a stretch cannot be
    // copied into it) or no such target can be made (`error` says why).
    bool beginScaledScene(float scale, int32_t* width, int32_t* height, std::string* error);
    void endScaledScene();

    // --- passes -------------------------------------------------------------------------
    void resetStats() { drawCalls_ = instances_ = 0; }
    int32_t drawCalls() const { return drawCalls_; }
    int32_t instances() const { return instances_; }

    void clearTarget(Color color);
    // The joints of every skinned item this frame, before any pass that draws them.
    void uploadPalette(std::span<const PaletteJoint> joints);
    void renderShadowMap(std::span<const DrawItem* const> casters, const Mat4& lightViewProjection);
    // Binds the target with the view's rectangle and clears it (depth only for overlays).
    void beginView(const ViewSetup& view, Color clearColor, bool clearColorBuffer);
    void drawSky(const ViewSetup& view, const SkySetup& sky, const SceneLighting& lighting);
    // Items in order; runs of the same mesh and texture go out as one instanced draw.
    void drawItems(std::span<const DrawItem* const> items, const ViewSetup& view,
                   const SceneLighting& lighting, bool transparent);
    // Four vertices per quad.
    void drawBillboards(std::span<const BillboardVertex> quads, const ViewSetup& view,
                        const SceneLighting& lighting, bool decals);
    // The overlay over the whole target, its screen stretched to the target's size.
    void drawOverlay(const OverlayDrawList& list);

private:
    struct Instance {
        float model[16];
        float tint[4];
        float params[4];
    };
    // One compiled variant of the lit program; a location is -1 where the variant lacks it.
    struct LitProgram {
        GlName program;
        bool tried = false;        // built, or failed once and never tried again
        uint64_t uniformPass = 0;  // the drawItems call its uniforms were last set for
        GLint viewProjection, shadowMatrix, shadowNormalOffset, texture, shadowMap, cameraPosition,
            sunDirection, sunColor, shadowParams, ambient, pointCount, pointPosition, pointColor,
            fogColor, fogParams, transparent, flatness, layers, noise, layerCount, palette;
    };
    // Skinning x shadows x point lights x surface (untextured, textured, terrain) x fog (off,
    // linear, exponential).
    static constexpr size_t kLitVariants = 2 * 2 * 2 * 3 * 3;
    struct OverlayTexture {
        GlName texture;
        uint32_t version = 0;
        int32_t width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    struct Target {
        int32_t width = 0, height = 0;
        GlName framebuffer, color, depth;         // drawn into (multisampled when possible)
        GlName resolveFramebuffer, resolveColor;  // read back from
        bool multisampled = false;
    };

    bool init(std::string* error);
    static bool makeTarget(Target* t, int32_t width, int32_t height, int32_t samples,
                           std::string* error);
    bool initShadowMap(std::string* error);
    void uploadInstances(std::span<const DrawItem* const> items);
    void bindInstanceAttributes(size_t firstInstance);
    void bindCurrentTarget();
    void setFog(GLint colorLocation, GLint paramsLocation, const SceneLighting& lighting);
    LitProgram* litProgram(size_t variant, std::string* error);
    void setLitUniforms(const LitProgram& lit, const ViewSetup& view, const SceneLighting& lighting,
                        bool transparent);
    GLuint overlayTexture(const ImageData* image);
    void bindPalette();

    uint64_t generation_ = 0;
    std::array<LitProgram, kLitVariants> lit_{};
    uint64_t litPass_ = 0;
    struct ShadowProgram {
        GlName program;
        GLint viewProjection = -1, palette = -1;
    };
    bool makeShadowProgram(bool skinned, std::string* error);
    ShadowProgram shadowPrograms_[2];  // rigid, skinned
    GlName skyProgram_;
    GLint skyForward_ = -1, skyRight_ = -1, skyUp_ = -1, skyTop_ = -1, skyHorizon_ = -1,
          skySunDirection_ = -1, skySunColor_ = -1, skyFogColor_ = -1, skyFogOn_ = -1, skySun_ = -1,
          skyClouds_ = -1, skyCloudColor_ = -1, skyNoise_ = -1;
    GlName billboardProgram_;
    GLint billboardViewProjection_ = -1, billboardCamera_ = -1, billboardFogColor_ = -1,
          billboardFogParams_ = -1;
    GlName overlayProgram_;
    GLint overlayScreen_ = -1, overlayTextureLocation_ = -1;

    GlName palette_;
    int32_t paletteRows_ = 0;
    std::vector<PaletteJoint> paletteData_;  // padded to whole rows
    GlName white_;
    GlName noise_;  // a tiling value noise: the clouds, the terrain's broad patches
    GlName emptyVertexArray_;
    GlName instanceBuffer_;
    size_t instanceCapacity_ = 0;
    std::vector<Instance> instanceData_;
    GlName billboardVertexArray_, billboardVertices_, billboardIndices_;
    size_t billboardCapacity_ = 0;  // quads
    GlName overlayVertexArray_, overlayVertices_, overlayIndices_;
    GlName shadowMap_, shadowFramebuffer_;

    std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<std::string, GlName> textures_;
    std::unordered_map<GLuint, int32_t> layerCounts_;  // of the layered textures
    std::unordered_map<const ImageData*, OverlayTexture> overlayTextures_;
    uint64_t overlayFrame_ = 0;

    Target offscreen_;
    int32_t offscreenSamples_ = 4;
    Target scaled_;  // single-sampled, so it can be stretched
    bool scaledBound_ = false;
    std::vector<uint8_t> readback_;  // bottom row first, as OpenGL reads it
    bool offscreenBound_ = false;
    int32_t targetWidth_ = 0, targetHeight_ = 0;
    int32_t drawCalls_ = 0, instances_ = 0;
};

}  // namespace rf
