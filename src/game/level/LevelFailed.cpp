/*
 * Runs the failed panel each time it is enabled: it fills in half the level's reward, then
 * restarts a chain in which Delayads asks for the ads and schedules Delaybuttons, which reveals
 * the buttons. The level comes from the stored SelectedLevel, not from the controller. Whatever is
 * missing is skipped, and reportOnce keeps repeated openings from logging the same problem again.
 */
#include "game/level/LevelFailed.h"

#include <string>

#include "game/monetization/EventLogger.h"
#include "game/monetization/Monotization.h"
#include "game/progress/GameData.h"
#include "game/progress/Level.h"
#include "game/progress/PersistedKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

// Each value is a separate bit so that reported_ can hold them together: a missing Button1 and
// CashReward make 1 | 4 = 5.
enum MissingBit : uint32_t { kButton1 = 1, kButton2 = 2, kCashReward = 4, kCatalogue = 8 };

}  // namespace

void LevelFailed::onEnable() {
    showHalfReward();
    log().info("levelFailed");
    // A chain left over from an earlier opening (the panel closed mid-way) would show a second
    // interstitial; each opening runs exactly one.
    cancelScheduled("Delayads");
    // The earlier chain may have been waiting at either step, so both names are cancelled before a
    // new one starts.
    cancelScheduled("Delaybuttons");
    schedule("Delayads", kAdsDelay);
}

void LevelFailed::showHalfReward() {
    rf::Text* text = world().get(CashReward);
    if (!text) {
        reportOnce(kCashReward, "LevelFailed.CashReward is not set; the reward is not shown");
        return;
    }
    GameData* catalogue = GameData::instance(world());
    if (!catalogue) {
        reportOnce(kCatalogue, "LevelFailed: no catalogue in the game; the reward is not shown");
        return;
    }
    // The catalogue names the bad index itself.
    const Level* level = catalogue->getSelectedLevel(0, keys::read(prefs(), keys::SelectedLevel));
    if (!level) return;
    // Integer division rounds down, so a reward of 75 shows 37. This only sets the text; no cash
    // is stored here.
    text->text = std::to_string(level->getReward() / 2);
}

void LevelFailed::Delayads() {
    EventLogger::Instance().logEvent("ZQ lvl faild");
    Monotization::ShowAds(world());
    schedule("Delaybuttons", kButtonsDelay);
}

void LevelFailed::Delaybuttons() {
    showButton(Button1, kButton1, "Button1");
    showButton(Button2, kButton2, "Button2");
}

void LevelFailed::showButton(rf::ObjectRef button, uint32_t bit, const char* field) {
    if (rf::Object* o = world().get(button)) {
        o->setActive(true);
        return;
    }
    reportOnce(bit, std::string("LevelFailed.") + field + " is not set; the button stays hidden");
}

void LevelFailed::reportOnce(uint32_t bit, const std::string& message) {
    if ((reported_ & bit) != 0) return;
    reported_ |= bit;
    log().error(object().path() + ": " + message);
}

void LevelFailed::describe(rf::TypeBuilder<LevelFailed>& t) {
    t.field("CashReward", &LevelFailed::CashReward);
    t.field("Button1", &LevelFailed::Button1);
    t.field("Button2", &LevelFailed::Button2);
    t.op("Delayads", &LevelFailed::Delayads);
    t.op("Delaybuttons", &LevelFailed::Delaybuttons);
}

}  // namespace game
