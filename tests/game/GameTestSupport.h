// What the game's tests share: an engine that keeps its log and preferences to itself and knows
// the platform's and the game's types, and test names taken from the rows of a case table.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/GameTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"

namespace game_test {

inline rf::EngineConfig quietConfig(int fps = 60) {
    rf::EngineConfig config;
    config.fps = fps;
    config.prefsPath = ":memory:";
    config.echoLog = false;
    return config;
}

inline void registerAll(rf::TypeRegistry& r) {
    rf::registerPlatformTypes(r);
    game::registerTypes(r);
}

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

}  // namespace game_test
