#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/BulletTime.h"
#include "platform/shooter/ShooterInterfaces.h"
#include "platform/shooter/ShooterLayers.h"

namespace rf {

class InputState;
class PlayerCamera;
class Object;

// What the HUD shows in the middle of the screen.
enum class ReticleState : uint8_t { Crosshair, Pickup, Usable, None };

// What the game hears from the player body; every hook is optional.
struct PlayerHooks {
    // After every hit that got through: the hit points left (below 1 means dead).
    std::function<void(float remaining)> healthReported;
    // Every frame: whether the use ray rests on a pickup, and the last pickup's name.
    std::function<void(bool canShow, const std::string& itemName)> pickUpPrompt;
    // Once, `restartDelay` after death. Unset: the active scene loads again.
    std::function<void()> restart;
};

// The player's health, death, use ray and slow motion, on the player object beside its
// CharacterController, PlayerMovement and input component. The camera below it (PlayerCamera)
// shows pain and death; the input is locked while dead so nothing else acts on it.
class PlayerBody : public Component, public DamageTarget {
public:
    float hitPoints = 100.0f;
    float maxHitPoints = 100.0f;
    bool invulnerable = false;
    float useDistance = 2.5f;
    int32_t useMask = static_cast<int32_t>(kShotMask);  // layers the use ray sees

    ObjectRef painFlash;          // a full-screen Image, shown on each hit and faded out
    float painFlashAlpha = 0.5f;  // how strong the flash starts
    float painFlashTime = 0.4f;   // seconds to fade
    std::string painSound;
    std::string dieSound;
    float painKick = 3.0f;        // degrees the view jumps on a hit
    float cameraDropTime = 0.6f;  // seconds for the view to fall to the ground on death
    float restartDelay = 3.0f;    // seconds from death to the restart hook
    float bulletTimeScale = 0.3f;
    float bulletTimeEase = 0.25f;  // real seconds to slow down or speed back up
    float hitMarkerDuration = 0.25f;

    // --- state ---------------------------------------------------------------------------
    bool dead = false;
    bool restarting = false;
    std::string itemInfo;  // the name of the last pickup the use ray rested on
    ReticleState reticle = ReticleState::Crosshair;
    float hitMarkerTime = 0.0f;  // seconds the weapons' hit marker still shows

    PlayerHooks hooks;

    // Hurts the player: nothing once below 1 hit point; invulnerable, the hit is still
    // reported but takes nothing. Falling below 1 kills, once.
    void takeDamage(float amount, ObjectRef attacker, bool melee) override;
    void applyDamage(float amount) { takeDamage(amount, {}, false); }
    // Adds hit points up to maxHitPoints; false when dead or already full.
    bool heal(float amount);
    // Dies now, invulnerable or not.
    void kill();
    void showHitMarker() { hitMarkerTime = hitMarkerDuration; }

    // The object the use ray rests on (a pickup, or anything tagged "Usable"); empty if none.
    ObjectRef useTarget() const { return useTarget_; }
    bool slowMotion() const { return bulletTime_.engaged(); }

    void onFirstFrame();
    void onFrame();
    void onDisable();

    static void describe(TypeBuilder<PlayerBody>& t);

private:
    struct UseHit {
        Object* object = nullptr;
        NamedPickup* pickup = nullptr;
    };

    InputState* input() const;
    PlayerCamera* camera() const;
    void painEffects();
    void report();
    void die();
    Routine deathRoutine();
    void restart();
    void playSound(const std::string& clip);
    void fadeFlash(float seconds);
    void updateUseRay();
    UseHit findUseHit() const;
    void updateUse();
    void updateBulletTime();

    Ref<InputState> input_;
    Ref<PlayerCamera> camera_;
    ObjectRef useTarget_;
    bool useTargetUsable_ = false;
    bool lastUse_ = false;
    float flash_ = 0.0f;  // the flash's alpha now
    BulletTime bulletTime_;
};

}  // namespace rf
