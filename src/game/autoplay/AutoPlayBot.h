#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace rf {
class Object;
class PlayerBody;
class SmoothMouseLook;
class Weapon;
class WeaponSwitcher;
}  // namespace rf

namespace game {

class InputControl;
class TerroristAI;

// A simple player for tests and balancing: it walks the navigation mesh toward the nearest
// terrorist, and when one comes into view it reacts after a human moment, turns toward it at a
// human rate, aims with some spread and fires. On the way it picks up a gun, a first-aid kit
// when hurt and ammunition when short, the way a player who explores would. It plays through
// the same input the touch controls feed (InputControl's buttons and direction flags, the
// look's pointer hooks), so what it proves about a level holds for a player. It sits on the
// player and does nothing until switched on (`engaged`, from --autoplay or the runner's
// `autoplay on`).
class AutoPlayBot : public rf::Component {
public:
    // Survives scene loads, like the menu's `next` flag: a replayed level keeps its bot.
    static bool engaged;

    // --- how human it is --------------------------------------------------------------------
    float reactionMin = 0.3f;  // seconds from first seeing a terrorist to the first turn
    float reactionMax = 0.6f;
    float turnRate = 220.0f;     // degrees per second the view turns at most, unzoomed
    float aimSpread = 1.2f;      // degrees, unzoomed: how far each aim point is off the chest
    float aimRedraw = 0.45f;     // seconds between new aim points
    float fireCone = 1.5f;       // degrees, unzoomed, off its aim point it still pulls the trigger
    float aimHeight = 1.25f;     // metres above a terrorist's feet it aims at
    float viewCone = 60.0f;      // degrees either side of the view it notices terrorists in
    float hurtAwareness = 2.0f;  // seconds after being hit in which it looks all round

    // --- how it plays -----------------------------------------------------------------------
    float sightRange = 90.0f;    // metres
    float sniperRange = 250.0f;  // metres, on sniper levels
    float fireRange = 28.0f;     // metres: a calm terrorist farther off it closes in on first
    float zoomBeyond = 25.0f;    // metres beyond which it aims down the sights / scope
    float healthWanted = 60.0f;  // hit points below which it goes for a first-aid kit
    float pickupDetour = 30.0f;  // metres it goes out of its way for a pickup
    float repathTime = 1.0f;     // seconds between path queries
    float searchTime = 0.25f;    // seconds between target searches
    // Once a second, a line in the log on the bot and every terrorist: for balancing levels.
    bool trace = false;

    // --- state ------------------------------------------------------------------------------
    rf::ObjectRef target;
    rf::ObjectRef errand;    // the pickup it is going for
    int32_t shotsFired = 0;  // shots the player's weapons fired while the bot played
    int32_t kills = 0;       // terrorists that died while it had them as its target
    float playTime = 0.0f;   // seconds of play (game time) while it played
    bool finished = false;   // the level is won or lost: it has stopped playing
    bool moving = false;

    void onFirstFrame();
    void onFrame();

    static void describe(rf::TypeBuilder<AutoPlayBot>& t);

private:
    struct Aim {
        float yaw = 0.0f;
        float pitch = 0.0f;
    };
    enum class PickupKind : uint8_t { Ammo, Health, Gun };
    enum class Need : uint8_t { Anything, Health, Rounds };
    struct Pickup {
        rf::ObjectRef object;
        PickupKind kind;
        int32_t weaponNumber;
    };

    void takeOver();
    bool playing();
    void play(InputControl& input, rf::SmoothMouseLook& look, rf::Vec3 eye);
    void watchFromVantage(InputControl& input, rf::SmoothMouseLook& look, rf::Vec3 eye);
    void stop(InputControl& input);
    void refreshLists();
    void noteHurt();
    void noteKill();
    void writeTrace();

    TerroristAI* findVisibleTarget(rf::Vec3 eye, float range);
    TerroristAI* nearestAlive(rf::Vec3 from) const;
    bool canSee(rf::Vec3 eye, const TerroristAI& terrorist) const;
    rf::RayQuery sightRay(rf::Vec3 eye, const TerroristAI& terrorist) const;
    bool sees(const rf::RayQuery& ray, const std::optional<rf::RaycastHit>& hit,
              const TerroristAI& terrorist) const;
    bool inView(rf::Vec3 eye, rf::Vec3 point) const;
    rf::Vec3 aimPoint(const TerroristAI& terrorist) const;

    void engage(InputControl& input, rf::SmoothMouseLook& look, const TerroristAI& terrorist);
    bool runErrand(InputControl& input, rf::SmoothMouseLook& look);
    bool wants(const Pickup& pickup) const;
    void chooseErrand(rf::Vec3 from, Need need);
    bool hurtBadly() const;
    bool outOfRounds() const;
    void walkTo(InputControl& input, rf::SmoothMouseLook& look, rf::Vec3 goal);
    void planPath(rf::Vec3 from, rf::Vec3 goal);
    bool clearLine(rf::Vec3 eye, rf::Vec3 feet) const;
    void keepGoing(InputControl& input, rf::Vec3 from);
    void turnToward(rf::SmoothMouseLook& look, Aim wanted, float maxStep);
    void pullTrigger(InputControl& input, bool wanted);
    void tap(InputControl& input, void (InputControl::*button)(bool), float& releaseAt);
    void release(InputControl& input);
    void wantZoom(InputControl& input, bool wanted);
    void reloadIfEmpty(InputControl& input);
    void switchIfDry(InputControl& input);
    static bool hasRounds(const rf::Weapon& weapon);
    void countShots();

    Aim viewAim() const;
    float magnification() const;
    float step() const;
    rf::Weapon* weaponInHand() const;
    rf::WeaponSwitcher* switcher() const;
    rf::PlayerBody* body() const;
    bool sniperLevel() const;
    float now() const;

    rf::Ref<rf::SmoothMouseLook> look_;
    rf::ObjectRef camera_;
    float baseFieldOfView_ = 0.0f;
    bool tookOver_ = false;

    std::vector<rf::Ref<TerroristAI>> terrorists_;
    std::vector<Pickup> pickups_;
    std::vector<rf::ObjectRef> skipped_;  // pickups it tried and could not take
    float nextRefresh_ = 0.0f;
    float nextTrace_ = 0.0f;

    rf::ObjectRef countedKill_;
    float seenFor_ = 0.0f;
    float reaction_ = 0.4f;
    float nextSearch_ = 0.0f;
    // The terrorists a search looks for, their sight rays and what the rays met.
    std::vector<TerroristAI*> sighted_;
    std::vector<rf::RayQuery> sightRays_;
    std::vector<std::optional<rf::RaycastHit>> sightHits_;
    float nextAimDraw_ = 0.0f;
    rf::Vec2 aimOffset_;
    float lastHitPoints_ = -1.0f;
    float hurtUntil_ = -1.0f;

    std::vector<rf::Vec3> path_;
    size_t pathCorner_ = 0;
    rf::Vec3 pathGoal_;
    bool standingOff_ = false;  // the path ends short of a goal it cannot reach
    float eyeHeight_ = 1.6f;    // metres from its feet to the camera
    float nextPath_ = 0.0f;
    rf::Vec3 progressFrom_;
    float progressSince_ = 0.0f;
    float unstickUntil_ = -1.0f;
    float errandSince_ = 0.0f;
    float nearErrandSince_ = -1.0f;

    float triggerHeldFor_ = 0.0f;
    float switchReleaseAt_ = -1.0f;
    float useReleaseAt_ = -1.0f;
    float jumpReleaseAt_ = -1.0f;
    float nextSwitch_ = 0.0f;
    rf::ObjectRef lastWeapon_;
    int32_t lastWeaponShots_ = 0;
};

}  // namespace game
