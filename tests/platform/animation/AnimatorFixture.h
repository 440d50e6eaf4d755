// A world pointed at the animation test assets, and a component that counts the clip events
// it receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace rf {

struct Walker : Component {
    std::vector<std::string> calls;

    void Footstep() { calls.push_back("Footstep"); }
    void Land() { calls.push_back("Land"); }
    // Switches the animator from inside an event, as game code may.
    void GoOnce() {
        calls.push_back("GoOnce");
        object().get<Animator>()->play("once");
    }
    static void describe(TypeBuilder<Walker>& t) {
        t.op("Footstep", &Walker::Footstep).op("Land", &Walker::Land).op("GoOnce", &Walker::GoOnce);
    }
};

class AnimatorFixture : public test::WorldFixture {
protected:
    // Exact in binary, so exit times and event times land on known frames.
    static constexpr double kStep = 1.0 / 64;

    AnimatorFixture()
        : WorldFixture([](TypeRegistry& r) {
              registerAnimationTypes(r);
              r.addComponent<Walker>("Walker");
          }) {
        world->scenes().setAssetsDir(RIDGEFIRE_TEST_DATA_DIR "/animation");
    }

    Animator& animator(const std::string& controller, const std::string& name = "Soldier") {
        Animator& a = world->createObject(name).add<Animator>();
        a.controller = controller;
        return a;
    }
    void frames(int count, double seconds = kStep) {
        for (int i = 0; i < count; ++i) world->runFrame(seconds);
    }
};

}  // namespace rf
