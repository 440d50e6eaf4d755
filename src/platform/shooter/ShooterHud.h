#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class WeaponSwitcher;
class PlayerBody;
class Text;
class Image;

// The shooter's heads-up display: ammunition, the weapon in hand, grenades, hit points, the
// hit marker, the scope and the reticle. It reads the framework's state once a frame and
// rewrites a text only when its number changed.
class ShooterHud : public Component {
public:
    Ref<WeaponSwitcher> switcher;
    Ref<PlayerBody> body;
    Ref<Text> ammoText;
    Ref<Text> weaponText;
    Ref<Text> grenadeText;
    Ref<Text> healthText;
    Ref<Image> healthFill;
    ObjectRef hitMarker;
    ObjectRef scopeOverlay;
    ObjectRef crosshair;
    Ref<Image> reticle;
    std::string crosshairSprite = "crosshair.png";
    std::string useSprite = "reticle_use.png";
    float hitMarkerTime = 0.15f;  // seconds a hit on a character shows

    void onLateFrame();

    static void describe(TypeBuilder<ShooterHud>& t);

private:
    void showWeapon(const WeaponSwitcher& s);
    void showBody(const PlayerBody& b);
    void setActive(ObjectRef ref, bool active);

    int32_t shownMagazine_ = -1;
    int32_t shownReserve_ = -1;
    int32_t shownSlot_ = -1;
    int32_t shownGrenades_ = -1;
    int32_t shownHealth_ = -1;
    int32_t shownReticle_ = -1;
    int32_t seenHits_ = 0;
    double hitShownUntil_ = 0.0;
};

}  // namespace rf
