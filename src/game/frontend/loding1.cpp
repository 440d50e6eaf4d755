/*
 * Fills the bar in timed steps, then starts the real load behind it, unless LoadLevel cuts the
 * steps short. Both ways meet in beginLoad, where loadStarted lets one load through.
 */
#include "game/frontend/loding1.h"

#include "game/monetization/EventLogger.h"
#include "game/monetization/Monotization.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

void loding1::onFirstFrame() {
    if (rf::Text* text = world().get(progressText)) text->text = "0%";
    delay_ = startRoutine(Delay());
    Monotization::LoadAds(world());
}

rf::Routine loding1::Delay() {
    // Each step adds to the fill the bar has now: from empty it reaches 0.51 after 12 seconds.
    for (int32_t step = 0; step < kSteps; ++step) {
        co_await rf::seconds(kStepSeconds);
        bar().show(world(), bar().fill(world()) + kStepFill);
    }
    beginLoad(kNextScene);
}

void loding1::LoadLevel(int32_t sceneIndex) {
    if (loadStarted) return;
    // Otherwise the steps would keep adding to a bar the real load is driving.
    stopRoutine(delay_);
    beginLoad(sceneIndex);
}

// The ad goes up as the level starts loading: the wait it makes is the load's.
void loding1::beginLoad(int32_t sceneIndex) {
    if (loadStarted) return;
    loadStarted = true;
    EventLogger::Instance().logEvent("ZQ loading");
    Monotization::ShowAds(world());
    startRoutine(loadBehindBar(*this, bar(), sceneIndex));
}

void loding1::describe(rf::TypeBuilder<loding1>& t) {
    t.field("slider", &loding1::slider);
    t.field("progressText", &loding1::progressText);
    t.state("loadStarted", &loding1::loadStarted);
    t.op("LoadLevel", &loding1::LoadLevel);
}

}  // namespace game
