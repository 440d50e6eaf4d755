#pragma once

#include <cstdint>
#include <set>
#include <string>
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
    rf::WeaponSwitcher* findSwitcher();
    rf::Weapon* slotWeapon(int32_t slot);
    void grant(int32_t slot);
    void showIcon();
    void reportOnce(const std::string& message);

    std::set<std::string> reported_;
};

}  // namespace game
