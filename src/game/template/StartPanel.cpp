/*
 * Moves the player through a chain of menu screens by switching objects on and off. Each button
 * operation lists the screens to show and to hide and hands both lists to go, which plays the
 * click and applies them. The current step is not stored, so an operation switches the same
 * objects whatever is showing. The coin balance is kept in the preferences: the first frame
 * overwrites it, and each later display reads it back.
 */
#include "game/template/StartPanel.h"

#include "game/progress/PersistedKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace game {

// Static, so the value outlives any one StartPanel object; it starts true, which leaves
// levelSelection as the scene has it on the first start of a run.
bool StartPanel::first = true;

// A screen field with its own name, for the messages about it.
#define SCREEN(name)             \
    Switch {                     \
        &StartPanel::name, #name \
    }

void StartPanel::onFirstFrame() {
    audi = parts_.ownAudio();
    // This is an overwrite, not a top-up: a stored 7200 also becomes 5000.
    keys::write(prefs(), keys::HighScoreCoin, kStartingCoins);
    log().info("load start");
    if (!first) parts_.setActive(levelSelection, "levelSelection", true);
}

void StartPanel::onFrame() {
    parts_.showNumber(displayMoney, "displayMoney", keys::read(prefs(), keys::HighScoreCoin));
}

// Each Switch pairs a member pointer with the field's name, so one loop serves every screen and a
// message can still name the field. Because `on` is applied first, an object that appeared in both
// lists would end up off.
void StartPanel::go(std::initializer_list<Switch> on, std::initializer_list<Switch> off) {
    parts_.playClip(audi, selectSound);
    for (const Switch& s : on) parts_.setActive(this->*s.screen, s.field, true);
    for (const Switch& s : off) parts_.setActive(this->*s.screen, s.field, false);
}

void StartPanel::StartButton() {
    go({SCREEN(Palyers), SCREEN(CharacterSelection)}, {SCREEN(startPanel)});
}

// Goes straight to the weapon screens; weaponOrArmour is switched on by BackofArmourSelection
// alone among these operations.
void StartPanel::CharacterNext() {
    go({SCREEN(gunsPanel), SCREEN(WeaponSelection)}, {SCREEN(CharacterSelection), SCREEN(Palyers)});
}

void StartPanel::NextOfWeaponSelection() {
    go({SCREEN(levelSelection)}, {SCREEN(gunsPanel), SCREEN(WeaponSelection)});
}

void StartPanel::BackofWeaponSelection() {
    go({SCREEN(CharacterSelection), SCREEN(Palyers)}, {SCREEN(WeaponSelection), SCREEN(gunsPanel)});
}

// Shows the weapon screens by whichever route the level selection was reached, because the route
// taken is not kept.
void StartPanel::BackofLevelSelection() {
    go({SCREEN(WeaponSelection), SCREEN(gunsPanel)}, {SCREEN(levelSelection)});
}

// 1 opens the weapon screens and 2 the armour screens. Any other number passes two empty lists, so
// the click still sounds but no screen changes.
void StartPanel::WeaponORArmourBtn(int32_t any) {
    if (any == 1) {
        go({SCREEN(WeaponSelection), SCREEN(gunsPanel)}, {SCREEN(weaponOrArmour)});
    } else if (any == 2) {
        go({SCREEN(armour), SCREEN(armourSelection)}, {SCREEN(weaponOrArmour)});
    } else {
        go({}, {});
    }
}

void StartPanel::BackofArmourSelection() {
    go({SCREEN(weaponOrArmour)}, {SCREEN(armour), SCREEN(armourSelection)});
}

void StartPanel::BackOfweaponOrArmour() {
    go({SCREEN(startPanel)}, {SCREEN(weaponOrArmour)});
}

void StartPanel::NextofArmourSelection() {
    go({SCREEN(levelSelection)}, {SCREEN(armour), SCREEN(armourSelection)});
}

void StartPanel::NextOfWeaponOrArmour() {
    go({SCREEN(levelSelection)}, {SCREEN(weaponOrArmour)});
}

#undef SCREEN

void StartPanel::describe(rf::TypeBuilder<StartPanel>& t) {
    using S = StartPanel;
    t.field("Palyers", &S::Palyers);
    t.field("armour", &S::armour);
    t.field("armourSelection", &S::armourSelection);
    t.field("weaponOrArmour", &S::weaponOrArmour);
    t.field("levelSelection", &S::levelSelection);
    t.field("gunsPanel", &S::gunsPanel);
    t.field("WeaponSelection", &S::WeaponSelection);
    t.field("startPanel", &S::startPanel);
    t.field("CharacterSelection", &S::CharacterSelection);
    t.field("selectSound", &S::selectSound);
    // Registered as state, unlike the fields around it, because onFirstFrame fills it in.
    t.state("audi", &S::audi);
    t.field("displayMoney", &S::displayMoney);
    // A static member has no per-object offset, so it goes through classField rather than field.
    t.classField("first", &S::first);

    t.op("StartButton", &S::StartButton);
    t.op("CharacterNext", &S::CharacterNext);
    t.op("NextOfWeaponSelection", &S::NextOfWeaponSelection);
    t.op("BackofWeaponSelection", &S::BackofWeaponSelection);
    t.op("BackofLevelSelection", &S::BackofLevelSelection);
    t.op("WeaponORArmourBtn", &S::WeaponORArmourBtn);
    t.op("BackofArmourSelection", &S::BackofArmourSelection);
    t.op("BackOfweaponOrArmour", &S::BackOfweaponOrArmour);
    t.op("NextofArmourSelection", &S::NextofArmourSelection);
    t.op("NextOfWeaponOrArmour", &S::NextOfWeaponOrArmour);
}

}  // namespace game
