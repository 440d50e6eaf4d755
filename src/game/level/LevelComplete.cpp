/*
 * Paces the win panel as a chain of scheduled steps: onFirstFrame schedules Delayads, which asks
 * for the ads and then schedules Delaybuttons, which reveals the buttons and plays the reward
 * sound. The strings given to schedule are the names describe registers, so they must change
 * together. A missing button or SoundController is skipped and the rest of the step still runs.
 */
#include "game/level/LevelComplete.h"

#include "game/frontend/SoundController.h"
#include "game/monetization/EventLogger.h"
#include "game/monetization/Monotization.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace game {

void LevelComplete::onFirstFrame() {
    schedule("Delayads", kAdsDelay);
    SoundController* sound = world().findFirst<SoundController>();
    soundController = sound ? world().refTo(*sound) : rf::Ref<SoundController>{};
}

void LevelComplete::Delayads() {
    EventLogger::Instance().logEvent("ZQ lvl complete");
    Monotization::ShowAds(world());
    schedule("Delaybuttons", kButtonsDelay);
}

void LevelComplete::Delaybuttons() {
    showButton(Button1, 1, "Button1");
    showButton(Button2, 2, "Button2");
    if (SoundController* sound = world().get(soundController)) sound->RewardSoundPlay();
}

// Button1 uses bit 1 and Button2 bit 2 of reported_, so one missing button does not silence the
// log for the other.
void LevelComplete::showButton(rf::ObjectRef button, uint32_t bit, const char* field) {
    if (rf::Object* o = world().get(button)) {
        o->setActive(true);
        return;
    }
    if ((reported_ & bit) != 0) return;
    reported_ |= bit;
    log().error(object().path() + ": LevelComplete." + field +
                " is not set; the button stays hidden");
}

void LevelComplete::describe(rf::TypeBuilder<LevelComplete>& t) {
    t.field("CashReward", &LevelComplete::CashReward);
    t.field("Button1", &LevelComplete::Button1);
    t.field("Button2", &LevelComplete::Button2);
    t.state("soundController", &LevelComplete::soundController);
    t.op("Delayads", &LevelComplete::Delayads);
    t.op("Delaybuttons", &LevelComplete::Delaybuttons);
}

}  // namespace game
