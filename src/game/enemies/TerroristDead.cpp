/*
 * Takes the object's audio source, plays one randomly chosen cry and schedules the object's
 * removal, all on the first frame. The source has to be stored before the cry, which looks it up
 * through that handle. A cry that cannot play is logged and does not stop the removal.
 */
#include "game/enemies/TerroristDead.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace game {

void TerroristDead::onFirstFrame() {
    if (rf::AudioSource* own = object().get<rf::AudioSource>()) Audios = world().refTo(*own);
    cry();
    world().destroy(object(), deadTime);
}

void TerroristDead::cry() {
    rf::AudioSource* source = world().get(Audios);
    if (!source || DeadSounds.empty()) {
        log().error("TerroristDead on \"" + object().path() +
                    "\": " + (source ? "DeadSounds is empty" : "no AudioSource on its object") +
                    "; the body makes no sound");
        return;
    }
    // At least 1 here, because an empty list has already returned above.
    const int count = static_cast<int>(DeadSounds.size());
    source->playOneShot(DeadSounds[static_cast<size_t>(random().range(0, count))]);
}

void TerroristDead::describe(rf::TypeBuilder<TerroristDead>& t) {
    t.state("Audios", &TerroristDead::Audios);
    t.field("deadTime", &TerroristDead::deadTime);
    t.field("DeadSounds", &TerroristDead::DeadSounds);
}

}  // namespace game
