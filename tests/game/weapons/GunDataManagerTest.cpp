// The level's weapon loadout: what the store sold is armed three seconds into the level, the
// sniper rifle one second after the gameplay controller asks for it, and the HUD shows the
// weapon in hand, its counts and the grenades.
#include "game/weapons/GunDataManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "LevelPlayerFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game::weapons_test {
namespace {

// build() puts these two values in the HUD before a frame runs. The loadout itself writes
// "gunN.png" names and digits, so a test that still reads one of these later knows that widget was
// not touched.
constexpr const char* kSceneIcon = "scene-icon.png";
constexpr const char* kSceneText = "--";
constexpr int32_t kSniperSlot = 7;
constexpr int32_t kAllowance = 5;

using PrefsValues = std::vector<std::pair<const char*, int32_t>>;

std::string iconOf(int32_t slot) {
    return "gun" + std::to_string(slot) + ".png";
}

// What a test leaves out of the level scene.
struct Layout {
    bool player = true;
    Rig rig;
    int32_t icons = kSlots;
};

Layout withoutPlayer() {
    Layout l;
    l.player = false;
    return l;
}
Layout withSlots(int32_t slots) {
    Layout l;
    l.rig.slots = slots;
    return l;
}
Layout withoutGrenadeWeapon() {
    Layout l;
    l.rig.grenade = false;
    return l;
}
Layout withIcons(int32_t icons) {
    Layout l;
    l.icons = icons;
    return l;
}

// Builds the loadout and its HUD objects by hand, then moves the clock to just before and just
// after a deadline, because the loadout's work is spread over scheduled calls. The switcher, slots
// and input come from the base fixture, so the HUD can be compared with the weapon state behind
// it.
class GunDataManagerTest : public LevelPlayerFixture {
protected:
    // The level scene's weapon part with `bought` in the store's keys; no frame run yet.
    void build(const PrefsValues& bought = {}, const Layout& layout = {}) {
        for (const auto& [key, value] : bought) prefs().setInt(key, value);
        if (layout.player) buildPlayer(layout.rig);

        gunImage = &world().createObject("GunImage").add<rf::Image>();
        gunImage->sprite = kSceneIcon;
        gunBullets = &world().createObject("GunBullets").add<rf::Text>();
        gunBullets->text = kSceneText;
        grenadeCount = &world().createObject("GrenadeCount").add<rf::Text>();
        grenadeCount->text = kSceneText;
        grenadeButton = &world().createObject("GrenadeButton");
        videoButton = &world().createObject("VideoButton");

        loadout = &world().createObject("Loadout").add<GunDataManager>();
        loadout->GunImage = world().refTo(*gunImage);
        loadout->GunBullets = world().refTo(*gunBullets);
        loadout->grenadesTxt = world().refTo(*grenadeCount);
        loadout->GrenadeBtnObj = grenadeButton->ref();
        loadout->VideoBtn = videoButton->ref();
        for (int32_t i = 0; i < layout.icons; ++i) loadout->GunIcons.push_back(iconOf(i));
    }

    // Scaled seconds since the level scene came up (nothing here changes the time scale
    // unless the test says so).
    void runTo(double seconds) {
        // The argument is a point on the level's clock, not a length: runTo(2.9) followed by
        // runTo(3.1) runs 0.2 seconds the second time. A moment already past runs nothing. Scaled
        // time stands still during a pause, so the pause test calls runSeconds() there instead.
        const double left = seconds - world().time().time();
        if (left > 0.0) engine_.runSeconds(left);
    }

    // One press of the next-weapon button, and the time the switch takes.
    void nextWeapon() {
        // The press lasts a whole frame so the framework's input step sees it, and the release
        // makes the next call a new press. The wait runs 0.1 seconds past the switch time, so
        // currentSlot has settled when the caller reads it.
        input->SwitchWeapon(true);
        engine_.runFrames(1);
        input->SwitchWeapon(false);
        engine_.runSeconds(kSwitchTime + 0.1);
    }

    void expectIdle(int32_t index) {
        SCOPED_TRACE("slot " + std::to_string(index) + " untouched");
        const rf::Weapon& w = slot(index);
        EXPECT_FALSE(w.owned);
        EXPECT_EQ(w.magazine, kIdleMagazine);
        EXPECT_EQ(w.reserve, kIdleReserve);
    }
    // A grant puts the whole supply in the reserve and leaves the magazine empty, which is why the
    // HUD reads "0/..." after switching to such a weapon.
    void expectGranted(int32_t index) {
        SCOPED_TRACE("slot " + std::to_string(index) + " granted");
        const rf::Weapon& w = slot(index);
        EXPECT_TRUE(w.owned);
        EXPECT_EQ(w.magazine, 0);
        EXPECT_EQ(w.reserve, reserveMaxOf(index));
    }
    void expectStartingWeapon() {
        SCOPED_TRACE("slot 0 untouched");
        EXPECT_TRUE(slot(0).owned);
        EXPECT_EQ(slot(0).magazine, kStartMagazine);
        EXPECT_EQ(slot(0).reserve, kStartReserve);
    }

    GunDataManager* loadout = nullptr;
    rf::Image* gunImage = nullptr;
    rf::Text* gunBullets = nullptr;
    rf::Text* grenadeCount = nullptr;
    rf::Object* grenadeButton = nullptr;
    rf::Object* videoButton = nullptr;
};

TEST_F(GunDataManagerTest, TheFirstFrameFindsTheSwitcherHidesTheVideoButtonAndWaits) {
    build();
    loadout->CounterBullet = 9;
    engine_.runFrames(1);
    EXPECT_EQ(world().get(loadout->Weapons), switcher);
    EXPECT_FALSE(videoButton->activeSelf());
    EXPECT_EQ(loadout->CounterBullet, 1);
    EXPECT_TRUE(loadout->isScheduled("updateWeaponPurchases"));
    EXPECT_EQ(gunBullets->text,
              std::to_string(kStartMagazine) + "/" + std::to_string(kStartReserve));
}

// --- the purchase pass -------------------------------------------------------------------------

struct PurchaseCase {
    const char* name;
    PrefsValues bought;
    std::vector<int32_t> granted;
    bool grenades;
};

void PrintTo(const PurchaseCase& c, std::ostream* out) {
    *out << c.name;
}

class PurchaseTest : public GunDataManagerTest,
                     public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseTest, ThreeSecondsInTheBoughtWeaponsAreArmedWithoutBeingSelected) {
    const PurchaseCase& c = GetParam();
    build(c.bought);
    runTo(2.9);
    for (int32_t i = 1; i < kSlots; ++i) expectIdle(i);
    EXPECT_FALSE(grenade().owned);
    EXPECT_TRUE(grenadeButton->activeSelf()) << "as the scene set it";

    runTo(3.1);
    expectStartingWeapon();
    // Goes over the whole range rather than the listed slots, so a key that arms a wrong or an
    // extra slot is caught.
    for (int32_t i = 1; i < kSlots; ++i) {
        const bool granted = std::find(c.granted.begin(), c.granted.end(), i) != c.granted.end();
        granted ? expectGranted(i) : expectIdle(i);
    }
    // A pickup decides whether the hand is full from this count.
    EXPECT_EQ(switcher->ownedCount, 1 + static_cast<int32_t>(c.granted.size()));
    EXPECT_EQ(grenade().owned, c.grenades);
    EXPECT_EQ(grenade().reserve, c.grenades ? kGrenadeMax : 1);
    // The pass sets the button either way: it was visible at 2.9 seconds and is hidden now unless
    // grenades were bought.
    EXPECT_EQ(grenadeButton->activeSelf(), c.grenades);

    engine_.runSeconds(0.5);
    EXPECT_EQ(switcher->currentSlot, 0) << "the player still holds the starting weapon";
    EXPECT_EQ(gunBullets->text,
              std::to_string(kStartMagazine) + "/" + std::to_string(kStartReserve));
    EXPECT_EQ(grenadeCount->text, c.grenades ? std::to_string(kGrenadeMax) : kSceneText);
}

// Each weapon key arms one slot: Shotgun 3, MP5 4, AK47 5, M4Rifle 6, SniperRifle 7. In these
// cases slots 1 and 2 are reached by UnlockAllGuns alone, and grenades depend on their own key
// even then. A key counts as bought when it holds exactly 1; the cases with -1, 0, 2 and 11 grant
// nothing. The count of owned weapons includes slot 0, so MP5 gives 2 and UnlockAllGuns gives 8.
const PurchaseCase kPurchases[] = {
    {"NothingBought", {}, {}, false},
    {"MP5AndGrenades", {{"MP5", 1}, {"Grenades", 1}}, {4}, true},
    {"Shotgun", {{"Shotgun", 1}}, {3}, false},
    {"AK47", {{"AK47", 1}}, {5}, false},
    {"M4Rifle", {{"M4Rifle", 1}}, {6}, false},
    {"SniperRifle", {{"SniperRifle", 1}}, {7}, false},
    {"EveryStoreWeapon",
     {{"MP5", 1}, {"Shotgun", 1}, {"M4Rifle", 1}, {"AK47", 1}, {"SniperRifle", 1}},
     {3, 4, 5, 6, 7},
     false},
    {"AKeyHoldingTwoIsNotOwned", {{"MP5", 2}, {"Grenades", 2}, {"UnlockAllGuns", 2}}, {}, false},
    {"OtherValuesAreNotOwned", {{"AK47", -1}, {"Shotgun", 11}, {"Grenades", 0}}, {}, false},
    {"UnlockAllGunsLeavesSlotZeroAndTheGrenades",
     {{"UnlockAllGuns", 1}},
     {1, 2, 3, 4, 5, 6, 7},
     false},
    {"UnlockAllGunsWithGrenades",
     {{"UnlockAllGuns", 1}, {"Grenades", 1}},
     {1, 2, 3, 4, 5, 6, 7},
     true},
};
INSTANTIATE_TEST_SUITE_P(Loadout, PurchaseTest, ::testing::ValuesIn(kPurchases), CaseName());

TEST_F(GunDataManagerTest, TheGrenadeCountFollowsTheReserveOnlyOnceGrenadesAreOwned) {
    build({{"Grenades", 1}});
    engine_.runFrames(2);
    // Not owned yet, so this change must not reach the HUD. The purchase pass later overwrites the
    // 3 with the full count.
    grenade().reserve = 3;
    engine_.runFrames(1);
    EXPECT_EQ(grenadeCount->text, kSceneText);

    runTo(3.1);
    engine_.runFrames(1);
    EXPECT_EQ(grenadeCount->text, std::to_string(kGrenadeMax));
    grenade().reserve = 2;  // one thrown
    engine_.runFrames(1);
    EXPECT_EQ(grenadeCount->text, "2");
}

// --- the sniper rifle ----------------------------------------------------------------------------

struct SniperCase {
    const char* name;
    PrefsValues bought;
    int32_t reserveAfterPurchases;
};

void PrintTo(const SniperCase& c, std::ostream* out) {
    *out << c.name;
}

class SniperTest : public GunDataManagerTest, public ::testing::WithParamInterface<SniperCase> {};

// Follows the rifle along the level's clock: asked for at 0, armed at 1 second, in hand after the
// switch time, and met by the purchase pass at 3 seconds. The runTo() calls stop a little before
// or after these moments.
TEST_P(SniperTest, TheRifleIsArmedAndInHandOneSecondAfterTheLevelStarts) {
    const SniperCase& c = GetParam();
    build(c.bought);
    // The gameplay controller asks while the level scene comes up, before any first frame.
    loadout->setWeapon(kSniperSlot, kAllowance);
    EXPECT_EQ(logLines("7   5"), 1u);

    runTo(0.9);
    EXPECT_FALSE(slot(kSniperSlot).owned);
    EXPECT_EQ(switcher->currentSlot, 0);

    runTo(1.1);
    EXPECT_TRUE(slot(kSniperSlot).owned);
    EXPECT_EQ(slot(kSniperSlot).magazine, 0);
    EXPECT_EQ(slot(kSniperSlot).reserve, kAllowance);
    EXPECT_EQ(switcher->ownedCount, 2);

    runTo(1.1 + kSwitchTime + 0.1);
    EXPECT_EQ(switcher->currentSlot, kSniperSlot);
    EXPECT_FALSE(switcher->switching);
    EXPECT_EQ(gunBullets->text, "0/5");
    EXPECT_EQ(gunImage->sprite, iconOf(kSniperSlot));
    EXPECT_EQ(loadout->CurrentGunIndex, kSniperSlot);

    runTo(2.9);
    EXPECT_EQ(slot(kSniperSlot).reserve, kAllowance);
    runTo(3.2);
    // The pass replaces the reserve and does not add to it: a bought rifle ends with the slot's
    // maximum, not the maximum plus 5. The rifle also stays in hand.
    EXPECT_EQ(slot(kSniperSlot).magazine, 0);
    EXPECT_EQ(slot(kSniperSlot).reserve, c.reserveAfterPurchases);
    EXPECT_EQ(switcher->currentSlot, kSniperSlot);
    EXPECT_EQ(gunBullets->text, "0/" + std::to_string(c.reserveAfterPurchases));
}

const SniperCase kSnipers[] = {
    {"NothingBoughtKeepsTheAllowance", {}, kAllowance},
    {"OtherWeaponsBoughtKeepTheAllowance", {{"MP5", 1}, {"Grenades", 1}}, kAllowance},
    {"ABoughtRifleReplacesTheAllowance", {{"SniperRifle", 1}}, reserveMaxOf(kSniperSlot)},
    {"UnlockAllGunsReplacesTheAllowance", {{"UnlockAllGuns", 1}}, reserveMaxOf(kSniperSlot)},
};
INSTANTIATE_TEST_SUITE_P(Loadout, SniperTest, ::testing::ValuesIn(kSnipers), CaseName());

TEST_F(GunDataManagerTest, APausedLevelHoldsBothSchedules) {
    build({{"MP5", 1}});
    loadout->setWeapon(kSniperSlot, kAllowance);
    engine_.runFrames(1);
    world().time().requestScale(rf::TimeOwner::Pause, 0.0f);  // the objective panel is up
    engine_.runSeconds(5.0);
    EXPECT_FALSE(slot(kSniperSlot).owned);
    EXPECT_FALSE(slot(4).owned);

    world().time().clearScale(rf::TimeOwner::Pause);
    // Hardly any scaled time had passed before the pause, so both delays are still nearly whole
    // and are counted from here: the rifle one second on, the purchases three.
    const double resumed = world().time().time();
    runTo(resumed + 1.1);
    EXPECT_TRUE(slot(kSniperSlot).owned);
    EXPECT_FALSE(slot(4).owned);
    runTo(resumed + 3.1);
    EXPECT_TRUE(slot(4).owned);
}

// --- the HUD -------------------------------------------------------------------------------------

struct DisplayCase {
    const char* name;
    std::function<void(rf::Weapon&)> change;  // what happens to the weapon in hand
    const char* shows;
};

void PrintTo(const DisplayCase& c, std::ostream* out) {
    *out << c.name;
}

class DisplayTest : public GunDataManagerTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayTest, TheCountsChangeTogetherFromTheOldPairToTheNewOne) {
    const DisplayCase& c = GetParam();
    build();
    engine_.runFrames(2);
    // Collects each new text the HUD shows, so a half-updated pair in between, such as "30/36"
    // during a reload, would appear as a third entry and fail the comparison.
    std::vector<std::string> shown = {gunBullets->text};
    ASSERT_EQ(shown.front(), "12/36");

    c.change(slot(0));
    for (int frame = 0; frame < 60; ++frame) {
        engine_.runFrames(1);
        if (gunBullets->text != shown.back()) shown.push_back(gunBullets->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"12/36", c.shows}));
}

// The cases start from 12/36. The reload fills the magazine to 30, so 30 - 12 = 18 bullets leave
// the reserve and 36 - 18 = 18 stay.
const DisplayCase kDisplays[] = {
    {"AShotTakesOneFromTheMagazine", [](rf::Weapon& w) { w.fireOnce(); }, "11/36"},
    {"AnAmmoPickupAddsToTheReserveOnly", [](rf::Weapon& w) { w.reserve += 30; }, "12/66"},
    {"AReloadMovesBulletsFromTheReserveIntoTheMagazine", [](rf::Weapon& w) { w.startReload(); },
     "30/18"},
    {"AnEmptyGunShowsZeroOverZero",
     [](rf::Weapon& w) {
         w.magazine = 0;
         w.reserve = 0;
     },
     "0/0"},
};
INSTANTIATE_TEST_SUITE_P(Loadout, DisplayTest, ::testing::ValuesIn(kDisplays), CaseName());

TEST_F(GunDataManagerTest, TheIconStaysAsTheSceneSetItUntilTheFirstSwitch) {
    build({{"MP5", 1}});
    runTo(3.5);
    EXPECT_EQ(gunImage->sprite, kSceneIcon);
    EXPECT_EQ(loadout->CurrentGunIndex, 0);

    // The button passes over slots that are not owned: from 0 it goes to 4, and the second press
    // wraps round to 0.
    nextWeapon();
    EXPECT_EQ(switcher->currentSlot, 4);
    EXPECT_EQ(gunImage->sprite, iconOf(4));
    EXPECT_EQ(gunBullets->text, "0/" + std::to_string(reserveMaxOf(4)));

    nextWeapon();
    EXPECT_EQ(switcher->currentSlot, 0);
    EXPECT_EQ(gunImage->sprite, iconOf(0));
    EXPECT_EQ(gunBullets->text, "12/36");
}

// --- scenes that do not fit ---------------------------------------------------------------------

struct MisfitCase {
    const char* name;
    Layout layout;
    PrefsValues bought;
    int32_t armedSlot;
    const char* error;
};

void PrintTo(const MisfitCase& c, std::ostream* out) {
    *out << c.name;
}

class MisfitTest : public GunDataManagerTest, public ::testing::WithParamInterface<MisfitCase> {};

// A whole level's worth of the loadout's work, twice over: every fault is logged once.
TEST_P(MisfitTest, IsReportedOnceAndNothingIsReadOutOfRange) {
    const MisfitCase& c = GetParam();
    build(c.bought, c.layout);
    loadout->setWeapon(c.armedSlot, kAllowance);
    runTo(3.5);
    // With the scheduled pass and the first setWeapon() this makes three purchase passes and three
    // requests for the same slot, so a fault logged on every call would be counted more than once.
    for (int round = 0; round < 2; ++round) {
        // In the icon case three presses go once round the owned slots 0, 4 and 7. Without a
        // player there is no input to press.
        for (int press = 0; press < 3 && input; ++press) nextWeapon();
        ASSERT_TRUE(world().call(*loadout, "updateWeaponPurchases", {}));
        loadout->setWeapon(c.armedSlot, kAllowance);
        engine_.runSeconds(1.5);
    }
    EXPECT_EQ(logLines(std::string("GunDataManager on \"Loadout\": ") + c.error), 1u);
}

// The number in brackets is the size the loadout found. In the rig of four slots both
// UnlockAllGuns and the request for the rifle run into slot 7, and still a single line is
// expected.
const MisfitCase kMisfits[] = {
    {"SlotsPastTheSwitchersEnd",
     withSlots(4),
     {{"UnlockAllGuns", 1}},
     kSniperSlot,
     "the weapon switcher has no weapon in slot 7 (it has 4)"},
    {"ANegativeSlot", {}, {}, -1, "the weapon switcher has no weapon in slot -1 (it has 8)"},
    {"IconsPastTheEndOfGunIcons",
     withIcons(3),
     {{"MP5", 1}},
     kSniperSlot,
     "GunIcons has no entry 4 (it has 3)"},
    {"NoWeaponSwitcher",
     withoutPlayer(),
     {{"MP5", 1}},
     kSniperSlot,
     "no WeaponSwitcher in the scene"},
    {"GrenadesWithoutAGrenadeWeapon",
     withoutGrenadeWeapon(),
     {{"Grenades", 1}},
     kSniperSlot,
     "grenades were bought but the weapon switcher has no grenade weapon"},
    {"NoWeaponToHold",
     withSlots(0),
     {},
     kSniperSlot,
     "the weapon switcher has no weapon in slot 0 (it has 0)"},
};
INSTANTIATE_TEST_SUITE_P(Loadout, MisfitTest, ::testing::ValuesIn(kMisfits), CaseName());

TEST_F(GunDataManagerTest, AShortSwitcherGetsTheSlotsItHas) {
    build({{"UnlockAllGuns", 1}}, withSlots(4));
    runTo(3.1);
    expectStartingWeapon();
    for (int32_t i = 1; i < 4; ++i) expectGranted(i);
    for (int32_t missing = 4; missing < kSlots; ++missing) {
        EXPECT_EQ(logLines("has no weapon in slot " + std::to_string(missing)), 1u);
    }
}

TEST_F(GunDataManagerTest, ASlotWithoutAnIconKeepsTheIconShown) {
    // Three icons cover slots 0 to 2, so the MP5 in slot 4 has none. Switching back to slot 0
    // changes the icon, which shows that a missing entry does not stop later updates.
    build({{"MP5", 1}}, withIcons(3));
    runTo(3.1);
    nextWeapon();
    ASSERT_EQ(switcher->currentSlot, 4);
    EXPECT_EQ(gunImage->sprite, kSceneIcon);
    nextWeapon();
    EXPECT_EQ(gunImage->sprite, iconOf(0));
}

// There is no weapon to read and no grenade weapon to own, so the scene's texts and icon stay, and
// the button is hidden although the grenades were bought.
TEST_F(GunDataManagerTest, WithoutASwitcherTheHudIsLeftAloneAndTheGrenadeButtonHidden) {
    build({{"Grenades", 1}}, withoutPlayer());
    loadout->setWeapon(kSniperSlot, kAllowance);
    runTo(3.5);
    EXPECT_EQ(gunBullets->text, kSceneText);
    EXPECT_EQ(gunImage->sprite, kSceneIcon);
    EXPECT_EQ(grenadeCount->text, kSceneText);
    EXPECT_FALSE(grenadeButton->activeSelf());
}

}  // namespace
}  // namespace game::weapons_test
