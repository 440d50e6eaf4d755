// The level scene as a headless server or the scenario runner plays it: one frame with the
// player firing, the HUD and the panels up, against the same engine running an empty scene,
// where only the core loop is left.
#include <memory>
#include <string>

#include "game/weapons/InputControl.h"
#include "game_support.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PrefsStore.h"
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

[[maybe_unused]] const bool kRegistered = [] {
    add("level_frame", levelFrame, kLevelSamples);
    return true;
}();

}  // namespace
}  // namespace ridgefire_bench
