// The level scene as a headless server or the scenario runner plays it: one frame with the
// player firing, the HUD and the panels up, against the same engine running an empty scene,
// where only the core loop is left.
//
// And the level as the player sees it: a frame of the last level mid-battle rendered at 720p,
// against the same frame with the level drawn the way it was before it had its art (every model
// an untextured box of its size, the terrain a flat box, bare walls, a sky without clouds).
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/autoplay/AutoPlayBot.h"
#include "game/weapons/InputControl.h"
#include "game_support.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/GltfMesh.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponSwitcher.h"

namespace ridgefire_bench {
namespace {

constexpr int kLevelWarmup = 30;
constexpr int kLevelSamples = 600;
// Past the loadout's purchase pass, so the frame measured is one of play, not of set-up.
constexpr double kSettleSeconds = 3.5;
constexpr double kSwitchSeconds = 1.0;
// An automatic rifle, so the trigger held down fires at its rate for the whole run.
constexpr int32_t kRifleSlot = 5;

bool load(rf::Engine& engine, const std::string& scene, std::string* error) {
    rf::SceneManager& scenes = engine.world().scenes();
    if (!scenes.loadBuildList(error)) return false;
    return scenes.load(scene, false, error);
}

// The trigger stays down for the whole run; the reserve is topped up so the weapon keeps
// cycling through shots and reloads instead of running dry.
void keepFiring(rf::World& world) {
    if (game::InputControl* input = world.findFirst<game::InputControl>()) input->Fire_UI(true);
    if (rf::WeaponSwitcher* switcher = world.findFirst<rf::WeaponSwitcher>()) {
        if (rf::Weapon* weapon = switcher->currentWeapon()) weapon->reserve = weapon->reserveMax;
    }
}

void levelFrame(benchmark::State& state) {
    std::unique_ptr<rf::Engine> level = headlessGameEngine();
    std::unique_ptr<rf::Engine> empty = headlessGameEngine();
    level->prefs().setInt("SelectedLevel", 0);
    level->prefs().setInt("UnlockAllGuns", 1);
    std::string error;
    if (!load(*level, "3", &error)) {
        state.SkipWithError(("cannot load the level scene: " + error).c_str());
        return;
    }
    level->runSeconds(kSettleSeconds);
    if (rf::WeaponSwitcher* switcher = level->world().findFirst<rf::WeaponSwitcher>())
        switcher->selectSlot(kRifleSlot);
    level->runSeconds(kSwitchSeconds);
    // The other side loads nothing: only the loop and its services run.
    empty->frame();
    runPaired(
        state, kLevelWarmup,
        [&] {
            keepFiring(level->world());
            return secondsOf([&] { level->frame(); });
        },
        [&] { return secondsOf([&] { empty->frame(); }); });
    // Shown beside the figure, so a frame that quietly stopped firing would be seen.
    int32_t shots = 0;
    for (rf::Weapon* weapon : level->world().findAll<rf::Weapon>()) shots += weapon->shotsFired;
    state.counters["shots"] = shots;
    int32_t objects = 0;
    level->world().forEachObject([&](rf::Object&) { ++objects; }, false);
    state.counters["active_objects"] = objects;
}

constexpr int kRenderWidth = 1280;
constexpr int kRenderHeight = 720;
constexpr int kRenderWarmup = 5;
constexpr int kRenderSamples = 60;
constexpr int kBattleLevel = 9;          // the most crowded place, twelve terrorists
constexpr double kBattleSeconds = 12.0;  // the bot in the thick of it by then

// The art taken off: each model an untextured box of its bounds, the terrain a flat slab, the
// walls without their textures, the sky without its sun disc and clouds.
void drawAsBoxes(rf::World& world) {
    std::map<std::string, rf::Aabb> bounds;
    for (rf::MeshRenderer* r : world.findAll<rf::MeshRenderer>()) {
        rf::Object& o = r->object();
        if (r->mesh == "terrain") {
            o.setLocalScale({r->terrainSize, 1, r->terrainSize});
            o.setPosition(o.position() + rf::Vec3{0, -0.5f, 0});
            r->mesh = "box";
        } else if (r->mesh.ends_with(".glb")) {
            auto [it, fresh] = bounds.try_emplace(r->mesh);
            if (fresh) {
                rf::MeshData data;
                std::string ignored;
                rf::loadGltfMesh(world.scenes().assetsDir() + "/models/" + r->mesh, &data,
                                 &ignored);
                it->second = data.bounds;
            }
            const rf::Aabb& b = it->second;
            const rf::Vec3 scale = o.localScale();
            o.setPosition(o.transformPoint(b.center()));
            o.setLocalScale({scale.x * b.size().x, scale.y * b.size().y, scale.z * b.size().z});
            r->mesh = "box";
        }
        r->texture.clear();
        r->textureTile = 0.0f;
    }
    for (rf::Camera* c : world.findAll<rf::Camera>()) {
        c->cloudCover = 0.0f;
        c->sunSize = 0.0f;
    }
}

std::unique_ptr<rf::Engine> battle(std::string* error) {
    std::unique_ptr<rf::Engine> engine = headlessGameEngine();
    engine->prefs().setInt("SelectedLevel", kBattleLevel);
    if (!load(*engine, "3", error)) return nullptr;
    // The bot closes the objective panel and goes looking for a fight.
    engine->runSeconds(kBattleSeconds);
    return engine;
}

void levelRender(benchmark::State& state) {
    // Both sides play the same run on the virtual clock, the bot at the controls, so they hold
    // the same battle when it is drawn.
    game::AutoPlayBot::engaged = true;
    std::string error;
    std::unique_ptr<rf::Engine> art = battle(&error);
    std::unique_ptr<rf::Engine> boxes = art ? battle(&error) : nullptr;
    game::AutoPlayBot::engaged = false;
    if (!art || !boxes) {
        state.SkipWithError(("cannot load the level scene: " + error).c_str());
        return;
    }
    drawAsBoxes(boxes->world());
    rf::Renderer& artRenderer = art->world().service<rf::Renderer>();
    rf::Renderer& boxRenderer = boxes->world().service<rf::Renderer>();
    std::vector<uint8_t> pixels;
    if (!artRenderer.renderToPixels(kRenderWidth, kRenderHeight, &pixels)) {
        state.SkipWithError(("cannot render: " + artRenderer.lastError()).c_str());
        return;
    }
    runPaired(
        state, kRenderWarmup,
        [&] {
            return secondsOf(
                [&] { artRenderer.renderToPixels(kRenderWidth, kRenderHeight, &pixels); });
        },
        [&] {
            return secondsOf(
                [&] { boxRenderer.renderToPixels(kRenderWidth, kRenderHeight, &pixels); });
        });
    // Shown beside the figure: what each side drew.
    state.counters["draw_calls"] = artRenderer.lastFrame().drawCalls;
    state.counters["box_draw_calls"] = boxRenderer.lastFrame().drawCalls;
    state.counters["particles"] = artRenderer.lastFrame().particles;
}

// The same battle drawn at the low quality, the two-core phone setting: a figure of its own.
void levelRenderLow(benchmark::State& state) {
    game::AutoPlayBot::engaged = true;
    std::string error;
    std::unique_ptr<rf::Engine> art = battle(&error);
    game::AutoPlayBot::engaged = false;
    if (!art) {
        state.SkipWithError(("cannot load the level scene: " + error).c_str());
        return;
    }
    rf::Renderer& renderer = art->world().service<rf::Renderer>();
    renderer.setQuality(rf::RenderQuality::Low);
    std::vector<uint8_t> pixels;
    if (!renderer.renderToPixels(kRenderWidth, kRenderHeight, &pixels)) {
        state.SkipWithError(("cannot render: " + renderer.lastError()).c_str());
        return;
    }
    runSamples(state, kRenderWarmup, [&] {
        return secondsOf([&] { renderer.renderToPixels(kRenderWidth, kRenderHeight, &pixels); });
    });
    state.counters["view_width"] = renderer.lastFrame().viewWidth;
}

// The software rasteriser takes its thread count when its driver starts, once a process: the
// low frame is measured again by a copy of this program started with two rasteriser threads.
void levelRenderLowTwoThreads(benchmark::State& state) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        "LP_NUM_THREADS=2 '" + self + "' --benchmark_filter='^level_render_low/' 2>/dev/null";
    double ms = 0.0;
    if (FILE* child = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, child)) {
            std::sscanf(line, "abs level_render_low_ms %lf", &ms);
        }
        pclose(child);
    }
    if (ms <= 0.0) {
        state.SkipWithError("the two-thread run of level_render_low printed no figure");
        return;
    }
    for ([[maybe_unused]] auto _ : state) state.SetIterationTime(ms / 1e3);
    state.counters["median_ms"] = ms;
}

// Eight guns' worth of fire (a flash, an impact puff, a spent case and a tracer's streak of
// sparks each, every frame), three blasts kept going and 200 bullet marks, over the level's
// battle, against the same battle with none of it. Each sample is a frame of play and its
// picture.
constexpr int kEffectGuns = 8;
constexpr int kEffectBlasts = 3;
constexpr int kEffectMarks = 200;
constexpr double kBlastEvery = 0.7;  // seconds: a blast's fire lasts 0.8

void effectsFrame(benchmark::State& state) {
    game::AutoPlayBot::engaged = true;
    std::string error;
    std::unique_ptr<rf::Engine> busy = battle(&error);
    std::unique_ptr<rf::Engine> plain = busy ? battle(&error) : nullptr;
    game::AutoPlayBot::engaged = false;
    if (!busy || !plain) {
        state.SkipWithError(("cannot load the level scene: " + error).c_str());
        return;
    }
    rf::World& world = busy->world();
    rf::Renderer& busyRenderer = world.service<rf::Renderer>();
    rf::Renderer& plainRenderer = plain->world().service<rf::Renderer>();
    rf::ObjectPool& pool = world.service<rf::ObjectPool>();
    const rf::Camera* eye = nullptr;
    for (const rf::Camera* c : busyRenderer.cameras()) {
        if (!eye || c->depth < eye->depth) eye = c;
    }
    if (!eye) {
        state.SkipWithError("the level has no camera");
        return;
    }
    // Around the view, a few metres out: what the player's fight would put there.
    auto ahead = [&](float metres, float across, float up) {
        const rf::Object& o = eye->object();
        return o.position() + o.forward() * metres + o.right() * across + o.up() * up;
    };
    for (int i = 0; i < kEffectMarks; ++i) {
        const float x = static_cast<float>(i % 20) * 0.3f - 3.0f;
        busyRenderer.addImpactMark(ahead(8.0f, x, -1.4f + 0.05f * static_cast<float>(i / 20)),
                                   -eye->object().forward());
    }
    double nextBlast = 0.0;
    auto fight = [&] {
        for (int g = 0; g < kEffectGuns; ++g) {
            const float across = static_cast<float>(g) - 3.5f;
            const rf::Vec3 muzzle = ahead(2.0f, across * 0.3f, -0.3f);
            const rf::Vec3 hit = ahead(12.0f, across, -1.0f);
            pool.burst(rf::ParticlePreset::MuzzleFlash, muzzle, eye->object().forward());
            pool.burst(rf::ParticlePreset::Impact, hit, -eye->object().forward());
            pool.burst(rf::ParticlePreset::Shell, muzzle, eye->object().right());
            // Every other gun strikes someone: the spray, and the stain on the ground.
            if (g % 2 == 1) {
                pool.burst(rf::ParticlePreset::Blood, hit, -eye->object().forward());
                rf::leaveBloodStain(world, hit, eye->object().forward());
            }
        }
        if (world.time().time() >= nextBlast) {
            nextBlast = world.time().time() + kBlastEvery;
            for (int b = 0; b < kEffectBlasts; ++b)
                rf::showBlast(world, ahead(15.0f, static_cast<float>(b - 1) * 6.0f, -1.0f), {},
                              3.0f, "");
        }
    };
    std::vector<uint8_t> pixels;
    runPaired(
        state, kRenderWarmup,
        [&] {
            return secondsOf([&] {
                fight();
                busy->frame();
                busyRenderer.renderToPixels(kRenderWidth, kRenderHeight, &pixels);
            });
        },
        [&] {
            return secondsOf([&] {
                plain->frame();
                plainRenderer.renderToPixels(kRenderWidth, kRenderHeight, &pixels);
            });
        });
    state.counters["particles"] = busyRenderer.lastFrame().particles;
    state.counters["marks"] = busyRenderer.lastFrame().marks;
}

[[maybe_unused]] const bool kRegistered = [] {
    add("level_frame", levelFrame, kLevelSamples);
    add("level_render", levelRender, kRenderSamples);
    add("level_render_low", levelRenderLow, kRenderSamples);
    add("level_render_low_2threads", levelRenderLowTwoThreads, 1);
    add("effects_frame", effectsFrame, kRenderSamples);
    return true;
}();

}  // namespace
}  // namespace ridgefire_bench
