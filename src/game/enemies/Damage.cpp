#include "game/enemies/Damage.h"

#include "game/enemies/TerroristAI.h"
#include "game/progress/PersistedKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace game {

namespace {

constexpr const char* kHeadTag = "Head";

}  // namespace

// Terrorists stand below the level objects that switch them on and off, so the zone's
// terrorist is the nearest one above it rather than the top of the whole hierarchy.
void Damage::onFirstFrame() {
    keys::write(prefs(), keys::EnimiHealthDead, 0);
    if (TerroristAI* found = object().getInParent<TerroristAI>()) {
        _parent = world().refTo(*found);
        return;
    }
    log().error("Damage on \"" + object().path() +
                "\": no TerroristAI on this hit zone or above it; its hits and alerts reach "
                "nobody");
}

TerroristAI* Damage::terrorist() const {
    return world().get(_parent);
}

void Damage::setAlerted() {
    if (TerroristAI* t = terrorist()) t->setAlert();
}

void Damage::ApplyDamage(float dmg, rf::Vec3 dir) {
    TerroristAI* t = terrorist();
    if (!t) return;
    if (!object().compareTag(kHeadTag)) {
        t->ApplyDamage(dmg, dir, object().tag());
        return;
    }
    t->ApplyDamage(kHeadShotDamage, dir, object().tag());
    if (rf::AudioSource* sound = world().get(HeadShot)) sound->play();
}

void Damage::describe(rf::TypeBuilder<Damage>& t) {
    t.state("_parent", &Damage::_parent);
    t.field("HeadShot", &Damage::HeadShot);
    t.op("setAlerted", &Damage::setAlerted);
    t.op("ApplyDamage", &Damage::ApplyDamage);
}

}  // namespace game
