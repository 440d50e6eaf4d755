/*
 * Puts the listener on the world's AudioSystem list while it is enabled and takes it off again
 * when disabled.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace rf {

void AudioListener::onEnable() {
    world().service<AudioSystem>().addListener(*this);
}

void AudioListener::onDisable() {
    if (AudioSystem* audio = world().findService<AudioSystem>()) audio->removeListener(*this);
}

}  // namespace rf
