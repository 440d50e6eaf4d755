/*
 * Turns a source's fields and calls into voices of the world's AudioSystem, which does the
 * playing. play() and playOneShot() pass canPlay(), fetch a clip from the system's cache and start
 * a voice, handing over this source so that settings() can be read at the start and again on later
 * frames. Only the voice of play() is remembered, in voice_; stopping and pausing go by the
 * component's id and so reach the one-shots too.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/World.h"

namespace rf {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("mute", &AudioSource::mute);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.op("play", &AudioSource::play);
    t.op("stop", &AudioSource::stop);
    t.op("pause", &AudioSource::pause);
    t.op("unPause", &AudioSource::unPause);
    t.op("isPlaying", &AudioSource::isPlaying);
    t.op("playOneShot", &AudioSource::playOneShot);
}

void AudioSource::onEnable() {
    // A source added from code gets its clip after it is enabled: nothing to play yet.
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    // findService: while the world goes down the audio system must not be made anew.
    if (AudioSystem* audio = world().findService<AudioSystem>()) audio->stopVoicesOf(id());
    voice_ = 0;
}

// Playable from the moment it is enabled on an active object, so a neighbour's onCreate may
// already start it.
bool AudioSource::canPlay() {
    if (enabled() && object().activeInHierarchy() && !destroying()) return true;
    // Warns once per component, so a script that calls play() every frame on a disabled source
    // does not flood the log.
    if (!warnedInactive_) {
        warnedInactive_ = true;
        log().warning("audio: " + world().componentPath(*this) +
                      " is disabled or inactive and plays nothing");
    }
    return false;
}

void AudioSource::play() {
    if (!canPlay()) return;
    AudioSystem& audio = world().service<AudioSystem>();
    // Ends only the former run of the clip; one-shots go on. A voice_ of 0 matches nothing, since
    // voice ids start at 1.
    audio.stopVoice(voice_);
    voice_ = 0;
    if (clip.empty()) {
        if (!warnedNoClip_) {
            warnedNoClip_ = true;
            log().warning("audio: " + world().componentPath(*this) + " has no clip to play");
        }
        return;
    }
    // A null clip gives 0 here, which isPlaying() reads as not playing.
    voice_ = audio.startVoice(*this, audio.clips().get(clip), 1.0f, loop);
}

void AudioSource::stop() {
    if (AudioSystem* audio = world().findService<AudioSystem>()) audio->stopVoicesOf(id());
    voice_ = 0;
}

void AudioSource::pause() {
    if (AudioSystem* audio = world().findService<AudioSystem>()) audio->pauseVoicesOf(id(), true);
}

void AudioSource::unPause() {
    if (AudioSystem* audio = world().findService<AudioSystem>()) audio->pauseVoicesOf(id(), false);
}

bool AudioSource::isPlaying() {
    const AudioSystem* audio = world().findService<AudioSystem>();
    // voice_ keeps its id after the clip ran out; the system then no longer finds that voice and
    // answers false.
    return voice_ != 0 && audio && audio->voicePlaying(voice_);
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (!canPlay()) return;
    AudioSystem& audio = world().service<AudioSystem>();
    audio.startVoice(*this, audio.clips().get(clipName), volumeScale, false);
}

VoiceSettings AudioSource::settings() const {
    VoiceSettings s;
    s.volume = volume;
    s.pitch = pitch;
    s.mute = mute;
    s.spatialBlend = spatialBlend;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    s.position = object().position();
    return s;
}

}  // namespace rf
