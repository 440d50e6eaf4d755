// A world with every engine type registered, run at 60 frames a second, for the test range's
// behaviours.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/World.h"
#include "platform/engine/PlatformTypes.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace rf::range_test {

inline constexpr double kFrame = 1.0 / 60.0;

using rf::test::CaseName;

class RangeWorld : public test::WorldFixture {
protected:
    RangeWorld() : WorldFixture(registerPlatformTypes) {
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
