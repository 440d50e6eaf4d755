/*
 * Draws the world: it makes an OpenGL context current, gathers lights and draw items once, then
 * draws the cameras from the lowest depth up into the window or an offscreen picture. renderFrame
 * and renderToPixels both go through makeCurrent, choose a target and call drawWorld, whose
 * working lists sit in the shared Frame. Meshes and textures are looked up in the device by string
 * keys, and what components cache is stamped with the device's generation, so a new device makes
 * them look again. Impact marks are kept in a ring and become quads for each camera that is not an
 * overlay.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/animation/Rig.h"
#include "platform/core/SceneManager.h"
#include "platform/image/ImageDecode.h"
#include "platform/image/PngFile.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/GltfMesh.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Window.h"

namespace rf {

namespace {

constexpr Color kNoCameraColor{0, 0, 0, 1};
// Indexed by MarkKind.
constexpr Color kMarkColors[] = {
    {0.05f, 0.045f, 0.04f, 0.85f},  // Bullet
    {0.36f, 0.01f, 0.01f, 0.9f},    // Blood
    {0.035f, 0.03f, 0.028f, 0.8f},  // Scorch
};
// Behind the shadow map's slice of the view, towards the sun: tall casters outside the view
// still throw their shadows into it.
constexpr float kShadowReachBack = 80.0f;
// Kept in metres and divided by the depth range in drawShadows, so the slack stays 4 cm however
// deep the sun's box is.
constexpr float kShadowBiasMetres = 0.04f;
// Frame::partMeshes uses the same order. A character part that names any other mesh is not drawn.
constexpr const char* kPartMeshes[] = {"box", "capsule", "sphere"};
static_assert(Renderer::kMaxPointLights == kPointLightsPerView);

struct ShadowFit {
    Mat4 viewProjection;
    // Side of one shadow-map texel in the world.
    float texelMetres = 0.0f;
    // Metres between the near and far planes of the sun's box.
    float depthRange = 1.0f;
};

// An orthographic box for the sun around the first `reach` metres of the view, snapped to
// whole shadow-map texels so the shadows do not crawl as the camera moves.
ShadowFit fitSunShadow(const ViewSetup& v, float nearClip, float reach, Vec3 sunDirection,
                       int32_t mapSize) {
    Vec3 corners[8];
    // The far depth stays at least 0.1 m beyond the near one, so the slice keeps some volume even
    // when the near clip lies past the reach.
    const float depths[2] = {nearClip, std::max(reach, nearClip + 0.1f)};
    // The bits of i choose the corner: bit 0 right or left, bit 1 top or bottom, i / 4 the far or
    // near plane. So i = 6 is the far, top, left corner.
    for (int i = 0; i < 8; ++i) {
        const float d = depths[i / 4];
        const float h = d * v.tanHalfFov, w = h * v.aspect;
        const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        corners[i] = v.position + v.forward * d + v.right * (sx * w) + v.up * (sy * h);
    }
    Vec3 center;
    for (const Vec3& c : corners) center += c / 8.0f;
    // A sphere around the corners keeps its size while the camera turns, where a tight box would
    // grow and shrink and change the texel size. Rounding up to quarter metres absorbs float
    // noise: 37.1 becomes 37.25.
    float radius = 0.0f;
    for (const Vec3& c : corners) radius = std::max(radius, distance(c, center));
    radius = std::ceil(radius * 4.0f) / 4.0f;

    // A sun almost straight overhead is nearly parallel to the usual up axis, which would leave
    // the light's orientation undefined, so z takes over.
    const Vec3 up = std::fabs(sunDirection.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    // The light's view only rotates about the world's origin, never follows the camera, so the
    // texel grid used for snapping stays fixed in the world.
    const Mat4 lightView = viewMatrix({}, Quat::lookRotation(sunDirection, up));
    Vec3 c = lightView.transformPoint(center);
    // With a radius of 32 m and a map of 1024 texels, a texel is 0.0625 m, and a centre at 10.1
    // snaps down to 10.0625.
    const float texel = 2.0f * radius / static_cast<float>(mapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float nearZ = c.z - radius - kShadowReachBack;
    const float farZ = c.z + radius;
    ShadowFit fit;
    fit.viewProjection =
        orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius, nearZ, farZ) *
        lightView;
    fit.texelMetres = texel;
    fit.depthRange = farZ - nearZ;
    return fit;
}

// Batches by mesh and texture, the terrain after everything else: standing on it, most of
// what is drawn hides some of it, and the depth test then spares those pixels its shading.
bool batchOrder(const DrawItem* a, const DrawItem* b) {
    const bool aGround = a->layers > 0, bGround = b->layers > 0;
    // When just one of the two is terrain, a goes first exactly if b is the terrain.
    if (aGround != bGround) return bGround;
    // std::less gives unrelated pointers a consistent order, which the built-in < does not promise
    // and std::sort needs.
    if (a->mesh != b->mesh) return std::less<const GpuMesh*>()(a->mesh, b->mesh);
    return a->texture < b->texture;
}

bool isModelFile(const std::string& name) {
    auto ends = [&](const char* suffix) {
        const size_t n = std::char_traits<char>::length(suffix);
        // The name must be longer than the suffix, so a bare ".glb" is no model. Case matters.
        return name.size() > n && name.compare(name.size() - n, n, suffix) == 0;
    };
    return ends(".gltf") || ends(".glb");
}

const RenderSettings& defaultSettings() {
    static const RenderSettings defaults;
    return defaults;
}

}  // namespace

// Everything a frame reuses, kept between frames so drawing allocates nothing once the
// vectors have grown to the scene.
struct Renderer::Frame {
    struct Sprite {
        // Metres along the view's forward axis, not straight-line distance.
        float depth;
        Vec3 position;
        float size;
        float rotation;
        Color color;
        bool additive;
    };
    SceneLighting lighting;
    ViewSetup view;
    std::vector<DrawItem> items;
    // These point into items, so items must not grow once the cameras start drawing. drawWorld
    // gathers everything first for that reason.
    std::vector<const DrawItem*> opaque, transparent, casters;
    std::vector<std::pair<float, const DrawItem*>> byDepth;
    std::vector<std::pair<float, uint32_t>> cameraOrder;
    std::vector<BillboardVertex> decals, sprites;
    std::vector<Sprite> spriteOrder;
    std::vector<uint8_t> pixels;
    // What each camera sees, for deciding which characters to pose.
    struct Sight {
        Frustum frustum;
        Vec3 eye;
        const Camera* camera;
    };
    std::vector<Sight> sights;
    // The joints of all drawn skinned characters end to end; a DrawItem's palette field is the
    // index of its first joint here.
    std::vector<PaletteJoint> palette;
    std::vector<Mat4> rigPose;
    CharacterModel::Parts parts;
    const GpuMesh* partMeshes[std::size(kPartMeshes)] = {};
    // The device generation partMeshes were fetched on; a different one makes gatherCharacter
    // fetch them again.
    uint64_t partMeshDevice = 0;
};

Renderer::Renderer(World& world) : world_(world), frame_(std::make_unique<Frame>()) {
    impactMarks_.reserve(kMaxImpactMarks);
    // Marks belong to the scene they were made in. The callback holds this, so the renderer has to
    // outlive any scene change the world still runs.
    world_.addService(FramePhase::SceneChange, [this] { clearImpactMarks(); });
}

Renderer::~Renderer() {
    releaseDevice();
}

// --- contexts --------------------------------------------------------------------------------

void Renderer::attachWindow(std::unique_ptr<Window> window) {
    // The old device goes while the window that owns its context still exists; after the move
    // below that context would be gone.
    releaseDevice();
    window_ = std::move(window);
    // A new window gets a fresh try after an earlier failure. A null window sends later drawing to
    // an offscreen context.
    contextFailed_ = false;
    if (window_) {
        // SDL unloads the GL driver with its window; holding the surfaceless display keeps it
        // loaded, so what the driver leaks stays attributable to it (and suppressible).
        std::string ignored;
        OffscreenContext::holdDisplay(&ignored);
    }
}

void Renderer::releaseDevice() {
    if (device_) {
        // GPU objects go while their own context is current.
        if (window_) {
            window_->makeCurrent();
        } else if (offscreen_) {
            offscreen_->makeCurrent();
        }
        device_.reset();
    }
    offscreen_.reset();
}

// Returns false so that callers can log, remember the message and leave in one statement.
bool Renderer::fail(std::string message) {
    lastError_ = std::move(message);
    world_.log().error("renderer: " + lastError_);
    return false;
}

// Failing to create the offscreen context or the device is remembered, so a machine without OpenGL
// logs it once and later frames return quietly until attachWindow clears the flag. Failing to
// switch to an existing context is not remembered, and the next call tries again.
bool Renderer::makeCurrent() {
    if (contextFailed_) return false;  // said once already
    std::string error;
    if (window_) {
        if (!window_->makeCurrent()) return fail("cannot use the window's OpenGL context");
    } else if (!offscreen_) {
        offscreen_ = OffscreenContext::create(&error);
        if (!offscreen_) {
            contextFailed_ = true;
            return fail("no OpenGL ES 3 context can be made here: " + error);
        }
    } else if (!offscreen_->makeCurrent()) {
        return fail("cannot use the offscreen OpenGL context");
    }
    // Created on first use and only after a context is current, since setting up drawing already
    // needs OpenGL calls.
    if (!device_) {
        device_ = RenderDevice::create(&error);
        if (!device_) {
            contextFailed_ = true;
            return fail("cannot set up drawing: " + error);
        }
    }
    return true;
}

bool Renderer::ensureContext() {
    return makeCurrent();
}

// --- frames ----------------------------------------------------------------------------------

bool Renderer::renderFrame() {
    // Tested ahead of makeCurrent, which without a window would create an offscreen context just
    // to draw nothing.
    if (headless_ || !window_) return false;
    if (!makeCurrent()) return false;
    // The size is read anew each frame, so a resized window is drawn at its new size from the next
    // frame on.
    const int32_t w = window_->width(), h = window_->height();
    if (w <= 0 || h <= 0) return false;  // minimised
    device_->useDefaultTarget(w, h);
    drawWorld(w, h);
    window_->swap();
    return true;
}

// Also works with a window attached, borrowing its context but drawing into the offscreen target
// and swapping nothing. On success rgba holds width * height * 4 bytes, top row first.
bool Renderer::renderToPixels(int32_t width, int32_t height, std::vector<uint8_t>* rgba) {
    if (width <= 0 || height <= 0 || width > kMaxPngSide || height > kMaxPngSide)
        return fail("cannot render a " + std::to_string(width) + "x" + std::to_string(height) +
                    " picture (1 to " + std::to_string(kMaxPngSide) + " pixels a side)");
    if (!makeCurrent()) return false;
    std::string error;
    // Set before the target is chosen, because useOffscreenTarget compares and builds with this
    // number.
    device_->setOffscreenSamples(qualitySettings(quality_).samples);
    if (!device_->useOffscreenTarget(width, height, &error)) return fail(error);
    drawWorld(width, height);
    if (!device_->readOffscreen(rgba)) return fail("cannot read the rendered picture back");
    return true;
}

bool Renderer::screenshot(const std::string& path, int32_t width, int32_t height) {
    // The frame's own buffer is reused, so repeated screenshots of one size need no new allocation
    // for the pixels.
    std::vector<uint8_t>& pixels = frame_->pixels;
    if (!renderToPixels(width, height, &pixels)) return false;
    std::string error;
    if (!writePng(path, width, height, pixels, &error)) return fail(error);
    world_.log().info("screenshot " + std::to_string(width) + "x" + std::to_string(height) +
                      " written to " + path);
    return true;
}

// Expects the target to be bound already and width and height to be its size. Lighting and items
// are gathered once and shared by all cameras, and so are the poses of the characters.
void Renderer::drawWorld(int32_t width, int32_t height) {
    Frame& f = *frame_;
    stats_ = {};
    device_->resetStats();
    gatherLighting();
    gatherItems(width, height);
    // Cameras may cover only part of the target, and whatever they leave free shows this colour.
    device_->clearTarget(kNoCameraColor);

    // A smaller view is drawn apart and stretched over the target; the HUD keeps every pixel.
    int32_t viewWidth = width, viewHeight = height;
    std::string error;
    const float scale = qualitySettings(quality_).renderScale;
    // There are two ways to get false: a multisampled target leaves error empty and is drawn at
    // full size without a word, while a failed allocation fills it and is logged. Either way
    // viewWidth and viewHeight keep the full size, as they are written on success only.
    if (scale < 1.0f && device_->beginScaledScene(scale, &viewWidth, &viewHeight, &error)) {
        device_->clearTarget(kNoCameraColor);
    } else if (!error.empty()) {
        world_.log().error("renderer: " + error + "; drawing the view at full size");
    }
    stats_.viewWidth = viewWidth;
    stats_.viewHeight = viewHeight;

    // Lowest depth first; equal depths keep the order the cameras were enabled in.
    f.cameraOrder.clear();
    for (uint32_t i = 0; i < cameras_.size(); ++i)
        f.cameraOrder.emplace_back(cameras_[i]->depth, i);
    // Pairs compare by depth and then by index. The index is what settles ties, since std::sort
    // does not keep equal elements in order.
    std::sort(f.cameraOrder.begin(), f.cameraOrder.end());
    for (const auto& [depth, index] : f.cameraOrder)
        drawCamera(*cameras_[index], viewWidth, viewHeight);
    // Has to come before the overlay, which is then drawn on the full-size target instead of being
    // stretched with the view.
    device_->endScaledScene();

    device_->drawOverlay(overlay_);
    // Read after the overlay so that its draw calls are counted too.
    stats_.drawCalls = device_->drawCalls();
    stats_.instances = device_->instances();
}

void Renderer::gatherLighting() {
    SceneLighting& l = frame_->lighting;
    const RenderSettings& s = settings_.empty() ? defaultSettings() : *settings_.front();
    l = SceneLighting{};
    l.ambient = s.ambientColor;
    // 0 is no fog, 1 linear, 2 exponential.
    l.fogMode = !s.fogEnabled ? 0 : s.fogMode == FogMode::Linear ? 1 : 2;
    l.fogColor = s.fogColor;
    l.fogStart = s.fogStart;
    // Keeps the linear ramp's length above zero: a start and end both at 40 give an end of 40.001.
    l.fogEnd = std::max(s.fogEnd, s.fogStart + 1e-3f);
    l.fogDensity = std::max(s.fogDensity, 0.0f);
    l.shadowDistance = std::max(s.shadowDistance, 1.0f);
    l.shadowStrength = clamp01(s.shadowStrength);
    // The strongest directional light becomes the sun, and of equals the first in the list.
    // Without one, the sun fields keep the defaults they were just reset to.
    const Light* sun = nullptr;
    for (const Light* light : lights_) {
        if (light->type != LightType::Directional || light->intensity <= 0.0f) continue;
        if (!sun || light->intensity > sun->intensity) sun = light;
    }
    if (sun) {
        l.sunDirection = normalize(sun->object().forward());
        l.sunColor = sun->color * sun->intensity;
        l.sunLinear = linearColor(sun->color) * sun->intensity;
        l.sunShadows = sun->castShadows;
    }
}

// Builds one list of items for all cameras; layers and frustums are tested later, per camera. Mesh
// renderers go first, then the characters, whose joints are uploaded together at the end.
void Renderer::gatherItems(int32_t width, int32_t height) {
    Frame& f = *frame_;
    f.items.clear();
    for (MeshRenderer* r : meshRenderers_) {
        const GpuMesh* mesh = resolveMesh(*r);
        if (!mesh) continue;
        DrawItem d;
        d.mesh = mesh;
        d.texture = resolveTexture(*r, *mesh, &d.layers);
        d.model = r->object().localToWorld();
        d.color = r->color;
        d.emissive = r->emissive;
        // A layered terrain already has its tiling built into the mesh through TerrainLook, so the
        // item passes none.
        d.textureTile = d.layers > 0 ? 0.0f : r->textureTile;
        d.bounds = transformAabb(mesh->bounds, d.model);
        d.layer = r->object().layer();
        d.transparent = r->transparent;
        d.castShadows = r->castShadows && !r->transparent;
        f.items.push_back(d);
    }
    if (characters_.empty()) return;
    // Counts gathered frames that have characters; posesNow uses it to spread the posing over
    // frames.
    ++frameSerial_;
    // Must be complete before the characters are gathered, because posesNow asks these sights who
    // can see them.
    f.sights.clear();
    for (Camera* camera : cameras_) {
        ViewSetup v;
        setupView(*camera, width, height, &v);
        f.sights.push_back({Frustum::fromViewProjection(v.viewProjection), v.position, camera});
    }
    f.palette.clear();
    for (size_t i = 0; i < characters_.size(); ++i) gatherCharacter(*characters_[i], i);
    device_->uploadPalette(f.palette);
}

// A character with a model file becomes one skinned item with a run of joints in the palette; one
// without is built from rigid parts, an item for each. A model that fails to load draws nothing
// and does not fall back to parts.
void Renderer::gatherCharacter(CharacterModel& c, size_t slot) {
    Frame& f = *frame_;
    if (!c.model.empty()) {
        if (!resolveSkinned(c)) return;
        CharacterModel::Skinned& s = c.skinned_;
        const SkinInfo& skin = *static_cast<const SkinInfo*>(s.skin);
        const Mat4 root = c.object().localToWorld();
        // The bounds come from the model's widest reach and not from its current pose, so
        // visibility can be judged before deciding whether to pose at all.
        const Aabb bounds = transformAabb(skin.reach, root);
        ++stats_.skinnedCharacters;
        if (posesNow(c, bounds, slot)) pose(c);
        // A character whose joints no longer fit is left out whole for this frame, as half a
        // palette would tear the mesh.
        if (s.palette.empty() || f.palette.size() + s.palette.size() > kMaxPaletteJoints) return;
        DrawItem d;
        d.mesh = s.mesh;
        d.model = root;
        d.bounds = bounds;
        d.texture = s.mesh->texture.get();  // the model's own picture, or none
        d.layer = c.object().layer();
        // Taken before the insert, so it is the index of the character's first joint: after two
        // characters of 24 joints each, the third starts at 48.
        d.palette = static_cast<int32_t>(f.palette.size());
        f.palette.insert(f.palette.end(), s.palette.begin(), s.palette.end());
        f.items.push_back(d);
        return;
    }
    if (f.partMeshDevice != device_->generation()) {
        for (size_t i = 0; i < std::size(kPartMeshes); ++i) {
            const std::string name = kPartMeshes[i];
            f.partMeshes[i] = meshFor(name, name);
        }
        f.partMeshDevice = device_->generation();
    }
    const size_t count = c.currentParts(f.parts);
    const Mat4 root = c.object().localToWorld();
    for (size_t i = 0; i < count; ++i) {
        const CharacterPart& part = f.parts[i];
        const GpuMesh* mesh = nullptr;
        for (size_t k = 0; k < std::size(kPartMeshes); ++k) {
            if (std::string_view(part.mesh) == kPartMeshes[k]) mesh = f.partMeshes[k];
        }
        if (!mesh) continue;
        DrawItem d;
        d.mesh = mesh;
        d.model = root * part.local;
        d.color = part.color;
        d.bounds = transformAabb(mesh->bounds, d.model);
        d.layer = c.object().layer();
        f.items.push_back(d);
    }
}

namespace {

// A disabled or inactive Animator counts as none, and the character then shows the clip from its
// own file.
Animator* liveAnimator(CharacterModel& c) {
    Animator* a = c.object().get<Animator>();
    return a && a->isActiveAndEnabled() ? a : nullptr;
}

}  // namespace

// The mesh on this device, and the rig whose joints pose it: the Animator's, or else the
// model's own file, for its `pose` clip.
bool Renderer::resolveSkinned(CharacterModel& c) {
    CharacterModel::Skinned& s = c.skinned_;
    // A new device or another model name invalidates everything here, the pose included. The stamp
    // is set even if loading fails, so the null mesh is remembered and the file is not tried every
    // frame.
    if (s.meshDevice != device_->generation() || s.model != c.model) {
        s.model = c.model;
        s.meshDevice = device_->generation();
        const SkinInfo* skin = nullptr;
        s.mesh = skinnedMeshFor(c.model, &skin);
        s.skin = skin;
        s.rig = nullptr;
        s.ownRig.reset();
        s.palette.clear();
        s.posed = false;
    }
    if (!s.mesh) return false;
    Animator* animator = liveAnimator(c);
    const Rig* rig = animator ? animator->rigAsset() : nullptr;
    if (!rig) {
        // Fetched only when no Animator supplies a rig, and held in ownRig so that the plain
        // pointer in s.rig stays valid.
        if (!s.ownRig) s.ownRig = world_.service<RigCache>().get(c.model);
        rig = s.ownRig.get();
    }
    // Joints are matched by name, since the skin and the rig may list them differently. Those the
    // rig lacks stay at -1, as do all of them without a rig. The old pose belongs to the old
    // mapping, so a new one is forced.
    if (rig != s.rig) {
        s.rig = rig;
        s.posed = false;
        const SkinInfo& skin = *static_cast<const SkinInfo*>(s.skin);
        s.rigJoints.assign(skin.joints.size(), -1);
        for (size_t j = 0; rig && j < skin.joints.size(); ++j)
            s.rigJoints[j] = rig->skeleton.find(skin.joints[j]);
    }
    return true;
}

// Decides whether a character gets a new pose this frame or keeps its last palette. The distance
// to the nearest camera that sees it picks a tier, and farther tiers may pose less often.
bool Renderer::posesNow(const CharacterModel& c, const Aabb& bounds, size_t slot) const {
    const CharacterModel::Skinned& s = c.skinned_;
    // The first pose is made even out of sight, so that there is a palette to draw from the moment
    // the character comes into view.
    if (!s.posed) return true;
    const Animator* animator = c.object().get<Animator>();
    // An unchanged version means the Animator has not moved since the last pose, and posing again
    // would give the same palette.
    if (animator && animator->isActiveAndEnabled() && animator->poseVersion() == s.poseVersion)
        return false;
    // Negative means that no camera sees the character.
    float nearest = -1.0f;
    for (const Frame::Sight& sight : frame_->sights) {
        if (!sight.camera->seesLayer(c.object().layer()) || !sight.frustum.intersects(bounds))
            continue;
        const float d = distance(sight.eye, bounds.center());
        if (nearest < 0.0f || d < nearest) nearest = d;
    }
    if (nearest < 0.0f) return false;
    // The first tier that fits wins, so tiers must be listed from near to far. Adding the slot
    // staggers the characters: with a pose every 4 frames at serial 101, slot 3 poses (104 % 4 =
    // 0) and slot 2 waits (103 % 4 = 3). Beyond the last tier the old pose stays.
    for (const PoseTier& tier : kPoseTiers) {
        if (nearest < tier.withinMetres)
            return (frameSerial_ + slot) % static_cast<uint64_t>(tier.everyFrames) == 0;
    }
    return false;
}

// Fills the character's palette from the Animator if it can pose, or else from the clip named in
// the component. Needs resolveSkinned to have run, as that sets the skin, the rig and the joint
// mapping used here.
void Renderer::pose(CharacterModel& c) {
    Frame& f = *frame_;
    CharacterModel::Skinned& s = c.skinned_;
    const SkinInfo& skin = *static_cast<const SkinInfo*>(s.skin);
    Animator* animator = liveAnimator(c);
    const size_t joints = s.rig ? s.rig->skeleton.size() : 0;
    f.rigPose.resize(joints);
    // The rigs must be the same one, because rigJoints holds indices into s.rig.
    if (animator && animator->rigAsset() == s.rig && animator->pose(f.rigPose)) {
        s.poseVersion = animator->poseVersion();
    } else if (s.rig) {
        const int32_t clip = c.pose.empty() ? -1 : s.rig->findClip(c.pose);
        const AnimationClip* shown = clip < 0 ? nullptr : &s.rig->clips[static_cast<size_t>(clip)];
        const float seconds = static_cast<float>(c.time().time());
        // Time stops at the clip's end, so the clip plays once and holds its last moment. An empty
        // or unknown clip name passes no clip.
        s.rig->pose(shown, shown ? std::min(seconds, shown->duration) : 0.0f, f.rigPose);
    }
    s.palette.resize(skin.joints.size());
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        // The inverse bind matrix takes a vertex from the bind pose into the joint's space, and
        // the rig's matrix carries it to the posed place. A joint without a match gets the
        // identity and leaves its vertices where they were modelled.
        const int32_t r = s.rigJoints[j];
        s.palette[j] = paletteJoint(r >= 0 ? f.rigPose[static_cast<size_t>(r)] * skin.inverseBind[j]
                                           : Mat4::identity());
    }
    s.posed = true;
    ++stats_.posedCharacters;
}

// Turns a camera into pixels, axes and matrices. gatherItems uses it for sights and drawCamera for
// drawing, so it resets the light count and shadow flag that a reused ViewSetup would carry over.
void Renderer::setupView(Camera& camera, int32_t width, int32_t height, ViewSetup* v) {
    const Vec4 r = camera.viewport;
    const auto px = [](float t, int32_t size) {
        return static_cast<int32_t>(std::lround(clamp01(t) * static_cast<float>(size)));
    };
    v->x = px(r.x, width);
    v->y = px(r.y, height);
    // Both edges are rounded and then subtracted, so neighbouring viewports meet without gap or
    // overlap. A width of 101 split at 0.5 gives 51 and 50 pixels; rounding each width by itself
    // would give 51 twice.
    v->width = px(r.x + r.z, width) - v->x;
    v->height = px(r.y + r.w, height) - v->y;
    v->aspect = v->height > 0 ? static_cast<float>(v->width) / static_cast<float>(v->height) : 1.0f;
    const Object& o = camera.object();
    const Quat rotation = normalize(o.rotation());
    v->position = o.position();
    v->forward = rotation * Vec3{0, 0, 1};
    v->right = rotation * Vec3{1, 0, 0};
    v->up = rotation * Vec3{0, 1, 0};
    // The tangent runs off to infinity as the half angle nears 90 degrees and falls to nothing at
    // 0, hence the clamp.
    v->tanHalfFov = std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
    v->view = camera.viewMatrix();
    v->projection = camera.projectionMatrix(v->aspect);
    v->viewProjection = v->projection * v->view;
    v->pointCount = 0;
    v->shadows = false;
}

void Renderer::pickPointLights(const Frustum& frustum, Vec3 eye, ViewSetup* v) {
    // The nearest lights whose reach touches the view; a small insertion sort into four slots.
    float scores[kMaxPointLights] = {};
    for (const Light* light : lights_) {
        if (light->type != LightType::Point || light->intensity <= 0.0f || light->range <= 0.0f)
            continue;
        const Vec3 p = light->object().position();
        // A box around the light's sphere: a light just outside the view may pass, but one that
        // reaches into it is not lost.
        Aabb reach;
        reach.min = p - Vec3{light->range, light->range, light->range};
        reach.max = p + Vec3{light->range, light->range, light->range};
        if (!frustum.intersects(reach)) continue;
        // Distance to the edge of the light's reach, negative when the eye is inside it. A light
        // 15 m away with a range of 20 scores -5 and beats one 12 m away with a range of 10, which
        // scores 2.
        const float score = distance(p, eye) - light->range;
        int32_t slot = v->pointCount;
        while (slot > 0 && scores[slot - 1] > score) --slot;
        if (slot >= kMaxPointLights) continue;
        // Shifts the worse lights down one slot and, when all four are taken, drops the last.
        // Scores 1, 3, 5, 7 with a new 4 become 1, 3, 4, 5.
        for (int32_t i = std::min(v->pointCount, kMaxPointLights - 1); i > slot; --i) {
            scores[i] = scores[i - 1];
            v->points[i] = v->points[i - 1];
        }
        scores[slot] = score;
        v->points[slot] = {p, light->range, linearColor(light->color) * light->intensity};
        v->pointCount = std::min(v->pointCount + 1, kMaxPointLights);
    }
}

// Renders the sun's map for this camera's part of the world and fills in the view's shadow fields.
// It runs before beginView, which is handed the finished setup.
void Renderer::drawShadows(Camera& camera, ViewSetup* v) {
    Frame& f = *frame_;
    const SceneLighting& l = f.lighting;
    // A shadow distance of 60 m at high quality, 1.6 times, reaches 96 m, unless the camera's far
    // clip ends sooner.
    const float reach = std::min(l.shadowDistance * qualitySettings(quality_).shadowReach,
                                 std::max(camera.farClip, 1.0f));
    const ShadowFit fit =
        fitSunShadow(*v, std::max(camera.nearClip, 1e-3f), reach, l.sunDirection, kShadowMapTexels);
    const Frustum lightFrustum = Frustum::fromViewProjection(fit.viewProjection);
    f.casters.clear();
    for (const DrawItem& d : f.items) {
        // Tested against the sun's box and not the camera's frustum, as an object out of view can
        // still throw its shadow into it.
        if (d.castShadows && camera.seesLayer(d.layer) && lightFrustum.intersects(d.bounds))
            f.casters.push_back(&d);
    }
    std::sort(f.casters.begin(), f.casters.end(), batchOrder);
    device_->renderShadowMap(f.casters, fit.viewProjection);
    stats_.shadowCasters += static_cast<int32_t>(f.casters.size());
    v->shadows = true;
    v->shadowMatrix = fit.viewProjection;
    v->shadowTexel = 1.0f / static_cast<float>(kShadowMapTexels);
    // Turns metres into a share of the map's depth: over a range of 144 m, 0.04 m is about
    // 0.00028.
    v->shadowBias = kShadowBiasMetres / fit.depthRange;
    // Grows with the texel, because coarser texels let a surface shade itself over a wider
    // distance.
    v->shadowNormalOffset = fit.texelMetres * 1.5f;
}

// The order matters: shadow map, background, opaque items, marks on them, then transparent items
// and particles, which blend over what is already there.
void Renderer::drawCamera(Camera& camera, int32_t width, int32_t height) {
    Frame& f = *frame_;
    ViewSetup& v = f.view;
    setupView(camera, width, height, &v);
    if (v.width <= 0 || v.height <= 0) return;
    ++stats_.cameras;
    const SceneLighting& l = f.lighting;
    const Frustum frustum = Frustum::fromViewProjection(v.viewProjection);
    pickPointLights(frustum, v.position, &v);
    if (l.sunShadows && !camera.overlay && qualitySettings(quality_).shadows)
        drawShadows(camera, &v);

    const bool sky = camera.useSky && !camera.overlay;
    // The last argument asks for a colour clear. An overlay must keep the picture under it, and a
    // sky paints the background itself.
    device_->beginView(v, camera.clearColor, !camera.overlay && !sky);
    if (sky) {
        SkySetup setup;
        setup.top = camera.skyTop;
        setup.horizon = camera.skyHorizon;
        // sunSize is the sun's full width in degrees; half of it in radians is the radius.
        setup.sunRadius = camera.sunSize * 0.5f * kDegToRad;
        // Clouds are the sky's dearest part, and the low quality goes without them.
        setup.cloudCover = qualitySettings(quality_).clouds ? camera.cloudCover : 0.0f;
        setup.cloudColor = camera.cloudColor;
        // The clouds drift with the scene's clock, so a run under the virtual clock pictures
        // the same sky every time.
        const float drift =
            static_cast<float>(std::fmod(world_.time().time() * camera.cloudSpeed, 1.0));
        setup.cloudDrift = {drift, drift * 0.37f};
        device_->drawSky(v, setup, l);
    }

    f.opaque.clear();
    f.byDepth.clear();
    for (const DrawItem& d : f.items) {
        if (!camera.seesLayer(d.layer)) continue;
        if (!frustum.intersects(d.bounds)) {
            // Counted per camera, so an item that two cameras miss counts twice.
            ++stats_.culled;
            continue;
        }
        if (d.transparent) {
            // Sorted by the centre of the bounds along the view's forward axis, one depth for the
            // whole item.
            f.byDepth.emplace_back(dot(d.bounds.center() - v.position, v.forward), &d);
        } else {
            f.opaque.push_back(&d);
        }
    }
    std::sort(f.opaque.begin(), f.opaque.end(), batchOrder);
    device_->drawItems(f.opaque, v, l, false);

    // Marks belong to the world's surfaces: an overlay view (the weapon's) has none.
    if (!camera.overlay) {
        // Drawn after the opaque surfaces they lie on and before transparent items, so that glass
        // in front of a mark blends over it.
        buildDecals();
        device_->drawBillboards(f.decals, v, l, true);
    }

    // Far to near, so each blends over what lies behind it.
    std::sort(f.byDepth.begin(), f.byDepth.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    f.transparent.clear();
    for (const auto& [depth, item] : f.byDepth) f.transparent.push_back(item);
    device_->drawItems(f.transparent, v, l, true);

    buildParticles(camera, v);
    device_->drawBillboards(f.sprites, v, l, false);
}

// --- billboards ------------------------------------------------------------------------------

namespace {

// right and up are half the quad's width and height. The corners go bottom left, top left, top
// right, bottom right, with texture v at 0 along the top.
void addQuad(std::vector<BillboardVertex>& out, Vec3 center, Vec3 right, Vec3 up, Color color,
             bool additive) {
    const Vec2 params{additive ? 1.0f : 0.0f, 1.0f};
    out.push_back({center - right - up, {0, 1}, color, params});
    out.push_back({center - right + up, {0, 0}, color, params});
    out.push_back({center + right + up, {1, 0}, color, params});
    out.push_back({center + right - up, {1, 1}, color, params});
}

// A mark's strength at its age: whole, then fading out to nothing.
float markFade(double age) {
    // A mark dated later than the clock is not drawn. In the fading stretch strength is the time
    // left over the fade time, so a quarter of it left gives 0.25.
    if (age < 0.0 || age >= Renderer::kMarkSeconds) return 0.0f;
    const double left = Renderer::kMarkSeconds - age;
    return left >= Renderer::kMarkFadeSeconds
               ? 1.0f
               : static_cast<float>(left / Renderer::kMarkFadeSeconds);
}

}  // namespace

void Renderer::buildDecals() {
    std::vector<BillboardVertex>& out = frame_->decals;
    out.clear();
    const double now = world_.time().time();
    // The newest first, back through the ring, as many as the quality draws.
    const size_t count = impactMarks_.size();
    // A negative cap draws none, and with an empty ring this is 0, so the loop never takes a
    // remainder by zero.
    const size_t drawn =
        std::min(count, static_cast<size_t>(std::max(qualitySettings(quality_).maxMarks, 0)));
    for (size_t k = 0; k < drawn; ++k) {
        // nextImpactMark_ counts all marks added since the last clear. In a ring of 4 after 6
        // marks, k = 0 gives (6 + 4 - 1) % 4 = 1, where the sixth mark went, and rising k walks
        // back to older ones.
        const ImpactMark& m = impactMarks_[(nextImpactMark_ + count - 1 - k) % count];
        const float fade = markFade(now - m.madeAt);
        if (fade <= 0.0f) continue;
        Color colour = kMarkColors[static_cast<size_t>(m.kind)];
        colour.a *= fade;
        const Vec3 n = m.normal;
        // Any axis not nearly parallel to the normal will do to build the mark's plane; with a
        // parallel one the cross product would vanish.
        const Vec3 side = std::fabs(n.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        const Vec3 t = normalize(cross(n, side));
        const Vec3 b = cross(n, t);
        const float a = m.rotation * kDegToRad, c = std::cos(a), s = std::sin(a);
        const float half = m.size * 0.5f;
        // A wide mark sits a little higher, clear of the bumps of the ground it covers.
        const float lift = std::max(0.004f, m.size * 0.01f);
        // The two tangents are turned by the mark's rotation within its plane. The lift is 4 mm
        // for marks up to 0.4 m wide and grows from there, to 2 cm at 2 m.
        addQuad(out, m.point + n * lift, (t * c + b * s) * half, (b * c - t * s) * half, colour,
                false);
        ++stats_.marks;
    }
}

void Renderer::buildParticles(const Camera& camera, const ViewSetup& v) {
    Frame& f = *frame_;
    f.spriteOrder.clear();
    for (const Particles* system : particles_) {
        // A weapon's flash is drawn with the weapon, in the weapon camera's view.
        if (!camera.seesLayer(system->object().layer())) continue;
        const bool additive = particlePreset(system->preset).additive;
        for (const Particles::Particle& p : system->particles()) {
            const float depth = dot(p.position - v.position, v.forward);
            // Particles level with the eye or behind it cannot be seen and must not use up the
            // cap.
            if (depth <= 0.0f) continue;
            f.spriteOrder.push_back(
                {depth, p.position, system->sizeOf(p), p.rotation, system->colorOf(p), additive});
        }
    }
    // Far to near serves both the blending and the cap: the farthest end up in front, where the
    // erase below cuts. With 1000 particles and a cap of 600, the first 400 go.
    std::sort(f.spriteOrder.begin(), f.spriteOrder.end(),
              [](const Frame::Sprite& a, const Frame::Sprite& b) { return a.depth > b.depth; });
    // Past the quality's cap the farthest go: they are the smallest on the screen.
    const size_t cap = static_cast<size_t>(std::max(qualitySettings(quality_).maxParticles, 0));
    if (f.spriteOrder.size() > cap)
        f.spriteOrder.erase(f.spriteOrder.begin(),
                            f.spriteOrder.end() - static_cast<std::ptrdiff_t>(cap));
    f.sprites.clear();
    for (const Frame::Sprite& s : f.spriteOrder) {
        const float a = s.rotation * kDegToRad, c = std::cos(a), sn = std::sin(a);
        const float half = s.size * 0.5f;
        // Built from the view's own right and up axes, turned by the particle's rotation, so each
        // sprite faces the camera. That is why the list is rebuilt for every camera.
        addQuad(f.sprites, s.position, (v.right * c + v.up * sn) * half,
                (v.up * c - v.right * sn) * half, s.color, s.additive);
    }
    stats_.particles += static_cast<int32_t>(f.spriteOrder.size());
}

void Renderer::addImpactMark(Vec3 point, Vec3 normal, float size, MarkKind kind) {
    ImpactMark m;
    m.point = point;
    m.kind = kind;
    const Vec3 n = normalize(normal);
    // A zero normal gives no direction to lie in, so the mark is laid flat, facing up.
    m.normal = n == Vec3{} ? Vec3{0, 1, 0} : n;
    m.size = size > 0.0f ? size : 0.12f;
    // Golden-angle turns: neighbouring marks never line up.
    m.rotation = std::fmod(static_cast<float>(nextImpactMark_) * 137.5f, 360.0f);
    m.madeAt = world_.time().time();
    // Until the ring is full its size equals nextImpactMark_, so appending and indexing agree.
    // After that the remainder names the oldest mark, which is overwritten.
    if (impactMarks_.size() < kMaxImpactMarks) {
        impactMarks_.push_back(m);
    } else {
        impactMarks_[nextImpactMark_ % kMaxImpactMarks] = m;
    }
    ++nextImpactMark_;
}

// Both are reset together: a counter left running over an emptied ring would make buildDecals and
// addImpactMark disagree on which mark is the oldest.
void Renderer::clearImpactMarks() {
    impactMarks_.clear();
    nextImpactMark_ = 0;
}

// --- meshes and textures ---------------------------------------------------------------------

std::string Renderer::assetPath(const char* folder, const std::string& file) const {
    // A leading slash means an absolute path, used as it is. Otherwise "wall.png" and
    // "textures/wall.png" name the same file when the folder is "textures".
    if (!file.empty() && file.front() == '/') return file;
    const std::string& assets = world_.scenes().assetsDir();
    const std::string prefix = std::string(folder) + "/";
    if (file.starts_with(prefix)) return assets + "/" + file;
    return assets + "/" + prefix + file;
}

// Returns the cached mesh while nothing that shapes it has changed. For other meshes the terrain
// inputs are replaced by neutral values, so edits to unused terrain fields do not trigger a new
// lookup. textureTile counts for terrain only, as other meshes take it at draw time.
const GpuMesh* Renderer::resolveMesh(MeshRenderer& r) {
    MeshRenderer::Resolved& cached = r.resolved_;
    static const std::string none;
    const bool terrain = r.mesh == "terrain";
    const TerrainDesc desc = terrain ? r.terrainDesc() : TerrainDesc{};
    const std::string& heightmap = terrain ? r.terrainHeightmap : none;
    const std::string& splat = terrain ? r.terrainSplat : none;
    const bool layered = terrain && !r.texture.empty();
    if (cached.meshDevice == device_->generation() && cached.mesh == r.mesh &&
        cached.terrain == desc && cached.heightmap == heightmap && cached.splat == splat &&
        cached.layered == layered && (!terrain || cached.tile == r.textureTile))
        return cached.gpuMesh;
    cached.mesh = r.mesh;
    cached.terrain = desc;
    cached.heightmap = heightmap;
    cached.splat = splat;
    cached.layered = layered;
    cached.tile = r.textureTile;
    cached.meshDevice = device_->generation();
    // Terrains with equal inputs share one mesh through this key. Any new input that shapes the
    // mesh has to be added both here and to the comparison above, or a terrain would be handed the
    // wrong mesh.
    std::string key = r.mesh;
    if (terrain) {
        key += ":" + std::to_string(desc.size) + ":" + std::to_string(desc.height) + ":" +
               std::to_string(desc.resolution) + ":" + std::to_string(desc.seed) + ":" + heightmap +
               ":" + splat + ":" + (layered ? "layered" : "plain") + ":" +
               std::to_string(r.textureTile);
        cached.gpuMesh = terrainFor(key, desc, heightmap, splat, layered, r.textureTile);
    } else {
        cached.gpuMesh = meshFor(key, r.mesh);
    }
    return cached.gpuMesh;
}

const GpuMesh* Renderer::terrainFor(const std::string& key, const TerrainDesc& desc,
                                    const std::string& heightmap, const std::string& splat,
                                    bool layered, float tile) {
    // Asked before the pictures are loaded, so they are decoded only when the mesh has to be
    // built.
    if (device_->hasMesh(key)) return device_->mesh(key);
    std::string error;
    ImageData heights, shares;
    // A picture that cannot be loaded does not stop the terrain: heights fall back to noise, and
    // the splat to blending by height and slope.
    const bool pictured =
        !heightmap.empty() && loadImageFile(assetPath("textures", heightmap), &heights, &error);
    if (!heightmap.empty() && !pictured)
        world_.log().error("renderer: terrain heightmap: " + error + "; using noise");
    const bool shared =
        !splat.empty() && loadImageFile(assetPath("textures", splat), &shares, &error);
    if (!splat.empty() && !shared)
        world_.log().error("renderer: terrain splat: " + error + "; blending by height and slope");
    TerrainLook look;
    look.layered = layered;
    look.splat = shared ? &shares : nullptr;
    look.tile = tile;
    const MeshData data = makeTerrain(desc, pictured ? &heights : nullptr, look);
    return device_->addMesh(key, &data);
}

// Loads a model file or builds a primitive on first use of the key. A failure is stored under the
// key without data, so later lookups find an answer without loading and logging again.
const GpuMesh* Renderer::meshFor(const std::string& key, const std::string& source) {
    if (device_->hasMesh(key)) return device_->mesh(key);
    MeshData data;
    std::string error;
    bool ok = true;
    if (isModelFile(source)) {
        ok = loadGltfMesh(assetPath("models", source), &data, &error);
        data.skin.clear();  // a mesh renderer shows a skinned model in its bind pose
    } else if (!makePrimitive(source, &data)) {
        ok = false;
        error = "unknown mesh \"" + source +
                "\" (box, sphere, capsule, cylinder, plane, terrain or a .gltf/.glb model)";
    }
    if (!ok) world_.log().error("renderer: " + error);
    return device_->addMesh(key, ok ? &data : nullptr);
}

// Like meshFor, but keeps the skin: *skin receives the entry in skins_ that belongs to the mesh.
// The key has a prefix because meshFor may hold the same file as a rigid mesh under its plain
// name.
const GpuMesh* Renderer::skinnedMeshFor(const std::string& file, const SkinInfo** skin) {
    const std::string key = "skinned:" + file;
    if (device_->hasMesh(key)) {
        // The key is known but has no skin entry when an earlier load failed, and that comes back
        // as no mesh.
        auto it = skins_.find(file);
        *skin = it == skins_.end() ? nullptr : &it->second;
        return *skin ? device_->mesh(key) : nullptr;
    }
    MeshData data;
    std::string error;
    if (!loadGltfMesh(assetPath("models", file), &data, &error)) {
        world_.log().error("renderer: " + error);
        return device_->addMesh(key, nullptr);
    }
    if (!data.skinned()) {
        world_.log().error("renderer: " + assetPath("models", file) +
                           ": the character model has no skin");
        return device_->addMesh(key, nullptr);
    }
    // Any pose keeps the body within its height of the feet, lying down included.
    const Aabb& b = data.bounds;
    // For a body 1.8 m tall with arms out to 0.9 m this is 2.3 m to each side, while the box goes
    // up to 2.05 m.
    const float reach =
        std::max({b.max.y, std::fabs(b.min.x), b.max.x, std::fabs(b.min.z), b.max.z}) + 0.5f;
    // Characters keep a pointer to this entry, so it must stay in place while they use it.
    SkinInfo& info = skins_[file];
    info.joints = std::move(data.jointNames);
    info.inverseBind = std::move(data.inverseBind);
    info.reach.min = {-reach, std::min(b.min.y, 0.0f) - 0.25f, -reach};
    info.reach.max = {reach, b.max.y + 0.25f, reach};
    *skin = &info;
    return device_->addMesh(key, &data);
}

uint32_t Renderer::resolveTexture(MeshRenderer& r, const GpuMesh& mesh, int32_t* layers) {
    MeshRenderer::Resolved& cached = r.resolved_;
    // *layers is set on this path too, as the caller reads it to choose the tiling and to sort
    // terrain last.
    if (r.texture.empty()) {
        *layers = 0;
        return mesh.texture.get();  // the model's own picture, or none
    }
    // Stamped before the load is known to have worked, so a missing picture is not asked for again
    // each frame.
    if (cached.textureDevice != device_->generation() || cached.texture != r.texture) {
        cached.texture = r.texture;
        cached.textureDevice = device_->generation();
        cached.textureName = textureFor(r.texture, r.mesh == "terrain");
        cached.layers = device_->layerCount(cached.textureName);
    }
    *layers = cached.layers;
    return cached.textureName;
}

// Returns the GL name, loading the picture on first use. A failed load is stored without data, as
// with meshes.
uint32_t Renderer::textureFor(const std::string& file, bool layered) {
    // The same picture can be a plain texture on one mesh and a terrain's layers on another.
    const std::string key = layered ? file + "#layers" : file;
    if (device_->hasTexture(key)) return device_->texture(key);
    ImageData picture;
    std::string error;
    if (!loadImageFile(assetPath("textures", file), &picture, &error)) {
        world_.log().error("renderer: " + error);
        return device_->addTexture(key, nullptr);
    }
    if (!layered) return device_->addTexture(key, &picture);
    int32_t layers = 0;
    // A picture 512 wide and 2048 high holds four layers. A name of 0 means the shape did not fit
    // that scheme.
    const GLuint name = device_->addLayeredTexture(key, &picture, &layers);
    if (!name)
        world_.log().error("renderer: " + file + " is " + std::to_string(picture.width) + "x" +
                           std::to_string(picture.height) +
                           ": a terrain's texture is square layers stacked top to bottom");
    return name;
}

}  // namespace rf
