// An animator controller file of any text, loaded as a scene's animator loads it and played
// for a few seconds: parameters of every type set in turn, states entered by name, long and
// short frames, and clip events that switch the animator from inside its own update.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace {

// Takes the clip events a controller may name and answers some by driving the animator.
struct EventTaker : rf::Component {
    void Footstep() {}
    void PlayFirst() {
        rf::Animator* a = object().get<rf::Animator>();
        const rf::AnimatorController* c = a ? a->controllerAsset() : nullptr;
        if (c && !c->layers().empty() && !c->layers()[0].states.empty())
            a->play(c->layers()[0].states[0].name, -1, 0.5f);
    }
    void Reload() {
        if (rf::Animator* a = object().get<rf::Animator>()) a->setController(a->controller);
    }
    static void describe(rf::TypeBuilder<EventTaker>& t) {
        t.op("Footstep", &EventTaker::Footstep)
            .op("PlayFirst", &EventTaker::PlayFirst)
            .op("Reload", &EventTaker::Reload);
    }
};

const rf::TypeRegistry& types() {
    static const std::unique_ptr<rf::TypeRegistry> registry = [] {
        auto r = std::make_unique<rf::TypeRegistry>();
        rf::registerAnimationTypes(*r);
        r->addComponent<EventTaker>("EventTaker");
        return r;
    }();
    return *registry;
}

// Frame `i` of the run: sets one parameter (by its own type and a wrong one), now and then
// enters a state by name, then runs a frame of varying length.
void playFrame(rf::World& world, rf::Animator& a, int i) {
    static constexpr double kSteps[] = {1.0 / 60, 1.0 / 60, 0.5, 1e-4, 1.0 / 30, 3.0, 0.0};
    const rf::AnimatorController* c = a.controllerAsset();
    if (c && !c->parameters().empty()) {
        const rf::AnimatorParameter& p =
            c->parameters()[static_cast<size_t>(i) % c->parameters().size()];
        const float value = static_cast<float>(i % 7) - 2.5f;
        switch (p.type) {
            case rf::AnimatorParameterType::Float:
                a.setFloat(p.name, value);
                a.setInteger(p.name, i);
                break;
            case rf::AnimatorParameterType::Int:
                a.setInteger(p.name, i % 5 - 1);
                (void)a.getFloat(p.name);
                break;
            case rf::AnimatorParameterType::Bool:
                a.setBool(p.name, i % 2 == 0);
                a.setTrigger(p.name);
                break;
            case rf::AnimatorParameterType::Trigger:
                if (i % 3 == 0) a.resetTrigger(p.name);
                a.setTrigger(p.name);
                (void)a.getBool(p.name);
                break;
        }
    }
    if (c && i % 9 == 4) {
        const rf::AnimatorLayer& layer = c->layers()[static_cast<size_t>(i) % c->layers().size()];
        if (!layer.states.empty()) {
            const rf::AnimatorState& s = layer.states[static_cast<size_t>(i) % layer.states.size()];
            a.play(s.name, i % 2 == 0 ? -1 : static_cast<int32_t>(i % 3), 0.25f * (i % 6));
        }
    }
    (void)a.currentStateName(i % 2);
    (void)a.isInState("idle", 0);
    world.runFrame(kSteps[static_cast<size_t>(i) % std::size(kSteps)]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const rf::fuzz::ScratchDir& dir = rf::fuzz::scratch();
    rf::fuzz::writeFile(dir.file("animators/Fuzzed.json"), data, size);

    rf::Log log;
    log.setEcho(false);
    rf::World world(types(), log);
    world.scenes().setAssetsDir(dir.path().string());
    rf::Object& soldier = world.createObject("Soldier");
    rf::Animator& animator = soldier.add<rf::Animator>();
    animator.controller = "Fuzzed";
    soldier.add<EventTaker>();
    for (int i = 0; i < 48; ++i) playFrame(world, animator, i);
    return 0;
}
