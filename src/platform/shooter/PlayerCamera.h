#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class World;
class Object;
class Camera;
class SmoothMouseLook;
class PlayerMovement;
class WeaponSwitcher;

// The player's eye, on the camera object below the player: head bob while walking, the dip
// on landing, the lowered eye while crouched, pain kicks, and the fall to the ground on
// death. It owns the camera's local position; SmoothMouseLook owns its rotation.
class PlayerCamera : public Component {
public:
    float bobAmplitude = 0.04f;  // metres up and down at walking speed
    float bobFrequency = 1.8f;   // steps a second at walking speed
    float bobEaseTime = 0.2f;    // seconds for the bob to fade in or out
    float landingDip = 0.03f;    // metres per m/s of landing speed beyond a soft landing
    float maxLandingDip = 0.25f;
    float landingRecover = 5.0f;  // how fast the dip comes back, per second
    float deathEyeHeight = 0.3f;  // above the feet, once fallen
    float deathRoll = 70.0f;      // degrees the view tilts over on death
    float shakeAmount = 0.07f;    // metres at full strength
    float shakeTime = 0.6f;       // seconds

    // The switcher of the player's weapons; found below this object at the first frame when
    // not set in the scene.
    Ref<WeaponSwitcher> weaponSwitcher;

    // --- state ---------------------------------------------------------------------------
    float baseFieldOfView = 60.0f;  // the camera's field of view at start: zooms return to it
    bool fallen = false;            // the death drop has started

    // The enabled player camera of the world (the first in hierarchy order), or null.
    static PlayerCamera* findMain(World& world);
    WeaponSwitcher* switcher() const;
    Camera* camera() const;

    // A sudden turn of the view that springs back: degrees, up and right positive.
    void kick(float pitchDegrees, float yawDegrees);
    // A blast nearby: the view trembles, `strength` 0..1 of shakeAmount, dying out over
    // shakeTime. A stronger one takes over a weaker one still going.
    void shake(float strength);
    float shaking() const { return shake_; }  // strength left, 0 when still
    // Drops the eye to the ground and tilts it over `seconds`.
    void startDeathDrop(float seconds);

    void onCreate();
    void onFirstFrame();
    void onLateFrame();

    static void describe(TypeBuilder<PlayerCamera>& t);

private:
    void rememberStart();
    SmoothMouseLook* look() const;
    PlayerMovement* movement() const;
    Vec3 livingOffset(float dt);
    Vec3 shakeOffset(float dt);
    Vec3 deathPosition(float dt);
    float groundLevel() const;  // the feet, in this object's parent space

    Vec3 restPosition_;  // the local position the scene gave it
    float bobPhase_ = 0.0f;
    float shake_ = 0.0f;  // strength left
    float shakeClock_ = 0.0f;
    float bobWeight_ = 0.0f;
    float dip_ = 0.0f;
    float dipTarget_ = 0.0f;
    int32_t seenLandings_ = 0;
    float dropTime_ = 0.0f;
    float dropDuration_ = 0.0f;
    Vec3 dropFrom_;
};

// The first component on `object` whose registered type is T or derives from it, or null
// also when T was never registered: the two halves of the framework register apart, and a
// player without weapons still works.
template <class T>
T* findRegistered(const Object& object);

}  // namespace rf

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace rf {

template <class T>
T* findRegistered(const Object& object) {
    const TypeInfo* type = object.world().registry().find(typeid(T));
    return type ? static_cast<T*>(object.get(*type)) : nullptr;
}

}  // namespace rf
