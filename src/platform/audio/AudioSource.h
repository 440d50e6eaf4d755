#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"

namespace rf {

// Plays clips from its object's position. play() runs its clip (restarting it when it already
// plays), one-shots layer further clips over it; stop() and pause() take the one-shots along.
// Disabling the source stops it; with playOnAwake it plays again each time it is enabled.
//
// Its fields are read every frame while it plays, so changing volume or pitch affects sounds
// already playing. A clip that is missing or broken plays nothing.
class AudioSource : public Component {
public:
    std::string clip;  // name of a file in <assets>/audio/, with or without .wav / .ogg
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;  // 0: heard the same everywhere, 1: fades with distance
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    static void describe(TypeBuilder<AudioSource>& t);

    void onEnable();
    void onDisable();

    void play();
    void stop();
    void pause();
    void unPause();
    // Whether its clip plays (one-shots aside); false while paused. Not const: operations
    // are plain member functions.
    bool isPlaying();
    // `clipName` once over whatever plays, at `volumeScale` times the source's volume.
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);

    VoiceSettings settings() const;

private:
    bool canPlay();

    uint64_t voice_ = 0;  // the sound of play()
    bool warnedInactive_ = false;
    bool warnedNoClip_ = false;
};

}  // namespace rf
