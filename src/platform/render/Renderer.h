#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/MeshData.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/render/RenderMath.h"
#include "platform/render/RenderQuality.h"

namespace rf {

class Camera;
class Light;
class RenderSettings;
class MeshRenderer;
class Particles;
class CharacterModel;
class Window;
class OffscreenContext;
class RenderDevice;
struct DrawItem;
struct GpuMesh;
struct BillboardVertex;
struct ViewSetup;

// What left a mark: each kind has its own colour.
enum class MarkKind : uint8_t {
    Bullet,  // a small dark hole
    Blood,   // a dark red stain behind or below a hit on a character
    Scorch,  // a wide sooty patch under a blast
};

// A mark on a surface (a decal) facing out along `normal`.
struct ImpactMark {
    Vec3 point;
    Vec3 normal{0, 1, 0};
    float size = 0.12f;
    MarkKind kind = MarkKind::Bullet;
    float rotation = 0.0f;  // degrees about the normal
    double madeAt = 0.0;    // scene time it was made, for its fade
};

// Draws the world: every enabled Camera's view in depth order (sky or clear colour, the sun
// with soft shadows, ambient light, up to four point lights, fog), mesh renderers batched by
// mesh and material and culled against each view, characters, particles and bullet marks,
// then its overlay on top: the screen-space draw list it owns, filled before rendering by
// whoever draws on the screen (the engine has the UI do it every frame).
//
// It draws into the window when one is attached, and into framebuffers of an offscreen EGL
// context otherwise (screenshots, tests, servers). Nothing touches OpenGL until the first
// frame or screenshot, so headless runs that never draw never need a GPU.
class Renderer : public WorldService {
public:
    // Room for the most any quality draws; each quality draws its newest maxMarks.
    static constexpr size_t kMaxImpactMarks = 256;
    // Marks stay this long, the last kMarkFadeSeconds of it fading out.
    static constexpr double kMarkSeconds = 30.0;
    static constexpr double kMarkFadeSeconds = 8.0;
    static constexpr int32_t kMaxPointLights = 4;  // per view
    // How often a skinned character seen by a camera is posed, by its distance from the
    // nearest such camera: every frame up close, then every few frames (staggered, so the
    // work spreads over the frames). One no camera sees keeps its pose.
    struct PoseTier {
        float withinMetres;
        int32_t everyFrames;
    };
    static constexpr PoseTier kPoseTiers[] = {{20.0f, 1}, {50.0f, 3}, {1e30f, 8}};

    explicit Renderer(World& world);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Headless (the default) never presents a frame; screenshots still work offscreen.
    void setHeadless(bool headless) { headless_ = headless; }
    bool headless() const { return headless_; }

    // Takes over the window and draws into its context from now on.
    void attachWindow(std::unique_ptr<Window> window);
    Window* window() const { return window_.get(); }
    // Draws the current frame into the window and shows it. False when headless or without a
    // window.
    bool renderFrame();
    // Renders the world as it is now into a width x height picture offscreen and writes it as
    // a PNG. False (with lastError() and the log saying why) when there is no OpenGL context,
    // the size is unusable or the file cannot be written. Works with and without a window.
    bool screenshot(const std::string& path, int32_t width, int32_t height);
    // The same picture into memory: RGBA8, rows from the top.
    bool renderToPixels(int32_t width, int32_t height, std::vector<uint8_t>* rgba);
    // Whether OpenGL can be had here (makes the offscreen context when there is no window).
    bool ensureContext();
    const std::string& lastError() const { return lastError_; }

    // What every later frame and picture spends (medium until told otherwise).
    void setQuality(RenderQuality quality) { quality_ = quality; }
    RenderQuality quality() const { return quality_; }

    // Drawn over the scene in every frame and picture from now on, until it is filled again.
    OverlayDrawList& overlay() { return overlay_; }
    const OverlayDrawList& overlay() const { return overlay_; }

    // Marks (bullet holes, blood stains, scorches), kept in one ring: past kMaxImpactMarks the
    // oldest gives way, whatever its kind. Cleared when the scene changes.
    void addImpactMark(Vec3 point, Vec3 normal, float size = 0.12f,
                       MarkKind kind = MarkKind::Bullet);
    const std::vector<ImpactMark>& impactMarks() const { return impactMarks_; }
    void clearImpactMarks();

    // What the last frame drew, for tests and tools.
    struct FrameStats {
        int32_t cameras = 0;
        int32_t drawCalls = 0;
        int32_t instances = 0;
        int32_t culled = 0;  // items outside a camera's view
        int32_t shadowCasters = 0;
        int32_t particles = 0;
        int32_t marks = 0;
        int32_t viewWidth = 0, viewHeight = 0;  // the pixels the 3D views were drawn in
        int32_t skinnedCharacters = 0;  // drawn from a model
        int32_t posedCharacters = 0;    // of those, posed this frame
    };
    const FrameStats& lastFrame() const { return stats_; }

    // --- registration, by the components as they are enabled and disabled -------------------
    void add(Camera& c) { cameras_.push_back(&c); }
    void remove(Camera& c) { erase(cameras_, &c); }
    void add(Light& l) { lights_.push_back(&l); }
    void remove(Light& l) { erase(lights_, &l); }
    void add(RenderSettings& s) { settings_.push_back(&s); }
    void remove(RenderSettings& s) { erase(settings_, &s); }
    void add(MeshRenderer& m) { meshRenderers_.push_back(&m); }
    void remove(MeshRenderer& m) { erase(meshRenderers_, &m); }
    void add(Particles& p) { particles_.push_back(&p); }
    void remove(Particles& p) { erase(particles_, &p); }
    void add(CharacterModel& c) { characters_.push_back(&c); }
    void remove(CharacterModel& c) { erase(characters_, &c); }
    const std::vector<Camera*>& cameras() const { return cameras_; }

private:
    template <class T>
    static void erase(std::vector<T*>& list, T* item) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    bool makeCurrent();
    void releaseDevice();
    bool fail(std::string message);
    void drawWorld(int32_t width, int32_t height);
    void gatherLighting();
    void gatherItems(int32_t width, int32_t height);
    void gatherCharacter(CharacterModel& c, size_t slot);
    bool resolveSkinned(CharacterModel& c);
    bool posesNow(const CharacterModel& c, const Aabb& bounds, size_t slot) const;
    void pose(CharacterModel& c);
    void drawCamera(Camera& camera, int32_t width, int32_t height);
    void setupView(Camera& camera, int32_t width, int32_t height, ViewSetup* view);
    void pickPointLights(const Frustum& frustum, Vec3 eye, ViewSetup* view);
    void drawShadows(Camera& camera, ViewSetup* view);
    void buildDecals();
    void buildParticles(const Camera& camera, const ViewSetup& view);
    const GpuMesh* resolveMesh(MeshRenderer& renderer);
    uint32_t resolveTexture(MeshRenderer& renderer, const GpuMesh& mesh, int32_t* layers);
    const GpuMesh* meshFor(const std::string& key, const std::string& source);
    const GpuMesh* terrainFor(const std::string& key, const TerrainDesc& desc,
                              const std::string& heightmap, const std::string& splat, bool layered,
                              float tile);
    uint32_t textureFor(const std::string& file, bool layered);
    // A skinned model's joints, kept beside its GPU mesh (which holds only what draws).
    struct SkinInfo {
        std::vector<std::string> joints;
        std::vector<Mat4> inverseBind;
        Aabb reach;  // the model's space any pose stays inside
    };
    const GpuMesh* skinnedMeshFor(const std::string& file, const SkinInfo** skin);
    std::string assetPath(const char* folder, const std::string& file) const;

    World& world_;
    bool headless_ = true;
    std::unique_ptr<Window> window_;
    std::unique_ptr<OffscreenContext> offscreen_;
    std::unique_ptr<RenderDevice> device_;
    std::string lastError_;
    bool contextFailed_ = false;

    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Particles*> particles_;
    std::vector<CharacterModel*> characters_;

    RenderQuality quality_ = RenderQuality::Medium;
    std::unordered_map<std::string, SkinInfo> skins_;
    uint64_t frameSerial_ = 0;

    OverlayDrawList overlay_;
    std::vector<ImpactMark> impactMarks_;
    size_t nextImpactMark_ = 0;
    FrameStats stats_;

    // Reused every frame, so drawing allocates nothing once the scene has been seen.
    struct Frame;
    std::unique_ptr<Frame> frame_;
};

}  // namespace rf
