#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class WeaponSwitcher;
}

namespace game {

// Decides a level the player can no longer fight: with targets left, no round in any owned
// gun (magazine or reserve), no grenade, no pickup in the level that would give ammunition and
// no blast still to go off (a thrown grenade, an explosive set off), the level fails once that
// has lasted `failAfter` seconds of game time, through the game manager as a death does.
// A sniper level whose allowance is spent with targets standing would otherwise never end.
class AmmoWatch : public rf::Component {
public:
    float failAfter = 3.0f;  // seconds (scaled: a pause holds the count)

    bool outOfAmmunition = false;  // state: nothing left to fight with, counting down

    void onFirstFrame();
    void onFrame();

    // Whether the player still has, or can still find, a way to hurt a terrorist.
    bool playerCanFight();

    static void describe(rf::TypeBuilder<AmmoWatch>& t);

private:
    rf::WeaponSwitcher* switcher();
    bool holdsAmmunition(const rf::WeaponSwitcher& weapons) const;
    bool ammunitionLiesAbout() const;
    bool blastPending() const;
    void reportOnce(const char* what);

    rf::Ref<rf::WeaponSwitcher> switcher_;
    double outSince_ = 0.0;
    bool reported_ = false;
};

}  // namespace game
