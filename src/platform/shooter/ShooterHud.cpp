/*
 * Once a frame, after the frame's main updates, pulls state from the bound weapon switcher and
 * player body and pushes it into the UI objects. Each displayed value has a cached copy that
 * decides whether the UI is touched. The numeric caches start at -1, which no real count equals,
 * so even a 0 is written on the first pass. The hit marker, scope overlay and crosshair are set by
 * comparing with the object's current active flag instead.
 */
#include "platform/shooter/ShooterHud.h"

#include <cmath>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponSwitcher.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rf {

// An empty or dead handle is skipped, so each of these objects is optional.
void ShooterHud::setActive(ObjectRef ref, bool active) {
    Object* o = world().get(ref);
    if (o && o->activeSelf() != active) o->setActive(active);
}

// The halves are independent: when a handle does not resolve, its part of the display stays as
// last written.
void ShooterHud::onLateFrame() {
    if (const WeaponSwitcher* s = world().get(switcher)) showWeapon(*s);
    if (const PlayerBody* b = world().get(body)) showBody(*b);
}

// With no weapon in hand both counts fall back to 0 and the name to an empty text.
void ShooterHud::showWeapon(const WeaponSwitcher& s) {
    const Weapon* w = s.currentWeapon();
    const int32_t magazine = w ? w->magazine : 0;
    const int32_t reserve = w ? w->reserve : 0;
    if (magazine != shownMagazine_ || reserve != shownReserve_) {
        shownMagazine_ = magazine;
        shownReserve_ = reserve;
        if (Text* t = world().get(ammoText))
            t->text = std::to_string(magazine) + " / " + std::to_string(reserve);
    }
    if (s.currentSlot != shownSlot_) {
        shownSlot_ = s.currentSlot;
        if (Text* t = world().get(weaponText)) t->text = w ? w->displayName : std::string();
    }
    // A grenade weapon the player does not own counts as 0, whatever reserve it holds.
    const Weapon* g = s.grenade();
    const int32_t grenades = g && g->owned ? g->reserve : 0;
    if (grenades != shownGrenades_) {
        shownGrenades_ = grenades;
        if (Text* t = world().get(grenadeText)) t->text = "Grenades " + std::to_string(grenades);
    }
    // The switcher's counter is compared, not an event received, so several hits within one frame
    // open one window, and a new hit restarts it: a hit at 10.0 shows until 10.15 with the default
    // time. The unscaled clock lets the marker expire while the time scale is 0.
    if (s.hitMarkers != seenHits_) {
        seenHits_ = s.hitMarkers;
        hitShownUntil_ = time().unscaledTime() + hitMarkerTime;
    }
    setActive(hitMarker, time().unscaledTime() < hitShownUntil_);
    // Overlay and crosshair are kept opposite; without a weapon the crosshair shows.
    const bool scoped = w && w->scope && w->zoomed;
    setActive(scopeOverlay, scoped);
    setActive(crosshair, !scoped);
}

void ShooterHud::showBody(const PlayerBody& b) {
    // Rounded up, so 0.2 hit points still read as 1 and 0 appears only when nothing is left.
    const int32_t health = static_cast<int32_t>(std::ceil(std::max(b.hitPoints, 0.0f)));
    if (health != shownHealth_) {
        shownHealth_ = health;
        if (Text* t = world().get(healthText)) t->text = std::to_string(health);
        // The bar moves together with the number: going from 50.6 to 50.2 leaves both at 51. A
        // maximum of 0 gives an empty bar instead of a division by zero.
        if (Image* fill = world().get(healthFill))
            fill->fill =
                b.maxHitPoints > 0.0f ? std::max(b.hitPoints, 0.0f) / b.maxHitPoints : 0.0f;
    }
    // Kept as an integer so that -1 can mean nothing shown yet.
    const int32_t shown = static_cast<int32_t>(b.reticle);
    if (shown != shownReticle_) {
        shownReticle_ = shown;
        if (Image* r = world().get(reticle))
            r->sprite = b.reticle == ReticleState::Crosshair ? crosshairSprite : useSprite;
    }
}

void ShooterHud::describe(TypeBuilder<ShooterHud>& t) {
    t.field("switcher", &ShooterHud::switcher)
        .field("body", &ShooterHud::body)
        .field("ammoText", &ShooterHud::ammoText)
        .field("weaponText", &ShooterHud::weaponText)
        .field("grenadeText", &ShooterHud::grenadeText)
        .field("healthText", &ShooterHud::healthText)
        .field("healthFill", &ShooterHud::healthFill)
        .field("hitMarker", &ShooterHud::hitMarker)
        .field("scopeOverlay", &ShooterHud::scopeOverlay)
        .field("crosshair", &ShooterHud::crosshair)
        .field("reticle", &ShooterHud::reticle)
        .field("crosshairSprite", &ShooterHud::crosshairSprite)
        .field("useSprite", &ShooterHud::useSprite)
        .field("hitMarkerTime", &ShooterHud::hitMarkerTime);
}

}  // namespace rf
