// The game as its executable runs it, for the figures of the game's own scenes: the platform's,
// the test range's and the game's types, and a headless engine on the virtual clock with its
// preferences in memory and its log kept quiet.
#pragma once

#include <memory>

#include "bench_support.h"
#include "game/GameTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/testrange/TestRangeTypes.h"

namespace ridgefire_bench {

inline void registerGameTypes(rf::TypeRegistry& registry) {
    rf::registerPlatformTypes(registry);
    rf::registerTestRangeTypes(registry);
    game::registerTypes(registry);
}

inline const rf::TypeRegistry& gameTypes() {
    static const std::unique_ptr<rf::TypeRegistry> types = [] {
        auto r = std::make_unique<rf::TypeRegistry>();
        registerGameTypes(*r);
        return r;
    }();
    return *types;
}

inline std::unique_ptr<rf::Engine> headlessGameEngine() {
    rf::EngineConfig config;
    config.fps = 60;
    config.seed = kSeed;
    config.prefsPath = ":memory:";
    config.headless = true;
    config.echoLog = false;
    return std::make_unique<rf::Engine>(config, registerGameTypes);
}

}  // namespace ridgefire_bench
