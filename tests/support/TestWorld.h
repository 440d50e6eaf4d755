// The world a test builds its objects in: a quiet log, a type registry filled once, and a world
// on both. Fixtures derive from WorldFixture; helpers that are not fixtures hold a TestWorld.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "support/QuietLog.h"

namespace rf::test {

using TypeRegistration = std::function<void(TypeRegistry&)>;

struct TestWorld {
    explicit TestWorld(const TypeRegistration& registerTypes = {}, uint64_t seed = 0) {
        if (registerTypes) registerTypes(registry);
        world = std::make_unique<World>(registry, log, seed);
    }

    // Throws the world away and starts an empty one on the same log and types.
    World& newWorld(uint64_t seed = 0) {
        world.reset();
        world = std::make_unique<World>(registry, log, seed);
        return *world;
    }

    // Error lines logged so far that contain `part`.
    size_t errorsContaining(std::string_view part) const {
        size_t n = 0;
        for (const Log::Line& line : log.lines()) {
            n += line.level == LogLevel::Error && line.text.find(part) != std::string::npos;
        }
        return n;
    }
    size_t errors() const { return errorsContaining({}); }

    QuietLog log;
    TypeRegistry registry;
    std::unique_ptr<World> world;
};

class WorldFixture : public ::testing::Test, public TestWorld {
protected:
    explicit WorldFixture(const TypeRegistration& registerTypes = {}, uint64_t seed = 0)
        : TestWorld(registerTypes, seed) {}
};

}  // namespace rf::test
