// A world with every engine type and the range's own registered, run at 60 frames a second, for the
// test range's behaviours.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/World.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/testrange/TestRangeTypes.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace rf::range_test {

inline constexpr double kFrame = 1.0 / 60.0;

using rf::test::CaseName;

// The engine registers the platform's types; the executable adds the range's beside them.
inline void registerRangeTestTypes(TypeRegistry& registry) {
    registerPlatformTypes(registry);
    registerTestRangeTypes(registry);
}

class RangeWorld : public test::WorldFixture {
protected:
    RangeWorld() : WorldFixture(registerRangeTestTypes) {
        world->time().setFixedDeltaTime(static_cast<float>(kFrame));
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world->runFrame(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s / kFrame))); }

    // An object built inactive, so that its fields are set before its components wake up (as a
    // scene's are); activate() it when done.
    Object& inactiveObject(const std::string& name, Object* parent = nullptr) {
        Object& o = world->createObject(name, parent);
        o.setActive(false);
        return o;
    }
};

}  // namespace rf::range_test
