#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Image;
class Text;
class Weapon;
class WeaponSwitcher;
}  // namespace rf

namespace game {

// Arms the player at the start of a level with what the store sold, gives the sniper rifle on
// sniper levels, and keeps the weapon part of the HUD current.
class GunDataManager : public rf::Component {
public:
    rf::Ref<rf::Image> GunImage;
    rf::Ref<rf::Text> GunBullets;
    rf::Ref<rf::Text> grenadesTxt;
    rf::ObjectRef GrenadeBtnObj;
    int32_t CurrentGunIndex = 0;
    std::vector<std::string> GunIcons;  // sprite per weapon slot
    rf::Ref<rf::WeaponSwitcher> Weapons;
    int32_t CounterBullet = 1;
    int32_t totalBullets = 0;
    int32_t clipBullet = 0;
    int32_t totalGrenades = 0;
    bool hasEnabled = false;
    rf::ObjectRef VideoBtn;
    int32_t weaponID = 0;
    int32_t bullets = 0;

    void setWeapon(int32_t wID, int32_t b);
    void setWwaponobj();
    void updateWeaponPurchases();
    void getBullets() {}

    void onFirstFrame();
    void onFrame();

    static void describe(rf::TypeBuilder<GunDataManager>& t);

private:
    // What the scene can get wrong; each is logged once per slot or icon index.
    enum class Problem : uint8_t { NoSwitcher, NoSlotWeapon, NoIcon, NoGrenadeWeapon };

    rf::WeaponSwitcher* findSwitcher();
    rf::Weapon* slotWeapon(rf::WeaponSwitcher& switcher, int32_t slot);
    void grant(rf::WeaponSwitcher& switcher, int32_t slot);
    void grantGrenades(rf::WeaponSwitcher& switcher);
    void showGrenadeButton(bool show);
    void showCounts(const rf::WeaponSwitcher& switcher);
    void showIcon();
    // True the first time `problem` comes up for `index`; the caller builds and logs the message
    // only then, so a fault that lasts costs nothing per frame.
    bool firstReport(Problem problem, int32_t index = 0);
    void reportMissingSlot(const rf::WeaponSwitcher& switcher, int32_t slot);

    std::set<std::pair<Problem, int32_t>> reported_;
};

}  // namespace game
