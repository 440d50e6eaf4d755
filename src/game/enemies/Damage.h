#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/ShooterInterfaces.h"

namespace rf {
class AudioSource;
}

namespace game {

class TerroristAI;

// A hit zone of a terrorist, on one of its body's colliders (layer 13): the shooter framework
// hands it bullet hits, blasts and nearby impacts, and it passes them to its terrorist. Any
// damage to a zone tagged "Head" becomes lethal.
class Damage : public rf::Component, public rf::HitReceiver {
public:
    static constexpr float kHeadShotDamage = 120.0f;

    rf::Ref<TerroristAI> _parent;
    rf::Ref<rf::AudioSource> HeadShot;  // played after every hit on a head zone

    void onFirstFrame();

    void setAlerted();
    void ApplyDamage(float dmg, rf::Vec3 dir);

    void receiveHit(float damage, rf::Vec3 direction) override { ApplyDamage(damage, direction); }
    void receiveAlert() override { setAlerted(); }

    static void describe(rf::TypeBuilder<Damage>& t);

private:
    TerroristAI* terrorist() const;
};

}  // namespace game
