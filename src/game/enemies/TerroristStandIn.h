#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/ShooterInterfaces.h"

namespace game {

// A terrorist that only stands and dies, so levels can be played through before the real
// one exists: its one hit zone is the collider on its own object. At the end of its health it
// counts the kill, pays the kill money, shows the reward popup and leaves the level.
class TerroristStandIn : public rf::Component, public rf::HitReceiver {
public:
    static constexpr float kRewardSeconds = 1.0f;
    static constexpr float kRemoveSeconds = 2.0f;

    float health = 100.0f;
    bool isDead = false;

    void onCreate();

    void receiveHit(float damage, rf::Vec3 direction) override;
    void receiveAlert() override {}
    // What the real terrorist's hit zones call; scripts use it to kill one without a gun.
    void ApplyDamage(float _dmg, rf::Vec3 _dir, std::string _hittedOn);

    static void describe(rf::TypeBuilder<TerroristStandIn>& t);

private:
    void die();
    rf::Routine showReward(rf::ObjectRef popup);
};

}  // namespace game
