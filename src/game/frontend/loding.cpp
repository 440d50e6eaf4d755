#include "game/frontend/loding.h"

#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

bool loding::adscall = false;

void loding::onFirstFrame() {
    adscall = false;
    if (rf::Text* text = world().get(progressText)) text->text = "0%";
    delay_ = startRoutine(Delay());
}

rf::Routine loding::Delay() {
    // Steps count from the bar as the scene left it, which need not be empty.
    for (int32_t step = 0; step < kSteps; ++step) {
        co_await rf::seconds(kStepSeconds);
        bar().show(world(), bar().fill(world()) + kStepFill);
    }
    beginLoad(kNextScene);
}

void loding::LoadLevel(int32_t sceneIndex) {
    if (loadStarted) return;
    // Called early, the steps stop: the real load owns the bar from now on.
    stopRoutine(delay_);
    beginLoad(sceneIndex);
}

void loding::beginLoad(int32_t sceneIndex) {
    if (loadStarted) return;
    loadStarted = true;
    startRoutine(loadBehindBar(*this, bar(), sceneIndex));
}

void loding::describe(rf::TypeBuilder<loding>& t) {
    t.field("slider", &loding::slider);
    t.field("progressText", &loding::progressText);
    t.classField("adscall", &loding::adscall);
    t.state("loadStarted", &loding::loadStarted);
    t.op("LoadLevel", &loding::LoadLevel);
}

}  // namespace game
