/*
 * Runs the store screen from a fixed item table and the preferences, which hold the cash and the
 * ownership flags. The first frame stores missing defaults, opens the gun panel, fills and binds
 * the rows and hides the controls of owned items; onFrame then keeps the balance current and fades
 * the open panel in. A tap reaches buyFromLocal, which checks item, price, ownership and cash in
 * that order before it writes the flag and takes the cash.
 */
#include "game/weapons/StoreUIManager.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string_view>

#include "game/progress/PersistedKeys.h"
#include "game/progress/StoredCounters.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Text.h"

namespace game {

// What each identifier sells and what its purchase changes on screen.
struct StoreItem {
    std::string_view id;
    keys::IntKey key;
    int32_t buyButton;  // entry of BuyBtns, -1 for none
    const char* tag;    // the control hidden on purchase when there is no buy button
    bool gun;           // owned too while every gun is unlocked
    bool showsLetsGo;
};

namespace {

constexpr int32_t kNoButton = -1;

// The buyButton numbers follow the order of BuyBtns, not of this table: the shotgun is entry 3,
// the M4 rifle entry 2. An item with kNoButton needs a tag, which hideControl then uses.
constexpr std::array<StoreItem, 7> kItems{{
    {"mp5", keys::MP5, 0, nullptr, true, false},
    {"ak47", keys::AK47, 1, nullptr, true, false},
    {"shotgun", keys::Shotgun, 3, nullptr, true, true},
    {"m4rifle", keys::M4Rifle, 2, nullptr, true, false},
    {"sniperrifle", keys::SniperRifle, 4, nullptr, true, false},
    {"grenades", keys::Grenades, kNoButton, "gun6", false, false},
    {"unlock_guns", keys::UnlockAllGuns, kNoButton, "gun7", false, false},
}};

// The flags written as 0 on opening, in this order.
constexpr std::array<keys::IntKey, 7> kFlags{keys::MP5,          keys::Shotgun,     keys::M4Rifle,
                                             keys::AK47,         keys::SniperRifle, keys::Grenades,
                                             keys::UnlockAllGuns};

// The guns whose buy buttons opening hides, in this order.
constexpr std::array<std::string_view, 5> kGunsOnOpening{"shotgun", "mp5", "ak47", "m4rifle",
                                                         "sniperrifle"};

constexpr int32_t kOwned = 1;

const StoreItem* findItem(std::string_view id) {
    for (const StoreItem& item : kItems) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

// For ids known to be in the table: a wrong one trips the assert, or dereferences null where
// asserts are off. Ids from scene data go through findItem instead.
const StoreItem& item(std::string_view id) {
    const StoreItem* found = findItem(id);
    assert(found);
    return *found;
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

}  // namespace

// --- opening and every frame -------------------------------------------------------------------

void StoreUIManager::onFirstFrame() {
    keys::storeIfAbsent(prefs(), keys::TotalCash, kFirstBalance);
    UpdateCash();
    for (keys::IntKey flag : kFlags) keys::storeIfAbsent(prefs(), flag, 0);
    OpenSubmenu("GunStore");
    UpdateUISettings();
    // Ownership is tested per gun, so with the unlock_guns flag at 1 all five buttons go, even
    // where a gun's own flag is 0.
    for (std::string_view id : kGunsOnOpening) {
        const StoreItem& gun = item(id);
        if (owned(gun)) hideControl(gun);
    }
    for (std::string_view id : {std::string_view("grenades"), std::string_view("unlock_guns")}) {
        const StoreItem& extra = item(id);
        if (owned(extra)) hideControl(extra);
    }
}

void StoreUIManager::onFrame() {
    UpdateCash();
    if (canShowMenu) fadeIn();
    UpdateCash();
}

// min() stops the opacity at exactly 1, which makes the comparison with 1.0f reliable. Frames of
// 0.1 s add 0.5 each: from 0, two frames fill the panel and the third turns its input on and ends
// the fade.
void StoreUIManager::fadeIn() {
    rf::PanelGroup* group = world().get(CurrentMenuCG);
    if (!group) {
        canShowMenu = false;
        return;
    }
    if (group->alpha != 1.0f) {
        group->alpha = std::min(1.0f, group->alpha + kFadeSpeed * time().deltaTime());
        return;
    }
    group->interactable = true;
    group->blocksTouches = true;
    canShowMenu = false;
}

// --- sub-panels --------------------------------------------------------------------------------

void StoreUIManager::OpenSubmenu(const std::string& Name) {
    for (size_t i = 0; i < Submenues.size(); ++i) {
        rf::PanelGroup* group = world().get(Submenues[i]);
        if (!group) {
            if (firstReport("Submenues" + std::to_string(i))) {
                log().error(object().path() + ": StoreUIManager.Submenues[" + std::to_string(i) +
                            "] is not set; that sub-panel is skipped");
            }
            continue;
        }
        // The matching panel keeps its present opacity, so reopening one that is fully shown does
        // not blink. A name that matches none hides every set panel and leaves CurrentMenuCG as it
        // was.
        if (group->object().name() == Name) {
            CurrentMenuCG = world().refTo(*group);
            currentSubmenu = Name;
            canShowMenu = true;
        } else {
            showPanel(*group, false);
        }
    }
}

void StoreUIManager::showPanel(rf::PanelGroup& group, bool shown) {
    group.alpha = shown ? 1.0f : 0.0f;
    group.interactable = shown;
    group.blocksTouches = shown;
}

// --- rows --------------------------------------------------------------------------------------

void StoreUIManager::UpdateUISettings() {
    for (size_t i = 0; i < totalPurchaseables.size(); ++i) {
        const Purchaseables& row = totalPurchaseables[i];
        // Only reports: a faulty row is still shown and bound, and buyFromLocal is what refuses
        // the sale.
        checkRow(i, row);
        if (rf::Text* t = world().get(row.nameTxt)) t->text = row.name;
        if (rf::Text* t = world().get(row.detaiksTxt)) t->text = row.details;
        if (rf::Text* t = world().get(row.localPriceTxt)) t->text = std::to_string(row.LocalValue);
        rf::Button* button = world().get(row.buyLocalBtn);
        if (!button) continue;
        // Without this a second call would leave two listeners on the button, and one tap would
        // run buyFromLocal twice.
        button->removeAllListeners();
        // The price and item as the row holds them now: a later change of the row needs
        // another binding.
        const int32_t price = row.LocalValue;
        const std::string id = row.ProductID;
        const rf::Ref<StoreUIManager> self = world().refTo(*this);
        rf::World* w = &world();
        // Holds a handle instead of `this`, so a tap after the store is gone does nothing.
        button->addListener([w, self, price, id] {
            if (StoreUIManager* store = w->get(self)) store->buyFromLocal(price, id);
        });
    }
}

void StoreUIManager::checkRow(size_t index, const Purchaseables& row) {
    const std::string where =
        object().path() + ": StoreUIManager.totalPurchaseables[" + std::to_string(index) + "].";
    const std::string key = "row" + std::to_string(index) + ".";
    if (!findItem(row.ProductID) && firstReport(key + "ProductID")) {
        log().error(where + "ProductID " + inQuotes(row.ProductID) +
                    " is not an item the store sells; the row sells nothing");
    }
    if (row.LocalValue < 0 && firstReport(key + "LocalValue")) {
        log().error(where + "LocalValue " + std::to_string(row.LocalValue) +
                    " is not a price; the row sells nothing");
    }
    const std::pair<bool, const char*> widgets[] = {
        {world().get(row.nameTxt) != nullptr, "nameTxt"},
        {world().get(row.detaiksTxt) != nullptr, "detaiksTxt"},
        {world().get(row.localPriceTxt) != nullptr, "localPriceTxt"},
        {world().get(row.buyLocalBtn) != nullptr, "buyLocalBtn"},
    };
    for (const auto& [set, field] : widgets) {
        if (!set && firstReport(key + field)) {
            log().error(where + field + " is not set; the row goes without it");
        }
    }
}

// --- cash --------------------------------------------------------------------------------------

void StoreUIManager::UpdateCash() {
    // The text is rewritten only when the stored value changed: this runs twice a frame.
    const int32_t stored = keys::read(prefs(), keys::TotalCash);
    // shownOnce_ covers a first stored balance of 0, which equals the initial shownStored_ and
    // would otherwise leave the text unwritten.
    if (shownOnce_ && stored == shownStored_) return;
    rf::Text* text = world().get(TotalPlayerCashTxt);
    if (!text) {
        if (firstReport("TotalPlayerCashTxt")) {
            log().error(object().path() +
                        ": StoreUIManager.TotalPlayerCashTxt is not set; the balance is not shown");
        }
        return;
    }
    // Marked only once a text exists, so a label that is set later still gets the balance on the
    // next call.
    shownOnce_ = true;
    shownStored_ = stored;
    text->text = std::to_string(counters::read(prefs(), log(), keys::TotalCash, counters::kCash));
}

// The value is a signed change, not a new balance: -10 takes 10 away. The text is refreshed at
// once, without waiting for the next frame.
void StoreUIManager::UpdateCash(int32_t value) {
    counters::add(prefs(), log(), keys::TotalCash, value, counters::kCash);
    UpdateCash();
}

// --- buying ------------------------------------------------------------------------------------

void StoreUIManager::buyFromLocal(int32_t value, const std::string& nameOfItem) {
    log().info("Purchasing by " + std::to_string(value));
    const StoreItem* bought = findItem(nameOfItem);
    if (!bought) {
        log().error(object().path() + ": StoreUIManager: " + inQuotes(nameOfItem) +
                    " is not an item the store sells; nothing is charged");
        return;
    }
    // A negative price must stop here: the charge is -value, so a price of -5 would add 5 to the
    // balance. It also keeps the negation below from overflowing.
    if (value < 0) {
        log().error(object().path() + ": StoreUIManager: " + std::to_string(value) +
                    " is not a price for " + inQuotes(nameOfItem) + "; nothing is charged");
        return;
    }
    // Tested before the cash, so an owned item never brings up the low-balance notice. A gun's
    // button can still be up after unlock_guns was bought, since that purchase hides only its own
    // control; this tap removes it.
    if (owned(*bought)) {
        log().info("StoreUIManager: " + inQuotes(nameOfItem) +
                   " is owned already; nothing is charged");
        hideControl(*bought);
        return;
    }
    // A price equal to the balance passes: with 15 in cash, 15 is sold, while 16 shows the notice
    // and changes neither flag nor cash.
    if (counters::read(prefs(), log(), keys::TotalCash, counters::kCash) < value) {
        if (rf::Object* notice = world().get(ImageCOin)) notice->setActive(true);
        schedule("startAgain", kNoticeSeconds);
        log().info("You dont have enough cash! play game or watch video to earn cash!");
        return;
    }
    // Every refusal has returned by now, so the flag and the charge below go together; a new check
    // belongs above this line.
    keys::write(prefs(), bought->key, kOwned);
    hideControl(*bought);
    if (bought->showsLetsGo) {
        if (rf::Object* go = world().get(LetsGoBtn)) go->setActive(true);
    }
    UpdateCash(-value);
}

void StoreUIManager::startAgain() {
    if (rf::Object* notice = world().get(ImageCOin)) notice->setActive(false);
}

// Only the exact value 1 counts as owned. Grenades have `gun` clear, so unlocking every gun does
// not include them.
bool StoreUIManager::owned(const StoreItem& item) const {
    if (keys::read(prefs(), item.key) == kOwned) return true;
    return item.gun && keys::read(prefs(), keys::UnlockAllGuns) == kOwned;
}

void StoreUIManager::hideControl(const StoreItem& item) {
    if (item.buyButton != kNoButton) {
        hideBuyButton(item.buyButton);
    } else {
        hideTagged(item.tag);
    }
}

void StoreUIManager::hideBuyButton(int32_t index) {
    // A negative index becomes a huge unsigned number and fails this test, so it ends in the
    // warning like an entry past the end.
    if (static_cast<size_t>(index) < BuyBtns.size()) {
        if (rf::Object* button = world().get(BuyBtns[static_cast<size_t>(index)])) {
            button->setActive(false);
            return;
        }
    }
    if (firstReport("BuyBtns" + std::to_string(index))) {
        log().warning(object().path() + ": StoreUIManager.BuyBtns[" + std::to_string(index) +
                      "] is not set; that buy button stays");
    }
}

void StoreUIManager::hideTagged(const char* tag) {
    if (rf::Object* control = world().findByTag(tag)) control->setActive(false);
}

// --- grants ------------------------------------------------------------------------------------

void StoreUIManager::grant(const StoreItem& item, const char* tag) {
    // Neither cash nor ownership is looked at, so repeating a grant just writes 1 again. The
    // caller names the tag because the gun entries of the table have none.
    keys::write(prefs(), item.key, kOwned);
    hideTagged(tag);
}

// The tags gun1 to gun5 have their own order, shotgun first, which matches neither kItems nor
// BuyBtns.
void StoreUIManager::shotgun() {
    grant(item("shotgun"), "gun1");
}
void StoreUIManager::mp5() {
    grant(item("mp5"), "gun2");
}
void StoreUIManager::ak47() {
    grant(item("ak47"), "gun3");
}
void StoreUIManager::m4rifle() {
    grant(item("m4rifle"), "gun4");
}
void StoreUIManager::sniperrifle() {
    grant(item("sniperrifle"), "gun5");
}
void StoreUIManager::grenades() {
    grant(item("grenades"), "gun6");
}

bool StoreUIManager::firstReport(const std::string& what) {
    // `second` is true only for a new key. Keys are not removed, so a fault that goes away and
    // returns stays quiet.
    return reported_.insert(what).second;
}

void StoreUIManager::describe(rf::TypeBuilder<StoreUIManager>& t) {
    using S = StoreUIManager;
    t.field("Submenues", &S::Submenues);
    t.field("ImageCOin", &S::ImageCOin);
    t.state("CurrentMenuCG", &S::CurrentMenuCG);
    t.field("currentSubmenu", &S::currentSubmenu);
    t.state("canShowMenu", &S::canShowMenu);
    t.field("TotalPlayerCashTxt", &S::TotalPlayerCashTxt);
    t.field("totalPurchaseables", &S::totalPurchaseables);
    t.field("BuyBtns", &S::BuyBtns);
    t.field("LetsGoBtn", &S::LetsGoBtn);
    t.op("OpenSubmenu", &S::OpenSubmenu);
    t.op("UpdateUISettings", &S::UpdateUISettings);
    // Both overloads share one name, so the cast is needed to choose which member pointer is
    // meant.
    t.op("UpdateCash", static_cast<void (S::*)()>(&S::UpdateCash));
    t.op("UpdateCash", static_cast<void (S::*)(int32_t)>(&S::UpdateCash));
    t.op("buyFromLocal", &S::buyFromLocal);
    t.op("startAgain", &S::startAgain);
    t.op("mp5", &S::mp5);
    t.op("ak47", &S::ak47);
    t.op("shotgun", &S::shotgun);
    t.op("m4rifle", &S::m4rifle);
    t.op("sniperrifle", &S::sniperrifle);
    t.op("grenades", &S::grenades);
}

}  // namespace game
