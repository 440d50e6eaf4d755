/*
 * Makes the audio components known to a type registry under the names given here.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace rf {

void registerAudioTypes(TypeRegistry& registry) {
    registry.addComponent<AudioSource>("AudioSource");
    registry.addComponent<AudioListener>("AudioListener");
}

}  // namespace rf
