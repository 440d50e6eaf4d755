// The player of a level scene as the scene builds it: the player object with its body and the
// game's input control, the camera below it and the weapon switcher below that, holding eight
// weapon slots and a grenade weapon. The engine runs the platform's and the game's types at 60
// frames a second.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "game/enemies/TerroristAI.h"
#include "game/level/GameplayController.h"
#include "game/monetization/EventLogger.h"
#include "game/progress/GameData.h"
#include "game/progress/GameManager.h"
#include "game/weapons/InputControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/render/Camera.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/shooter/PlayerCamera.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponSwitcher.h"
#include "support/CaseName.h"

namespace game::weapons_test {

inline constexpr int32_t kSlots = 8;
inline constexpr float kSwitchTime = 0.2f;
// The starting weapon in slot 0, owned from the start.
inline constexpr int32_t kStartMagazine = 12;
inline constexpr int32_t kStartReserve = 36;
// What every other slot holds before anything is granted.
inline constexpr int32_t kIdleMagazine = 7;
inline constexpr int32_t kIdleReserve = 3;
inline constexpr int32_t kGrenadeMax = 4;

// Each slot carries a different maximum, so a grant into the wrong slot shows.
inline int32_t reserveMaxOf(int32_t slot) {
    return 100 + 10 * slot;
}

using rf::test::CaseName;

using game_test::quietEngineConfig;
using game_test::registerAll;

// What a test leaves out of the player.
struct Rig {
    bool body = true;
    int32_t slots = kSlots;
    bool grenade = true;
};

class LevelPlayerFixture : public ::testing::Test {
protected:
    LevelPlayerFixture() { resetShared(); }
    ~LevelPlayerFixture() override { resetShared(); }

    static void resetShared() { game_test::resetSharedState(); }

    // Built inactive and switched on whole, as a scene load does.
    void buildPlayer(const Rig& rig = {}) {
        player = &world().createObject("FPS Player");
        player->setActive(false);
        player->setTag("Player");
        player->setPosition({0, 1, 0});
        if (rig.body) body = &player->add<rf::PlayerBody>();
        input = &player->add<InputControl>();

        eye = &world().createObject("FPS Camera", player);
        eye->setLocalPosition({0, 0.6f, 0});
        eye->add<rf::Camera>();
        eye->add<rf::PlayerCamera>();

        rf::Object& holder = world().createObject("FPS Weapons", eye);
        switcher = &holder.add<rf::WeaponSwitcher>();
        switcher->player = player->ref();
        switcher->switchTime = kSwitchTime;
        for (int32_t slot = 0; slot < rig.slots; ++slot) addSlot(holder, slot);
        if (rig.grenade) addGrenade(holder);
        player->setActive(true);
    }

    // The level's referee; with a controller (bare: no panels, no catalogue) its status check
    // has somewhere to send a completion, which logs "LevelCompelte".
    void buildReferee(bool withController) {
        if (withController) world().createObject("Controller").add<GameplayController>();
        world().createObject("GameManager").add<GameManager>();
    }

    rf::Weapon& slot(int32_t index) { return *switcher->weaponAt(index); }
    rf::Weapon& grenade() { return *switcher->grenade(); }

    rf::World& world() { return engine_.world(); }
    rf::PrefsStore& prefs() { return engine_.prefs(); }
    GameManager* manager() { return GameManager::live(world()); }
    size_t logLines(const std::string& text) { return engine_.log().countContaining(text); }
    double realNow() { return world().time().realtimeSinceStartup(); }
    // Runs frames until `seconds` of real time have passed since `from`.
    void runUntil(double from, double seconds) {
        const double left = from + seconds - realNow();
        if (left > 0.0) engine_.runSeconds(left);
    }

    rf::Engine engine_{quietEngineConfig(), registerAll};
    rf::Object* player = nullptr;
    rf::PlayerBody* body = nullptr;
    InputControl* input = nullptr;
    rf::Object* eye = nullptr;
    rf::WeaponSwitcher* switcher = nullptr;

private:
    void addSlot(rf::Object& holder, int32_t index) {
        rf::Object& o = world().createObject("Slot " + std::to_string(index), &holder);
        rf::Weapon& w = o.add<rf::Weapon>();
        const bool starting = index == 0;
        w.owned = starting;
        w.weaponNumber = index;
        w.magazineSize = 30;
        w.magazine = starting ? kStartMagazine : kIdleMagazine;
        w.reserve = starting ? kStartReserve : kIdleReserve;
        w.reserveMax = reserveMaxOf(index);
        w.spread = 0.0f;
        w.aimSpread = 0.0f;
        w.recoil = 0.0f;
        w.reloadTime = 0.5f;
        switcher->weapons.push_back(o.ref());
    }

    void addGrenade(rf::Object& holder) {
        rf::Object& o = world().createObject("Grenades", &holder);
        rf::Weapon& g = o.add<rf::Weapon>();
        g.kind = rf::WeaponKind::Thrown;
        g.owned = false;
        g.reserve = 1;
        g.reserveMax = kGrenadeMax;
        switcher->grenadeWeapon = o.ref();
    }
};

}  // namespace game::weapons_test
