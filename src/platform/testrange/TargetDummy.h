#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/ShooterInterfaces.h"

namespace rf {

class Text;
class MeshRenderer;

// A practice target for the test range: a hit zone (its collider on the character layer) that
// keeps score of what the weapons do to it, flashes when hit, falls over when its hit points
// run out and stands up again after resetTime. A head zone is a second dummy on a child
// collider that forwards to the body's dummy with a bigger damageScale.
class TargetDummy : public Component, public HitReceiver {
public:
    float maxHitPoints = 100.0f;
    float resetTime = 3.0f;
    float damageScale = 1.0f;    // applied before forwarding or counting
    Ref<TargetDummy> forwardTo;  // a zone of another dummy: hits and alerts go there
    Ref<Text> readout;           // optional HUD line showing the last hit
    ObjectRef body;              // the model that flashes; empty: this object's own
    Color flashColor{1.0f, 0.25f, 0.2f, 1.0f};
    float flashTime = 0.12f;

    float hitPoints = 100.0f;  // state
    float damageTaken = 0.0f;  // state: all damage since the scene started
    float lastDamage = 0.0f;   // state
    int32_t hits = 0;          // state
    int32_t alerts = 0;        // state
    int32_t knockdowns = 0;    // state
    bool down = false;         // state

    void receiveHit(float damage, Vec3 direction) override;
    void receiveAlert() override;

    void onCreate();
    void onFrame();

    static void describe(TypeBuilder<TargetDummy>& t);

private:
    // `forwards`: how many zones the hit has passed through on its way here.
    void takeHit(float damage, Vec3 direction, int forwards);
    void takeAlert(int forwards);
    void fallAwayFrom(Vec3 direction);
    Routine standUpLater();
    void showReadout();
    TargetDummy* target(int forwards);

    MeshRenderer* model();

    Color bodyColor_;
    Quat standingRotation_;
    bool hasBody_ = false;
    float flashLeft_ = 0.0f;
    bool reportedLoop_ = false;
};

}  // namespace rf
