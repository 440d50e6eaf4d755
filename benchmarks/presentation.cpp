// The presentation layer: the renderer and the UI next to the bare OpenGL ES 3 code that draws
// the same pictures, and the render workload other engines are measured on. Everything renders
// offscreen on this machine's software rasteriser (Mesa's llvmpipe through surfaceless EGL).
//
// Both sides of a comparison end the same way: the renderer's only offscreen way out is a
// picture in memory (resolve the multisampled target, read every pixel back), so the bare code
// renders into the same kind of target (same size, same sample count), resolves it and reads
// the whole picture back too. The read-back is the GPU's finish for both, and neither side pays
// for anything the other does not, except the renderer's flip of the rows to top-first order.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "game_support.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/engine/Presentation.h"
#include "platform/render/Camera.h"
#include "platform/render/GlObjects.h"
#include "platform/render/Light.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/render/RenderMath.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shaders.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

using ridgefire_bench::add;
using ridgefire_bench::BenchWorld;
using ridgefire_bench::kFrameSeconds;
using ridgefire_bench::kSeed;
using ridgefire_bench::Problem;
using ridgefire_bench::quietLog;
using ridgefire_bench::runPaired;
using ridgefire_bench::runSamples;
using ridgefire_bench::secondsOf;

// Every picture here is this size, on both sides of a pair. The bare target, the projection's
// aspect ratio and the UI grid are all derived from these two, so changing one changes the work on
// both sides alike.
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
// The full 300 frames after 60 warm-up, as the peer workload asks: on llvmpipe that is about
// a minute for the paired case, well inside the run's budget.
constexpr int kRenderWarmup = 60;
constexpr int kRenderSamples = 300;
// Warm-up counts go to runPaired or runSamples inside each benchmark, while the sample counts go
// to add in the table that ends the file. A change to how long a case runs may need both places.
constexpr int kUiWarmup = 20;
constexpr int kUiSamples = 200;
constexpr int kRangeWarmup = 10;
constexpr int kRangeSamples = 60;

// Built on the first call and kept for the rest of the process, so each world made here can hold
// the reference. It carries the platform's types alone, which is enough for the render and UI
// scenes; the test range needs gameTypes instead.
const rf::TypeRegistry& platformTypes() {
    static const std::unique_ptr<rf::TypeRegistry> types = [] {
        auto r = std::make_unique<rf::TypeRegistry>();
        rf::registerPlatformTypes(*r);
        return r;
    }();
    return *types;
}

// The distribution is made afresh for each call, so all the state is in the generator. Two
// generators with the same seed give the same values as long as the calls come in the same order
// with the same ranges.
float uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// With a buffer bound to GL_ARRAY_BUFFER, glVertexAttribPointer reads its pointer argument as a
// byte offset into that buffer. The result must never be dereferenced.
const void* byteOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// --- the render_2k scene --------------------------------------------------------------------

constexpr int kBoxes = 2'000;
// Twice the height of 1.0 at which the boxes are placed, so a box standing on the ground needs
// both numbers changed together.
constexpr float kBoxSide = 2.0f;
// That makes the ground 200 m a side, from -100 to 100 on each axis, which is the same range the
// box positions are drawn from.
constexpr float kGroundScale = 20.0f;  // the built-in plane is 10 m a side
// About 178.9 m from the origin: the square root of 80 x 80 + 160 x 160.
constexpr rf::Vec3 kEye{0, 80, 160};
constexpr float kFieldOfView = 70.0f;
constexpr float kNearClip = 0.1f;
// The ground's farthest corners, such as (100, 0, -100), are about 290 m from the eye, so the far
// plane cuts nothing off.
constexpr float kFarClip = 400.0f;
// Linear fog by distance from the eye. At the origin it is (178.9 - 50) / 250, about 0.52, and at
// the far corners about 0.96, so the whole ground stays at least faintly visible.
constexpr float kFogStart = 50.0f;
constexpr float kFogEnd = 300.0f;
constexpr rf::Vec3 kSunEuler{50, -30, 0};
constexpr rf::Color kBoxColor{0.8f, 0.5f, 0.3f, 1};
constexpr rf::Color kGroundColor{0.42f, 0.50f, 0.36f, 1};
constexpr rf::Color kClearColor{0.55f, 0.65f, 0.78f, 1};
constexpr rf::Color kSunColor{1.0f, 0.95f, 0.84f, 1};
constexpr rf::Color kAmbient{0.40f, 0.44f, 0.52f, 1};
constexpr rf::Color kFogColor{0.80f, 0.84f, 0.86f, 1};

// Both sides take the camera's rotation from here, so their views cannot drift apart. It looks
// from kEye at the origin, which needs kEye to be away from the origin for the normalize to have a
// direction.
rf::Quat cameraRotation() {
    return rf::Quat::lookRotation(rf::normalize(rf::Vec3{} - kEye));
}

// Where the boxes stand, the same for both sides.
std::vector<rf::Mat4> boxPoses() {
    // buildRenderScene starts its own generator from the same seed and draws the same three values
    // per box in the same order: x, z, then the turn. Any extra or reordered draw in one of the
    // two loops would put the boxes in different places on the two sides.
    std::mt19937 rng(kSeed);
    std::vector<rf::Mat4> poses;
    poses.reserve(kBoxes);
    for (int i = 0; i < kBoxes; ++i) {
        // The braces matter: a braced list is evaluated left to right, so x is drawn before z.
        // Function-call parentheses would leave that order to the compiler.
        const rf::Vec3 at{uniform(rng, -100.0f, 100.0f), 1.0f, uniform(rng, -100.0f, 100.0f)};
        const rf::Quat turn = rf::Quat::fromEuler({0, uniform(rng, 0.0f, 360.0f), 0});
        poses.push_back(rf::Mat4::trs(at, turn, {kBoxSide, kBoxSide, kBoxSide}));
    }
    return poses;
}

// The same placement that buildRenderScene gives its plane. The height scale is 1 although the
// plane is flat, because the vertex shader divides the normal by the squared length of each model
// column and a zero there would spoil it.
rf::Mat4 groundPose() {
    return rf::Mat4::trs({}, {}, {kGroundScale, 1, kGroundScale});
}

// The name serves twice, as the object's name and as the key of the built-in mesh, so it has to be
// "plane" or "box" here. Shadows are off because the bare shaders have none to set against them.
void addMesh(rf::World& world, const char* name, rf::Vec3 at, rf::Quat rotation, rf::Vec3 scale,
             rf::Color color) {
    rf::Object& o = world.createObject(name);
    o.setPosition(at);
    o.setRotation(rotation);
    o.setLocalScale(scale);
    auto& r = o.add<rf::MeshRenderer>();
    r.mesh = name;
    r.color = color;
    r.castShadows = false;
}

// With boxes false the scene keeps its camera, sun, fog and ground, so the ground-only figure
// differs from the full one by the boxes alone. The values set here are the constants BareScene
// uses; a renderer setting changed only here would make the two pictures differ.
void buildRenderScene(rf::World& world, bool boxes) {
    rf::Object& eye = world.createObject("Camera");
    eye.setPosition(kEye);
    eye.setRotation(cameraRotation());
    auto& camera = eye.add<rf::Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.nearClip = kNearClip;
    camera.farClip = kFarClip;
    // Without the sky the background is the plain clear colour, which is what the bare side's
    // glClear gives.
    camera.useSky = false;
    camera.clearColor = kClearColor;

    rf::Object& sun = world.createObject("Sun");
    sun.setEulerAngles(kSunEuler);
    auto& light = sun.add<rf::Light>();
    light.color = kSunColor;
    light.castShadows = false;

    auto& settings = world.createObject("Settings").add<rf::RenderSettings>();
    settings.ambientColor = kAmbient;
    settings.fogEnabled = true;
    settings.fogMode = rf::FogMode::Linear;
    settings.fogColor = kFogColor;
    settings.fogStart = kFogStart;
    settings.fogEnd = kFogEnd;

    addMesh(world, "plane", {}, {}, {kGroundScale, 1, kGroundScale}, kGroundColor);
    if (!boxes) return;
    // A fresh generator, not one shared with boxPoses, so this loop begins at the same point of
    // the sequence whichever of the two runs first.
    std::mt19937 rng(kSeed);
    for (int i = 0; i < kBoxes; ++i) {
        const rf::Vec3 at{uniform(rng, -100.0f, 100.0f), 1.0f, uniform(rng, -100.0f, 100.0f)};
        const rf::Quat turn = rf::Quat::fromEuler({0, uniform(rng, 0.0f, 360.0f), 0});
        addMesh(world, "box", at, turn, {kBoxSide, kBoxSide, kBoxSide}, kBoxColor);
    }
}

// One frame through the renderer's only offscreen way out.
double renderSample(rf::Renderer& renderer, std::vector<uint8_t>& pixels, Problem& problem) {
    bool ok = true;
    // Only the render and read-back are inside the clock; a failure is noted after it stops. The
    // time is returned even for a failed frame, so the caller has to look at problem before
    // trusting the figure.
    const double s = secondsOf([&] { ok = renderer.renderToPixels(kWidth, kHeight, &pixels); });
    if (!ok) problem.note(renderer.lastError());
    return s;
}

// --- the bare side ------------------------------------------------------------------------

// A context of its own, so neither side finds the other's bindings.
class BareContext {
public:
    // On success the new context is left current, which the create call that follows relies on:
    // every GL call of the bare side goes to whichever context is current on the thread.
    bool open(std::string* error) {
        context_ = rf::OffscreenContext::create(error);
        return context_ && context_->makeCurrent();
    }
    // The bare side's samples call this before their clock starts, because the renderer's sample
    // may have made another context current in between. It returns false if open has not made a
    // context.
    bool makeCurrent() { return context_ && context_->makeCurrent(); }

private:
    std::unique_ptr<rf::OffscreenContext> context_;
};

// The renderer's kind of target: multisampled colour and depth when the driver offers it,
// resolved into a plain colour buffer that is read back whole.
class BareTarget {
public:
    // Needs a current context. Both framebuffers are checked, each while it is bound, and on
    // failure the error text is set and false returned.
    bool create(std::string* error) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Four samples at most, fewer if the driver stops earlier: a limit of 8 gives 4, a limit
        // of 2 gives 2. A limit of 1 gives 0, which asks glRenderbufferStorageMultisample for
        // ordinary single-sampled storage.
        const GLsizei samples =
            std::min<GLint>(maxSamples, 4) > 1 ? std::min<GLint>(maxSamples, 4) : 0;
        framebuffer_ = rf::makeFramebuffer();
        color_ = rf::makeRenderbuffer();
        depth_ = rf::makeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, color_.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
        // The depth buffer must have the same sample count as the colour buffer, or the
        // framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, kWidth,
                                         kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  color_.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_.get());
        const bool drawOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

        // glReadPixels cannot read a multisampled framebuffer, so the samples are first resolved
        // into this single-sampled one. It has no depth buffer because only colour is copied
        // across.
        resolveFramebuffer_ = rf::makeFramebuffer();
        resolveColor_ = rf::makeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveColor_.get());
        const bool readOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!drawOk || !readOk) *error = "cannot make the bare framebuffers";
        // 1280 x 720 x 4 = 3,686,400 bytes, allocated once here so that finish does no allocation
        // inside the timed part.
        pixels_.resize(static_cast<size_t>(kWidth) * kHeight * 4);
        return drawOk && readOk;
    }

    void begin(rf::Color clear) {
        // The bind is needed every frame, since finish leaves the resolve framebuffer bound for
        // both reading and drawing.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
        glViewport(0, 0, kWidth, kHeight);
        // glClear obeys the scissor box and the depth mask. With the mask off the depth buffer
        // would keep the last frame's values, so both are put right before the clear.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Resolves and reads the picture back: the GPU has finished once this returns.
    bool finish() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_.get());
        // Resolving a multisampled buffer needs source and destination rectangles of the same size
        // and place, so this blit cannot also scale or flip. The rows therefore stay bottom first,
        // as GL has them.
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        // Only the read side matters to glReadPixels; without this bind it would still point at
        // the multisampled buffer and the read would fail.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_.get());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        // GL keeps an error until it is asked for, so this one check also catches errors raised by
        // the frame's draws and state changes before the resolve.
        return glGetError() == GL_NO_ERROR;
    }

private:
    rf::GlName framebuffer_, color_, depth_, resolveFramebuffer_, resolveColor_;
    std::vector<uint8_t> pixels_;
};

// The renderer's look without what this scene leaves unused (shadows, point lights,
// textures, emission): a hemisphere ambient, one sun, flat-leaning normals, linear fog.
const char* const kBareLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                       dot(model[2].xyz, model[2].xyz));
    vNormal = normalize(mat3(model) * (aNormal / scale2));
    vWorld = world.xyz;
    vColor = aColor * aTint;
    gl_Position = uViewProjection * world;
}
)";

// The face normal comes from the screen-space derivatives of the world position and is flipped to
// the vertex normal's side before the two are mixed: uFlatness 0 keeps the vertex normal, 1 gives
// flat facets. The sun's light fades softly past the edge, so a surface side-on to it still gets
// about 0.055. Colour above 0.8 is rolled off instead of clipped: 1.0 becomes 0.8 + 0.2 x (1 -
// 1/e), about 0.93. The fog, by distance from the eye, goes on last.
const char* const kBareLitFragment = R"(#version 300 es
precision highp float;
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uFlatness;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 face = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    n = normalize(mix(n, dot(face, n) < 0.0 ? -face : face, uFlatness));
    float diffuse = smoothstep(-0.1, 0.6, dot(n, -uSunDirection));
    vec3 light = mix(uAmbient * 0.7, uAmbient, n.y * 0.5 + 0.5) + uSunColor * diffuse;
    vec3 c = vColor.rgb * light;
    vec3 over = max(c - 0.8, 0.0);
    c = min(c, vec3(0.8)) + 0.2 * (1.0 - exp(-over / 0.2));
    float fog = clamp((length(vWorld - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, fog), 1.0);
}
)";

constexpr float kFlatness = 0.65f;  // as the renderer leans its normals

// Holds what belongs to one mesh. The instance buffer is not among it: the vertex array only
// refers to it, and BareScene keeps it for as long as the meshes are drawn.
struct BareMesh {
    rf::GlName vertexArray, vertices, indices;
    GLsizei indexCount = 0;
};

// Uploaded byte for byte, so its layout is a contract with the vertex shader: 20 floats, 80 bytes,
// the four columns of the model matrix at locations 4 to 7 and the tint at 8. A new field would
// need the attribute set-up in uploadBareMesh changed to match.
struct BareInstance {
    float model[16];
    float tint[4];
};

// One mesh's buffers with the per-instance attributes pointing at `firstInstance` of the
// shared instance buffer.
void uploadBareMesh(const rf::MeshData& data, GLuint instances, size_t firstInstance,
                    BareMesh* mesh) {
    mesh->vertexArray = rf::makeVertexArray();
    mesh->vertices = rf::makeBuffer();
    mesh->indices = rf::makeBuffer();
    mesh->indexCount = static_cast<GLsizei>(data.indices.size());
    // Everything from here to the unbind is recorded in this vertex array, so that a draw needs
    // only to bind it again.
    glBindVertexArray(mesh->vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, mesh->vertices.get());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(rf::MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The element buffer's binding is part of the vertex array's state, so it has to be bound
    // while the array is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(rf::MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(rf::MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(rf::MeshVertex, normal)));
    // Location 2 is skipped because the bare shader declares no input there. The colour is four
    // bytes, normalised so that 255 arrives in the shader as 1.0.
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          byteOffset(offsetof(rf::MeshVertex, color)));
    // glVertexAttribPointer remembers the buffer bound at the moment of the call. The mesh's own
    // attributes are set by now, so binding the instance buffer here affects only those below.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const auto instanceStride = static_cast<GLsizei>(sizeof(BareInstance));
    // The draw calls have no first-instance argument, so the start is built into the attribute
    // offsets. The boxes begin at instance 1, which is 80 bytes in, and their tint is read from 80
    // + 64 = 144.
    const size_t base = firstInstance * sizeof(BareInstance);
    // Four steps for the matrix columns at offsets 0, 16, 32 and 48, since an attribute holds at
    // most four floats, and a fifth for the tint at 64.
    for (GLuint i = 0; i < 5; ++i) {
        const size_t offset =
            i < 4 ? offsetof(BareInstance, model) + i * 16 : offsetof(BareInstance, tint);
        glEnableVertexAttribArray(4 + i);
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, instanceStride,
                              byteOffset(base + offset));
        // A divisor of 1 moves the attribute on once an instance; with the default of 0 it would
        // move on with every vertex.
        glVertexAttribDivisor(4 + i, 1);
    }
    // Unbound so that later buffer set-up cannot alter what this vertex array has recorded.
    glBindVertexArray(0);
}

// The 16 floats are copied in the order the matrix stores them, and the shader takes each group of
// four as a column.
BareInstance bareInstance(const rf::Mat4& model, rf::Color tint) {
    BareInstance in{};
    std::copy(model.m, model.m + 16, in.model);
    in.tint[0] = tint.r;
    in.tint[1] = tint.g;
    in.tint[2] = tint.b;
    in.tint[3] = tint.a;
    return in;
}

// The whole scene as a hand-written loop would keep it: the ground and the 2,000 boxes in one
// static instance buffer, one program, two instanced draws a frame.
class BareScene {
public:
    // Call with the bare context current. Everything that does not change between frames is made
    // here, outside the clock, which leaves draw with only state, uniforms and two draw calls.
    bool create(std::string* error) {
        if (!target_.create(error)) return false;
        program_ = rf::makeProgram(kBareLitVertex, kBareLitFragment, error);
        if (!program_) return false;
        std::vector<BareInstance> instances;
        // The ground must come first and the boxes after it: the two uploadBareMesh calls below
        // point the ground at instance 0 and the boxes at instance 1 onward.
        instances.push_back(bareInstance(groundPose(), kGroundColor));
        for (const rf::Mat4& pose : boxPoses()) instances.push_back(bareInstance(pose, kBoxColor));
        instances_ = rf::makeBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instances.size() * sizeof(BareInstance)),
                     instances.data(), GL_STATIC_DRAW);
        uploadBareMesh(rf::makePlane(), instances_.get(), 0, &ground_);
        uploadBareMesh(rf::makeBox(), instances_.get(), 1, &box_);

        const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        // The view matrix is applied to a point first and the projection second, hence this order
        // of the product.
        viewProjection_ = rf::perspective(kFieldOfView, aspect, kNearClip, kFarClip) *
                          rf::viewMatrix(kEye, cameraRotation());
        // The direction the light travels, found by turning the forward axis by the sun's angles;
        // the fragment shader negates it to get the direction towards the sun.
        sunDirection_ = rf::normalize(rf::Quat::fromEuler(kSunEuler) * rf::Vec3{0, 0, 1});
        return glGetError() == GL_NO_ERROR;
    }

    // Sets all the state it depends on instead of assuming it from the last frame. The uniforms
    // and the lookups of their locations are repeated every frame too, so their cost is part of
    // the bare figure.
    bool draw() {
        target_.begin(kClearColor);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The faces to keep wind clockwise, the opposite of GL's default. With the default,
        // back-face culling would remove exactly the faces that should be seen.
        glFrontFace(GL_CW);
        const GLuint p = program_.get();
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProjection"), 1, GL_FALSE,
                           viewProjection_.m);
        glUniform3f(glGetUniformLocation(p, "uEye"), kEye.x, kEye.y, kEye.z);
        glUniform3f(glGetUniformLocation(p, "uSunDirection"), sunDirection_.x, sunDirection_.y,
                    sunDirection_.z);
        glUniform3f(glGetUniformLocation(p, "uSunColor"), kSunColor.r, kSunColor.g, kSunColor.b);
        glUniform3f(glGetUniformLocation(p, "uAmbient"), kAmbient.r, kAmbient.g, kAmbient.b);
        glUniform3f(glGetUniformLocation(p, "uFogColor"), kFogColor.r, kFogColor.g, kFogColor.b);
        glUniform2f(glGetUniformLocation(p, "uFog"), kFogStart, kFogEnd);
        glUniform1f(glGetUniformLocation(p, "uFlatness"), kFlatness);
        glBindVertexArray(ground_.vertexArray.get());
        glDrawElementsInstanced(GL_TRIANGLES, ground_.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        glBindVertexArray(box_.vertexArray.get());
        // The attribute offsets already start at instance 1, so kBoxes instances read entries 1 to
        // 2,000 and stop at the buffer's end.
        glDrawElementsInstanced(GL_TRIANGLES, box_.indexCount, GL_UNSIGNED_INT, nullptr, kBoxes);
        glBindVertexArray(0);
        return target_.finish();
    }

private:
    BareTarget target_;
    rf::GlName program_, instances_;
    BareMesh ground_, box_;
    rf::Mat4 viewProjection_;
    rf::Vec3 sunDirection_;
};

// Ours: a full renderer frame of the render_2k scene (culling, batching, instance upload,
// instanced draws, resolve, read-back). The baseline: BareScene's two draws, resolve and
// read-back. Our median is also the render_2k workload figure.
void renderFrame(benchmark::State& state) {
    BenchWorld world(platformTypes());
    buildRenderScene(*world, true);
    rf::Renderer& renderer = world->service<rf::Renderer>();
    if (!renderer.ensureContext()) {
        state.SkipWithError(renderer.lastError().c_str());
        return;
    }
    // Declared before bare so that it is destroyed after it: the GL names that bare holds go while
    // their context still exists.
    BareContext context;
    BareScene bare;
    std::string error;
    if (!context.open(&error) || !bare.create(&error)) {
        state.SkipWithError(("bare GL: " + error).c_str());
        return;
    }
    // Failures inside the samples are gathered here and reported once the run is over, so the
    // sampling functions need not touch the benchmark's state.
    Problem problem;
    std::vector<uint8_t> pixels;
    auto ours = [&] { return renderSample(renderer, pixels, problem); };
    auto baseline = [&] {
        bool ok = context.makeCurrent();
        // draw stands first in the expression so that it runs, and is timed, even when making the
        // context current failed; ok still ends up false in that case.
        const double s = secondsOf([&] { ok = bare.draw() && ok; });
        if (!ok) problem.note("the bare frame failed");
        return s;
    };
    runPaired(state, kRenderWarmup, ours, baseline);
    // 2,000 boxes and the ground make 2,001. If culling left any out, the renderer would have
    // drawn less than the bare side and the comparison would not hold.
    if (renderer.lastFrame().instances != kBoxes + 1) problem.note("not every box was drawn");
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
    problem.report(state);
}

// The render_2k scene without its boxes: what a frame costs before there is anything much to draw.
// Set beside render_frame it shows how much of that figure the boxes account for. There is no bare
// counterpart, so it takes plain samples instead of pairs.
void render2kGroundOnly(benchmark::State& state) {
    BenchWorld world(platformTypes());
    buildRenderScene(*world, false);
    rf::Renderer& renderer = world->service<rf::Renderer>();
    if (!renderer.ensureContext()) {
        state.SkipWithError(renderer.lastError().c_str());
        return;
    }
    Problem problem;
    std::vector<uint8_t> pixels;
    runSamples(state, kRenderWarmup, [&] { return renderSample(renderer, pixels, problem); });
    problem.report(state);
}

// --- the UI: 400 pictures and 100 labels in a grid ------------------------------------------

constexpr int kUiColumns = 25;
constexpr int kUiRows = 20;
constexpr int kUiTextEvery = 5;  // one cell in five is a label
// 1280 / 25 = 51.2 pixels wide by 720 / 20 = 36 high. With the gap taken off, a widget measures
// 47.2 by 32.
constexpr float kUiCellWidth = static_cast<float>(kWidth) / kUiColumns;
constexpr float kUiCellHeight = static_cast<float>(kHeight) / kUiRows;
constexpr float kUiGap = 4.0f;

// Fills the screen row by row. As the 25 columns are a multiple of five, the labels fall in the
// same columns of each row: 0, 5, 10, 15 and 20.
void buildUi(rf::World& world) {
    rf::Object& canvas = world.createObject("Canvas");
    canvas.add<rf::Canvas>();
    for (int i = 0; i < kUiColumns * kUiRows; ++i) {
        rf::Object& cell = world.createObject("Cell", &canvas);
        // Points at whichever of the two components the cell gets, so the placement below is
        // written once for both.
        rf::Widget* widget = nullptr;
        if (i % kUiTextEvery == 0) {
            auto& text = cell.add<rf::Text>();
            text.text = "Item " + std::to_string(i);
            text.fontSize = 12;
            text.alignment = rf::TextAlignment::MiddleCenter;
            widget = &text;
        } else {
            auto& image = cell.add<rf::Image>();
            // Seven shades of red in turn, from 0.2 up to about 0.71. The alpha of 0.9 means every
            // picture has to be blended.
            image.color = {0.2f + 0.6f * static_cast<float>(i % 7) / 7.0f, 0.5f, 0.7f, 0.9f};
            widget = &image;
        }
        // With both anchors and the pivot at the same corner, the position is a plain offset from
        // that corner of the canvas and sizeDelta is the size itself. Cell 27, for example, is in
        // column 2 of row 1 and lands at (102.4, 36).
        widget->anchorMin = widget->anchorMax = {0, 0};
        widget->pivot = {0, 0};
        widget->anchoredPosition = {static_cast<float>(i % kUiColumns) * kUiCellWidth,
                                    static_cast<float>(i / kUiColumns) * kUiCellHeight};
        widget->sizeDelta = {kUiCellWidth - kUiGap, kUiCellHeight - kUiGap};
    }
}

// The UI's quads as a hand-written overlay keeps them: one static vertex and index buffer,
// one texture (the font atlas), one draw.
class BareUi {
public:
    // Copies the list's vertices, indices and atlas into GL buffers, so the list must already be
    // filled and is not needed afterwards. The bare context has to be current.
    bool create(const rf::OverlayDrawList& list, std::string* error) {
        if (!target_.create(error)) return false;
        // The same program the renderer draws the UI with: only the drawing around it differs.
        program_ =
            rf::makeProgram(rf::shaders::kOverlayVertex, rf::shaders::kOverlayFragment, error);
        if (!program_) return false;
        const rf::ImageData* atlas = nullptr;
        // Takes the image of the last batch that has one, since a single draw can use only one
        // texture. This suits a UI whose only image is the font atlas; a second image would be
        // drawn with the wrong texture. If no batch has an image, one white texel is uploaded
        // instead.
        for (const rf::OverlayBatch& b : list.batches) atlas = b.image ? b.image : atlas;
        texture_ = rf::makeTexture();
        glBindTexture(GL_TEXTURE_2D, texture_.get());
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas ? atlas->width : 1,
                     atlas ? atlas->height : 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     atlas ? atlas->rgba.data() : white);
        // The default minifying filter expects mipmaps. Only level 0 is uploaded, so without this
        // the texture would count as incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

        vertexArray_ = rf::makeVertexArray();
        vertices_ = rf::makeBuffer();
        indices_ = rf::makeBuffer();
        indexCount_ = static_cast<GLsizei>(list.indices.size());
        glBindVertexArray(vertexArray_.get());
        glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.vertices.size() * sizeof(rf::OverlayVertex)),
                     list.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(rf::OverlayVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              byteOffset(offsetof(rf::OverlayVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              byteOffset(offsetof(rf::OverlayVertex, uv)));
        glEnableVertexAttribArray(2);
        // Unlike the mesh vertices, the overlay's carry their colour as four floats, so nothing is
        // normalised here.
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              byteOffset(offsetof(rf::OverlayVertex, color)));
        glBindVertexArray(0);
        return glGetError() == GL_NO_ERROR;
    }

    bool draw() {
        target_.begin({0, 0, 0, 1});
        // The quads are painted in list order, later ones over earlier ones, so depth is neither
        // tested nor written and both windings are kept.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has factors of its own so that the picture stays opaque: drawing 0.9 over the
        // cleared 1.0 gives 0.9 + 1.0 x 0.1 = 1.0. With the colour's factors it would fall to
        // 0.91.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const GLuint p = program_.get();
        glUseProgram(p);
        glUniform2f(glGetUniformLocation(p, "uScreen"), static_cast<float>(kWidth),
                    static_cast<float>(kHeight));
        glUniform1i(glGetUniformLocation(p, "uTexture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_.get());
        glBindVertexArray(vertexArray_.get());
        glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        // Put back for whatever draws next; begin also sets it before its clear, which needs it
        // on.
        glDepthMask(GL_TRUE);
        return target_.finish();
    }

private:
    BareTarget target_;
    rf::GlName program_, texture_, vertexArray_, vertices_, indices_;
    GLsizei indexCount_ = 0;
};

// Ours: a frame of the UI's own work (layout and event routing after the frame, the renderer's
// overlay filled before rendering, as the engine has it done) and the renderer drawing it over
// an empty scene, resolve and read-back included. The baseline: the same quads, prebuilt, in one
// draw, resolve and read-back.
void uiFrame(benchmark::State& state) {
    BenchWorld world(platformTypes());
    rf::UiSystem& ui = world->service<rf::UiSystem>();
    // The UI is laid out for the size it will be rendered at, which is also the size the grid's
    // cells are worked out from.
    ui.setScreenSize(kWidth, kHeight);
    rf::Renderer& renderer = world->service<rf::Renderer>();
    rf::addUiPresentation(*world);
    buildUi(*world);
    // One frame before anything is measured, so that the overlay holds the laid-out quads. BareUi
    // copies them just below and would otherwise have nothing to draw.
    world->runFrame(kFrameSeconds);
    if (!renderer.ensureContext()) {
        state.SkipWithError(renderer.lastError().c_str());
        return;
    }
    BareContext context;
    BareUi bare;
    std::string error;
    if (!context.open(&error) || !bare.create(renderer.overlay(), &error)) {
        state.SkipWithError(("bare GL: " + error).c_str());
        return;
    }
    // Two triangles, so six indices, to a quad. Labels add a number of quads each, which is why
    // the count is reported and not taken from the number of cells.
    state.counters["ui_quads"] = static_cast<double>(renderer.overlay().indices.size() / 6);
    Problem problem;
    std::vector<uint8_t> pixels;
    auto ours = [&] {
        bool ok = true;
        const double s = secondsOf([&] {
            // The world's frame is inside the clock here, since laying out the UI is part of what
            // is measured. It comes before the render because it fills the overlay that the render
            // draws.
            world->runFrame(kFrameSeconds);
            ok = renderer.renderToPixels(kWidth, kHeight, &pixels);
        });
        if (!ok) problem.note(renderer.lastError());
        return s;
    };
    auto baseline = [&] {
        bool ok = context.makeCurrent();
        const double s = secondsOf([&] { ok = bare.draw() && ok; });
        if (!ok) problem.note("the bare UI frame failed");
        return s;
    };
    runPaired(state, kUiWarmup, ours, baseline);
    // An empty overlay would render quickly and look like a very good figure, so it is reported as
    // a problem.
    if (renderer.overlay().vertices.empty()) problem.note("the UI drew nothing");
    problem.report(state);
}

// --- the test range: a whole frame of the engine's own scene --------------------------------

// A frame is the world's (walkers, crowd, physics, UI) and the renderer's at 1280 x 720; the
// summary turns the median into frames per second.
void testRangeFrame(benchmark::State& state) {
    // The range is played by the game's executable, which registers the game's types too (its
    // slow-time key is one of them).
    BenchWorld world(ridgefire_bench::gameTypes());
    rf::Renderer& renderer = world->service<rf::Renderer>();
    // Set before the scene is loaded, so its UI is laid out at the size of the rendered picture
    // from the first frame.
    world->service<rf::UiSystem>().setScreenSize(kWidth, kHeight);
    rf::addUiPresentation(*world);
    std::string error;
    world->scenes().loadBuildList(&error);
    if (!world->scenes().load("TestRange", false, &error)) {
        state.SkipWithError(("cannot load the test range: " + error).c_str());
        return;
    }
    world->runFrame(kFrameSeconds);
    if (!renderer.ensureContext()) {
        state.SkipWithError(renderer.lastError().c_str());
        return;
    }
    Problem problem;
    std::vector<uint8_t> pixels;
    // Each sample moves the scene on by one fixed step and draws it, so successive samples show
    // successive moments of play, not one frozen frame. There is no simpler version to pair it
    // with.
    runSamples(state, kRangeWarmup, [&] {
        bool ok = true;
        const double s = secondsOf([&] {
            world->runFrame(kFrameSeconds);
            ok = renderer.renderToPixels(kWidth, kHeight, &pixels);
        });
        if (!ok) problem.note(renderer.lastError());
        return s;
    });
    // Taken from the last frame drawn, as a sign of how much of the scene was in the picture.
    state.counters["instances"] = renderer.lastFrame().instances;
    problem.report(state);
}

// The call at the end of the lambda makes it run while this constant is initialised, which is how
// the cases get registered without main naming them. Nothing reads the value, hence the attribute.
// A new benchmark needs a line here with its name, function and sample count.
[[maybe_unused]] const bool kRegistered = [] {
    add("render_frame", renderFrame, kRenderSamples);
    add("render_2k_ground_only", render2kGroundOnly, kRenderSamples);
    add("ui_frame", uiFrame, kUiSamples);
    add("testrange_frame", testRangeFrame, kRangeSamples);
    return true;
}();

}  // namespace
