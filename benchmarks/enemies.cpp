// A battle at scale: one frame of 200 alerted terrorists firing at the player (their agents,
// animators, muzzle rays and shot accounting), headless, against the same frame of 200 bare
// navigation agents standing where the terrorists stand. Both scenes are written by
// tools/make-bench-scenes.py.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/enemies/TerroristAI.h"
#include "game_support.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/shooter/PlayerBody.h"

namespace ridgefire_bench {
namespace {

constexpr int kBattleWarmup = 10;
constexpr int kBattleSamples = 300;
constexpr size_t kTerrorists = 200;
// Every terrorist alerted, at its spot and into its firing spells.
constexpr double kSettleSeconds = 2.0;

bool build(rf::Engine& engine, const std::string& name, std::string* error) {
    rf::World& world = engine.world();
    rf::SceneBuilder builder(world, world.scenes().assetsDir(),
                             std::string(RIDGEFIRE_BENCH_DATA_DIR) + "/" + name + ".json");
    if (!builder.parse()) {
        *error = builder.error();
        return false;
    }
    builder.step(SIZE_MAX);
    if (builder.failed()) {
        *error = builder.error();
        return false;
    }
    const std::vector<rf::ObjectId> roots = builder.takeRoots();
    world.commitStaged(roots, world.activeSceneId());
    return true;
}

void terrorists200(benchmark::State& state) {
    std::unique_ptr<rf::Engine> battle = headlessGameEngine();
    std::unique_ptr<rf::Engine> crowd = headlessGameEngine();
    std::string error;
    if (!build(*battle, "TerroristRing", &error) || !build(*crowd, "CrowdRing", &error)) {
        state.SkipWithError(("cannot build a scene: " + error).c_str());
        return;
    }
    // Every shot that reaches the (invulnerable) player is still reported: that is the count.
    int64_t shots = 0;
    if (rf::PlayerBody* body = battle->world().findFirst<rf::PlayerBody>())
        body->hooks.healthReported = [&shots](float) { ++shots; };
    battle->runSeconds(kSettleSeconds);
    crowd->runSeconds(kSettleSeconds);
    const rf::World& world = battle->world();
    size_t alerted = 0;
    for (const game::TerroristAI* t : world.findAll<game::TerroristAI>()) alerted += t->isAlerted;
    if (alerted != kTerrorists ||
        crowd->world().findAll<rf::NavMeshAgent>().size() != kTerrorists) {
        state.SkipWithError("the scenes do not hold 200 alerted terrorists and 200 agents");
        return;
    }
    const int64_t shotsBefore = shots;
    runPaired(
        state, kBattleWarmup, [&] { return secondsOf([&] { battle->frame(); }); },
        [&] { return secondsOf([&] { crowd->frame(); }); });
    // Shown beside the figure, so a battle that quietly stopped firing would be seen.
    state.counters["shots_per_frame"] =
        static_cast<double>(shots - shotsBefore) / (kBattleWarmup + kBattleSamples);
}

[[maybe_unused]] const bool kRegistered = [] {
    add("terrorists_200", terrorists200, kBattleSamples);
    return true;
}();

}  // namespace
}  // namespace ridgefire_bench
