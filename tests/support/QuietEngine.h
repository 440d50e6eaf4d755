// An engine configuration for tests: the virtual clock, preferences that never touch the disk,
// and a log that keeps its lines to itself.
#pragma once

#include <string>
#include <utility>

#include "platform/engine/Engine.h"

namespace rf::test {

inline EngineConfig quietEngineConfig(std::string assetsDir = {}, int fps = 60) {
    EngineConfig config;
    config.fps = fps;
    config.prefsPath = ":memory:";
    config.assetsDir = std::move(assetsDir);
    config.echoLog = false;
    return config;
}

}  // namespace rf::test
