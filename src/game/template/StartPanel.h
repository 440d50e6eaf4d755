#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "game/template/ScreenParts.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class AudioSource;
class Text;
}  // namespace rf

namespace game {

// The older start-panel flow: a start screen, then character, weapon-or-armour, weapon or
// armour, and level selection, each step a button that switches the screens' objects. Every
// start refills the coin balance to 5000 and shows it. When the level-selection grid has sent
// the player here (first cleared), the level-selection view opens at once.
class StartPanel : public rf::Component {
public:
    static constexpr int32_t kStartingCoins = 5000;

    rf::ObjectRef Palyers;
    rf::ObjectRef armour;
    rf::ObjectRef armourSelection;
    rf::ObjectRef weaponOrArmour;
    rf::ObjectRef levelSelection;
    rf::ObjectRef gunsPanel;
    rf::ObjectRef WeaponSelection;
    rf::ObjectRef startPanel;
    rf::ObjectRef CharacterSelection;
    std::string selectSound;
    rf::Ref<rf::AudioSource> audi;
    rf::Ref<rf::Text> displayMoney;
    // False once the level-selection grid's play button has been used, for the rest of the run.
    static bool first;

    void onFirstFrame();
    void onFrame();

    void StartButton();
    void CharacterNext();
    void NextOfWeaponSelection();
    void BackofWeaponSelection();
    void BackofLevelSelection();
    void WeaponORArmourBtn(int32_t any);
    void BackofArmourSelection();
    void BackOfweaponOrArmour();
    void NextofArmourSelection();
    void NextOfWeaponOrArmour();

    static void describe(rf::TypeBuilder<StartPanel>& t);

private:
    using Screen = rf::ObjectRef StartPanel::*;
    struct Switch {
        Screen screen;
        const char* field;
    };
    // Plays the button clip, then switches `on` on and `off` off, in that order.
    void go(std::initializer_list<Switch> on, std::initializer_list<Switch> off);

    ScreenParts parts_{*this};
};

}  // namespace game
