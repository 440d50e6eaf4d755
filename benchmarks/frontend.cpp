// The front end's own figures, on the game's scenes as shipped:
//   loading_hitch: the longest frame of the pre-level screen while the level scene loads behind
//     its bar, against the median frame of that screen (the bar must keep moving), with the
//     navigation cache cold (a first play) and warm.
//   menu_frame: a main-menu frame (the menu's work, every panel's widgets drawn over the live
//     backdrop, and the render) against the bare render of the backdrop alone.
// Frames are the world's frame and a 1280x720 render, as a device shows them.
// The level's first picture, drawn in the frame the level takes over, is shown apart
// (first_level_picture_ms).
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "game/frontend/UIManager.h"
#include "game/frontend/loding1.h"
#include "game_support.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"

namespace ridgefire_bench {
namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kLoadSamples = 5;
// Frames of the screen before its load begins: the screen's ordinary frames.
constexpr int kScreenFrames = 30;
constexpr int kMaxLoadFrames = 2000;
constexpr int kMenuWarmup = 20;
constexpr int kMenuSamples = 100;

bool load(rf::Engine& engine, const char* scene, std::string* error) {
    rf::SceneManager& scenes = engine.world().scenes();
    if (!scenes.loadBuildList(error)) return false;
    if (!scenes.load(scene, false, error)) return false;
    engine.frame();
    return true;
}

// One frame as a device has it: the world's, then the picture.
double shownFrame(rf::Engine& engine, std::vector<uint8_t>& pixels, Problem& problem) {
    rf::Renderer& renderer = engine.world().service<rf::Renderer>();
    bool ok = true;
    const double s = secondsOf([&] {
        engine.frame();
        ok = renderer.renderToPixels(kWidth, kHeight, &pixels);
    });
    if (!ok) problem.note(renderer.lastError());
    return s;
}

struct LoadSample {
    double longest = 0.0;
    double median = 0.0;
    double firstLevelPicture = 0.0;
};

// The pre-level screen for a while, then its load of the level (started at once, as its
// LoadLevel does), frame by frame until the level scene has taken over. The frame that switches
// counts as the screen's up to its picture, which is the level's first (kept apart: a new
// scene's first picture uploads its meshes and builds its shaders, whatever came before it).
LoadSample loadingScreenSample(std::vector<uint8_t>& pixels, Problem& problem) {
    std::unique_ptr<rf::Engine> engine = headlessGameEngine();
    engine->prefs().setInt("SelectedLevel", 0);
    std::string error;
    if (!load(*engine, "Loading 1", &error)) {
        problem.note("cannot load the pre-level screen: " + error);
        return {};
    }
    rf::World& world = engine->world();
    rf::Renderer& renderer = world.service<rf::Renderer>();
    world.service<rf::UiSystem>().setScreenSize(kWidth, kHeight);
    std::vector<double> frames;
    for (int i = 0; i < kScreenFrames; ++i) frames.push_back(shownFrame(*engine, pixels, problem));
    game::loding1* screen = world.findFirst<game::loding1>();
    if (!screen) {
        problem.note("the pre-level screen has no loading screen");
        return {};
    }
    screen->LoadLevel(3);
    LoadSample sample;
    for (int i = 0; i < kMaxLoadFrames; ++i) {
        double s = secondsOf([&] { engine->frame(); });
        const bool switched = world.scenes().activeIndex() == 3;
        bool ok = true;
        const double picture =
            secondsOf([&] { ok = renderer.renderToPixels(kWidth, kHeight, &pixels); });
        if (!ok) problem.note(renderer.lastError());
        if (switched) {
            sample.firstLevelPicture = picture;
        } else {
            s += picture;
        }
        frames.push_back(s);
        sample.longest = std::max(sample.longest, s);
        if (switched) break;
    }
    if (world.scenes().activeIndex() != 3) problem.note("the level scene never came");
    sample.median = median(frames);
    return sample;
}

// Cold: no navigation cache at all, so the level bakes its mesh as it starts (a first play).
// Warm: the player's own cache, filled by a first load.
void loadingHitch(benchmark::State& state, bool warm) {
    const char* before = std::getenv("RIDGEFIRE_NO_NAV_CACHE");
    const std::string saved = before ? before : "";
    if (warm) {
        unsetenv("RIDGEFIRE_NO_NAV_CACHE");
    } else {
        setenv("RIDGEFIRE_NO_NAV_CACHE", "1", 1);
    }
    std::vector<uint8_t> pixels;
    Problem problem;
    // A first load fills the cache (when there is one) and the driver's own caches.
    loadingScreenSample(pixels, problem);
    std::vector<double> longest, medians, pictures;
    for ([[maybe_unused]] auto _ : state) {
        const LoadSample s = loadingScreenSample(pixels, problem);
        state.SetIterationTime(s.longest);
        longest.push_back(s.longest);
        medians.push_back(s.median);
        pictures.push_back(s.firstLevelPicture);
    }
    if (before) {
        setenv("RIDGEFIRE_NO_NAV_CACHE", saved.c_str(), 1);
    } else {
        unsetenv("RIDGEFIRE_NO_NAV_CACHE");
    }
    state.counters["median_ms"] = median(longest) * 1e3;
    state.counters["baseline_median_ms"] = median(medians) * 1e3;
    state.counters["first_level_picture_ms"] = median(pictures) * 1e3;
    problem.report(state);
}

void loadingHitchCold(benchmark::State& state) {
    loadingHitch(state, false);
}

void loadingHitchWarm(benchmark::State& state) {
    loadingHitch(state, true);
}

// Ours: the main menu on its fullest panel, level selection with a level's objective being typed,
// every other panel's widgets laid out behind it as the game keeps them. The baseline: the same
// scene with its canvas switched off, only rendered: the backdrop and nothing else.
void menuFrame(benchmark::State& state) {
    std::unique_ptr<rf::Engine> menu = headlessGameEngine();
    std::unique_ptr<rf::Engine> bare = headlessGameEngine();
    std::string error;
    if (!load(*menu, "MainMenu", &error) || !load(*bare, "MainMenu", &error)) {
        state.SkipWithError(("cannot load the main menu: " + error).c_str());
        return;
    }
    Problem problem;
    rf::World& world = menu->world();
    world.service<rf::UiSystem>().setScreenSize(kWidth, kHeight);
    game::UIManager* manager = world.findFirst<game::UIManager>();
    if (!manager) {
        state.SkipWithError("the main menu has no UIManager");
        return;
    }
    world.runFrame(kFrameSeconds);  // the menu's first frame opens its main panel
    manager->OpenMenu("LevelSelection");
    for (int i = 0; i < 60; ++i) world.runFrame(kFrameSeconds);
    if (manager->currentMenu != "LevelSelection") problem.note("level selection did not open");
    // A locked level's message types for two seconds: the samples run while it does.
    manager->SelectLevel(5);
    if (rf::Object* canvas = bare->world().findByPath("Canvas")) canvas->setActive(false);
    bare->frame();
    rf::Renderer& bareRenderer = bare->world().service<rf::Renderer>();
    if (!bareRenderer.ensureContext()) {
        state.SkipWithError(bareRenderer.lastError().c_str());
        return;
    }
    std::vector<uint8_t> pixels;
    auto ours = [&] { return shownFrame(*menu, pixels, problem); };
    auto baseline = [&] {
        bool ok = true;
        const double s =
            secondsOf([&] { ok = bareRenderer.renderToPixels(kWidth, kHeight, &pixels); });
        if (!ok) problem.note(bareRenderer.lastError());
        return s;
    };
    runPaired(state, kMenuWarmup, ours, baseline);
    const rf::Renderer& renderer = menu->world().service<rf::Renderer>();
    state.counters["ui_quads"] = static_cast<double>(renderer.overlay().indices.size() / 6);
    state.counters["ui_batches"] = static_cast<double>(renderer.overlay().batches.size());
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
    state.counters["bare_draw_calls"] = bareRenderer.lastFrame().drawCalls;
    if (renderer.overlay().vertices.empty()) problem.note("the menu drew no UI");
    if (!bareRenderer.overlay().vertices.empty()) problem.note("the bare backdrop drew UI");
    problem.report(state);
}

[[maybe_unused]] const bool kRegistered = [] {
    add("loading_hitch", loadingHitchCold, kLoadSamples);
    add("loading_hitch_warm", loadingHitchWarm, kLoadSamples);
    add("menu_frame", menuFrame, kMenuSamples);
    return true;
}();

}  // namespace
}  // namespace ridgefire_bench
