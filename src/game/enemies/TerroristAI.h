#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/ShotRay.h"

namespace rf {
class Animator;
class AudioSource;
class NavMeshAgent;
class Object;
}  // namespace rf

namespace game {

class GameplayController;

// One enemy of a level. Until it is alerted it stands or walks its waypoint circuit; once
// alerted it runs between its waypoints and fires from each, or closes in on the player and
// fires from random spots around them. Its hit zones and sight trigger (Damage,
// PlayerDetector) feed it hits and alerts; its death is counted by the game manager and pays
// the kill money the gameplay controller shows.
class TerroristAI : public rf::Component {
public:
    enum class StartBehave : int32_t { IDLE = 0, WALKER = 1 };
    enum class AlertBehave : int32_t { WAYPOINTS = 0, FOLLOWER = 1 };

    // What the last shot ray met.
    struct RayHit {
        bool hit = false;
        rf::Vec3 point;
        float distance = 0.0f;
        rf::ObjectRef object;

        static void describe(rf::TypeBuilder<RayHit>& t);
    };

    rf::Ref<rf::NavMeshAgent> agent;
    rf::ObjectRef model;  // the visible body, turned toward the movement or the player
    rf::ObjectRef gunModel;
    rf::ObjectRef muzzle;  // muzzle flash; its position is where every shot starts
    rf::ObjectRef BulletEffect;
    rf::Ref<rf::Animator> animator;
    rf::ObjectRef wayPoints;  // its children are the patrol points, in child order
    std::vector<rf::ObjectRef> totalWaypoints;
    std::vector<rf::Vec3> _totalWaypoints;  // where those children were on the first frame
    bool CanFreez = false;
    StartBehave _StartBehave = StartBehave::IDLE;
    AlertBehave _AlertBehave = AlertBehave::WAYPOINTS;
    bool isAlerted = false;
    bool canAlertOther = false;
    float StayTime = 5.0f;
    float ShootingDistance = 5.0f;
    float ShootTime = 3.0f;
    float FireRate = 0.3f;
    float ReloadTime = 5.0f;
    float _fireRateCounter = 0.0f;
    float _reloadCounter = 0.0f;
    float Health = 100.0f;
    bool isDead = false;
    rf::ObjectRef PlayerTarget;
    float StateID = 0.0f;  // 0 idle, 1 walk, 2 run, 3 aim and fire
    float speedOfchange = 2.0f;
    float walkSpeed = 1.5f;
    float runSpeed = 3.5f;
    rf::Ref<GameplayController> gameplayController;
    int32_t deadCount = 0;
    float PlayerDamageApply = 3.5f;
    bool CanFire = false;
    RayHit OnHit;
    std::string FireSound;
    std::vector<std::string> AlertDialogues;
    rf::Ref<rf::AudioSource> Audios;
    rf::Vec3 dir1;
    float pointFinder = 0.0f;
    rf::ObjectRef DeadBody;
    float hitForce = 25.0f;
    // Set at every death, read and cleared by the gameplay controller each frame.
    static bool giveReward;
    bool isRandom = false;
    int32_t indexOfPosition = 0;
    float shootTimer = 0.0f;
    float stayTimer = 0.0f;
    std::string hit;  // the last hit-reaction trigger
    rf::Vec3 tempPose;

    void onFirstFrame();
    void onFrame();

    void setFreez(bool value) { CanFreez = value; }
    bool getAlert() { return isAlerted; }
    bool canAlertOthers() { return canAlertOther; }
    void setAlert();
    void ApplyDamage(float _dmg, rf::Vec3 _dir, std::string _hittedOn);
    void OnDead(rf::Vec3 dir);
    rf::Vec3 getRandomPoint(float radius);

    void doIdle();
    void doWalk();
    void doRun();
    void doShoot(bool canShoot);
    void doReload() {}

    rf::Routine rewardOnEnimiDead();

    // This frame's shot while it fires (alive, CanFire, not frozen, with a player and a
    // muzzle): from the muzzle toward the player's chest, looked along from its own axis.
    std::optional<rf::ShotRay> shotRay() const;

    static void describe(rf::TypeBuilder<TerroristAI>& t);

private:
    rf::NavMeshAgent* navAgent() const;
    rf::Animator* bodyAnimator() const;
    rf::AudioSource* audios() const;
    rf::Object* player() const;
    bool findPlayer();
    void pickFiringSpot();
    void setDestinationIfDiffers(rf::Vec3 point);
    float remainingDistance() const;

    void fire();
    bool levelDecided() const;
    void standDecided();
    bool holding() const;
    void holdStill();
    void unalertedStep();
    void waypointsStep();
    void followerStep();
    void goToNextWaypoint();

    void blendStateTowards(float target);
    void turnModelTowards(rf::Vec3 direction);
    void brake();
    void setOff(float speed);
    void layDown();
    void playOnce(const std::string& clip);

    void checkSceneData();
    void retireSightTriggers();
    void reportMissing(const char* field, const char* consequence);
    bool needsWaypoints() const;
};

}  // namespace game
