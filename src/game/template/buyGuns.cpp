/*
 * Sells two guns for stored coins and keeps the shop's buttons in step with the stored purchase
 * flags. The balance and both flags are read from the preferences whenever they are needed; the
 * component itself keeps only checkGunsBtns, a request for the next onFrame to switch buttons. A
 * purchase writes the preferences, hides the lock picture and shows Next at once, then raises that
 * request for the swap from buy to select.
 */
#include "game/template/buyGuns.h"

#include <string>

#include "game/progress/PersistedKeys.h"
#include "game/progress/StoredCounters.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace game {

// Only a stored value of exactly 1 counts as bought.
bool buyGuns::bought(keys::IntKey key) const {
    return keys::read(prefs(), key) == 1;
}

// Restores earlier purchases, including the lock pictures and Next, which onFrame does not touch.
// The two flags are checked separately, so either one alone is enough to show Next.
void buyGuns::onFirstFrame() {
    checkGunsBtns = true;
    if (bought(keys::Gun1Bought)) {
        parts_.setActive(NextButton, "NextButton", true);
        parts_.setActive(lookimg1, "lookimg1", false);
        parts_.setActive(gunsbuy2Btn, "gunsbuy2Btn", false);
        parts_.setActive(gun2SelectBtn, "gun2SelectBtn", true);
    }
    if (bought(keys::Gun2Bought)) {
        parts_.setActive(NextButton, "NextButton", true);
        parts_.setActive(lookimg2, "lookimg2", false);
        parts_.setActive(gunsbuy3Btn, "gunsbuy3Btn", false);
        parts_.setActive(gun3SelectBtn, "gun3SelectBtn", true);
    }
}

// Each purchase unlocks the gun after it in the row (the first gun is everyone's): "Gun1Bought"
// the second gun's buttons, "Gun2Bought" the third's. The first frame and every check after a
// purchase switch the same buttons, so a gun bought shows as owned at once and after a restart.
void buyGuns::onFrame() {
    parts_.showNumber(moneyDisplay, "moneyDisplay", keys::read(prefs(), keys::HighScoreCoin));
    // The balance above is refreshed every frame, but the buttons are switched only after the
    // first frame or a purchase has asked for it.
    if (!checkGunsBtns) return;
    if (bought(keys::Gun1Bought)) {
        parts_.setActive(gunsbuy2Btn, "gunsbuy2Btn", false);
        parts_.setActive(gun2SelectBtn, "gun2SelectBtn", true);
    }
    if (bought(keys::Gun2Bought)) {
        parts_.setActive(gunsbuy3Btn, "gunsbuy3Btn", false);
        parts_.setActive(gun3SelectBtn, "gun3SelectBtn", true);
    }
    checkGunsBtns = false;
}

void buyGuns::gunBuyButton(int32_t any) {
    struct Gun {
        keys::IntKey key;
        int32_t price;
        const char* logName;
        rf::ObjectRef buyGuns::*look;
        const char* lookField;
    };
    // Rows follow the purchase number, not the gun's place in the row: 1 reads row 0, which costs
    // 500, sets Gun1Bought and so unlocks the second gun.
    static constexpr Gun kGuns[] = {
        {keys::Gun1Bought, kGun1Price, "gun1 Bought", &buyGuns::lookimg1, "lookimg1"},
        {keys::Gun2Bought, kGun2Price, "gun2 Bought", &buyGuns::lookimg2, "lookimg2"},
    };
    if (any != 1 && any != 2) return;
    const Gun& gun = kGuns[any - 1];
    rf::PrefsStore& store = prefs();
    const int32_t coins = keys::read(store, keys::HighScoreCoin);
    // Both refusals come before any write, so a refused press leaves coins and flags as they were.
    // For the 500-coin row, a balance of 499 is refused and one of exactly 500 is accepted,
    // leaving 0.
    if (coins < gun.price || bought(gun.key)) return;
    keys::write(store, keys::HighScoreCoin, counters::saturatingAdd(coins, -gun.price));
    keys::write(store, gun.key, 1);
    // The flag is read back from the store, so the log shows the value actually held, as in "gun1
    // Bought1".
    log().info(gun.logName + std::to_string(keys::read(store, gun.key)));
    parts_.setActive(this->*gun.look, gun.lookField, false);
    parts_.setActive(NextButton, "NextButton", true);
    // Leaves the buy and select buttons to the next onFrame, which reads the flag just written.
    checkGunsBtns = true;
}

void buyGuns::describe(rf::TypeBuilder<buyGuns>& t) {
    using B = buyGuns;
    // Registered as state because the code raises and clears it while running, unlike the object
    // references below.
    t.state("checkGunsBtns", &B::checkGunsBtns);
    t.field("gunsbuy1Btn", &B::gunsbuy1Btn);
    t.field("gunsbuy2Btn", &B::gunsbuy2Btn);
    t.field("gunsbuy3Btn", &B::gunsbuy3Btn);
    t.field("gun1SelectBtn", &B::gun1SelectBtn);
    t.field("gun2SelectBtn", &B::gun2SelectBtn);
    t.field("gun3SelectBtn", &B::gun3SelectBtn);
    t.field("NextButton", &B::NextButton);
    t.field("lookimg1", &B::lookimg1);
    t.field("lookimg2", &B::lookimg2);
    t.field("moneyDisplay", &B::moneyDisplay);

    t.op("gunBuyButton", &B::gunBuyButton);
}

}  // namespace game
