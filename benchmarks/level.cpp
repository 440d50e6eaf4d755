// The level scene as a headless server or the scenario runner plays it: one frame with the
// player firing, the HUD and the panels up, against the same engine running an empty scene,
// where only the core loop is left.
//
// And the level as the player sees it: a frame of the last level mid-battle rendered at 720p,
// against the same frame with the level drawn the way it was before it had its art (every model
// an untextured box of its size, the terrain a flat box, bare walls, a sky without clouds).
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
#include "platform/render/Renderer.h"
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

[[maybe_unused]] const bool kRegistered = [] {
    add("level_frame", levelFrame, kLevelSamples);
    add("level_render", levelRender, kRenderSamples);
    return true;
}();

}  // namespace
}  // namespace ridgefire_bench
