// Skinned characters: 200 terrorists animated by their animators and skinned on the GPU, next to
// 200 copies of the same mesh standing still, and the size of the models the game ships.
//
// Both sides are the renderer's frames of the same scene at 1280 x 720 offscreen (sun shadows,
// fog, resolve and read-back included) after a world frame: ours has each terrorist's Animator
// run its states and the renderer pose and skin what it sees; the baseline draws the model as a
// plain mesh renderer in its bind pose. The ratio is what animation and skinning cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/animation/Animator.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

namespace {

using ridgefire_bench::add;
using ridgefire_bench::BenchWorld;
using ridgefire_bench::kFrameSeconds;
using ridgefire_bench::kSeed;
using ridgefire_bench::Problem;
using ridgefire_bench::runPaired;
using ridgefire_bench::secondsOf;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kCharacters = 200;
constexpr int kColumns = 20;
constexpr float kSpacing = 3.0f;   // metres between neighbours
constexpr float kFirstRow = 5.0f;  // metres ahead of the camera
constexpr int kWarmup = 20;
constexpr int kSamples = 120;
constexpr const char* kModel = "terrorist_a.glb";

const rf::TypeRegistry& platformTypes() {
    static const std::unique_ptr<rf::TypeRegistry> types = [] {
        auto r = std::make_unique<rf::TypeRegistry>();
        rf::registerPlatformTypes(*r);
        return r;
    }();
    return *types;
}

// A camera at eye height looking over a field of terrorists ten rows deep, in a level's light.
void buildField(rf::World& world, bool animated) {
    rf::Object& eye = world.createObject("Camera");
    eye.setPosition({0, 1.7f, 0});
    eye.setEulerAngles({8, 0, 0});
    auto& camera = eye.add<rf::Camera>();
    camera.fieldOfView = 60;
    camera.farClip = 300;

    rf::Object& sun = world.createObject("Sun");
    sun.setEulerAngles({50, -30, 0});
    sun.add<rf::Light>().castShadows = true;

    auto& settings = world.createObject("Settings").add<rf::RenderSettings>();
    settings.fogEnabled = true;
    settings.fogStart = 40;
    settings.fogEnd = 200;

    std::mt19937 rng(kSeed);
    for (int i = 0; i < kCharacters; ++i) {
        const float x = (static_cast<float>(i % kColumns) - (kColumns - 1) * 0.5f) * kSpacing;
        const float z = kFirstRow + static_cast<float>(i / kColumns) * kSpacing;
        rf::Object& o = world.createObject("Terrorist");
        o.setPosition({x, 0, z});
        o.setEulerAngles({0, std::uniform_real_distribution<float>(0, 360)(rng), 0});
        if (!animated) {
            o.add<rf::MeshRenderer>().mesh = kModel;
            continue;
        }
        auto& animator = o.add<rf::Animator>();
        animator.controller = "Terrorist";
        animator.rig = kModel;
        o.add<rf::CharacterModel>().model = kModel;
    }
}

// Every terrorist in a state of its own: idle, walking, running or firing, a few seconds in.
void startStates(rf::World& world) {
    int i = 0;
    world.forEachObject(
        [&](rf::Object& o) {
            if (auto* a = o.get<rf::Animator>())
                a->setFloat("State_ID", static_cast<float>(i++ % 4));
        },
        false);
    for (int f = 0; f < 60; ++f) world.runFrame(kFrameSeconds);
}

void skinned200(benchmark::State& state) {
    BenchWorld ours(platformTypes()), still(platformTypes());
    buildField(*ours, true);
    buildField(*still, false);
    rf::Renderer& oursRenderer = ours->service<rf::Renderer>();
    rf::Renderer& stillRenderer = still->service<rf::Renderer>();
    if (!oursRenderer.ensureContext() || !stillRenderer.ensureContext()) {
        state.SkipWithError(oursRenderer.lastError().c_str());
        return;
    }
    startStates(*ours);
    Problem problem;
    std::vector<uint8_t> pixels;
    auto frame = [&](rf::World& world, rf::Renderer& renderer) {
        bool ok = true;
        const double s = secondsOf([&] {
            world.runFrame(kFrameSeconds);
            ok = renderer.renderToPixels(kWidth, kHeight, &pixels);
        });
        if (!ok) problem.note(renderer.lastError());
        return s;
    };
    runPaired(
        state, kWarmup, [&] { return frame(*ours, oursRenderer); },
        [&] { return frame(*still, stillRenderer); });
    const rf::Renderer::FrameStats& stats = oursRenderer.lastFrame();
    if (stats.skinnedCharacters != kCharacters) problem.note("not every terrorist was skinned");
    state.counters["posed_per_frame"] = stats.posedCharacters;
    problem.report(state);
}

[[maybe_unused]] const bool kRegistered = [] {
    add("skinned_200", skinned200, kSamples);
    return true;
}();

}  // namespace
