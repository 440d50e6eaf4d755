#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace rf {

class AudioSource;
class AudioListener;
class MixerDevice;

// One sound that started playing, as the null backend keeps it (and the device backend too,
// so tests and scripts see the same thing either way).
struct SoundPlay {
    std::string clip;     // the clip's name, without extension
    std::string source;   // "Root/Gun:AudioSource"; empty for playClipAtPoint
    Vec3 position;        // where it plays in the world
    float volume = 1.0f;  // as heard: mute, distance falloff and the global volume applied
    float pitch = 1.0f;   // the source's pitch times the global pitch
    bool loop = false;
    double time = 0.0;  // scaled game time when it started
    uint64_t frame = 0;
    uint64_t sequence = 0;  // plays started before this one
};

// How loud and where a sound plays; a source's sounds take them from the source every frame.
struct VoiceSettings {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool mute = false;
    float spatialBlend = 0.0f;  // 0: flat everywhere, 1: fully placed in the world
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    Vec3 position;
};

// The sound of one world. Headless (the default) it plays nothing and records every play;
// windowed (setHeadless(false)) it opens SDL2_mixer and mixes clips on its channels.
//
// Sounds placed in the world fade with their distance from the listener: full up to
// minDistance, then minDistance / distance, and silent beyond maxDistance; spatialBlend mixes
// that with the flat volume. Without an enabled AudioListener nothing fades. Every sound's
// pitch is multiplied by the global pitch, which the game lowers in slow motion; on the device
// it resamples sounds as they play, headless it sets how fast their clips run out.
//
// Sounds advance, fade and end once a frame, before rendering (after the listener moved).
class AudioSystem : public WorldService {
public:
    static constexpr size_t kMaxRecentPlays = 4096;  // older plays are forgotten

    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // --- backend -------------------------------------------------------------------------
    // Windowed opens the device; one that does not open is logged, and sounds keep being
    // recorded without being heard. Clips loaded so far are loaded again for the new backend.
    void setHeadless(bool headless);
    bool headless() const { return headless_; }
    bool deviceOpen() const { return device_ != nullptr; }

    AudioClipCache& clips() { return clips_; }

    // --- playing -------------------------------------------------------------------------
    // A one-shot at a world position, fully placed and fading from the listener. A missing
    // clip plays nothing (its error is logged once by the cache).
    void playClipAtPoint(const std::string& clip, Vec3 position, float volume = 1.0f);

    // Global volume (0..1) and pause. While paused nothing advances; sounds started meanwhile
    // wait for the pause to end.
    void setVolume(float volume);
    float volume() const { return volume_; }
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Refused (false) when negative or not finite.
    bool setGlobalPitch(float pitch);
    float globalPitch() const { return globalPitch_; }

    // --- what was played -----------------------------------------------------------------
    const std::deque<SoundPlay>& recentPlays() const { return plays_; }
    uint64_t playCount() const { return playCount_; }  // every play ever recorded
    // The first kept play of `clip` (with or without extension) from sequence `since` on.
    const SoundPlay* findPlay(std::string_view clip, uint64_t since = 0) const;
    void clearPlays() { plays_.clear(); }
    size_t voiceCount() const;  // sounds playing (or paused) now

    // How loud a sound at `distance` is, before spatialBlend.
    static float falloff(float distance, float minDistance, float maxDistance);

    // --- for the audio components --------------------------------------------------------
    // Starts one of a source's sounds: `scale` multiplies its volume (one-shots); 0 when the
    // clip is null.
    uint64_t startVoice(const AudioSource& source, std::shared_ptr<const AudioClip> clip,
                        float scale, bool loop);
    void stopVoice(uint64_t voice);
    void stopVoicesOf(ComponentId source);
    void pauseVoicesOf(ComponentId source, bool paused);
    bool voicePlaying(uint64_t voice) const;  // started, not over, not paused by its source

    void addListener(const AudioListener& listener);
    void removeListener(const AudioListener& listener);
    const AudioListener* listener() const;

private:
    struct Voice {
        uint64_t id = 0;
        std::shared_ptr<const AudioClip> clip;
        ComponentId source;  // empty for playClipAtPoint
        VoiceSettings settings;
        float scale = 1.0f;
        bool loop = false;
        bool paused = false;  // by its source
        bool over = false;
        double played = 0.0;  // clip seconds played, without a device channel
        uint64_t startFrame = 0;
        int channel = -1;  // mixer channel; -1 runs on the clock only
    };

    uint64_t start(std::shared_ptr<const AudioClip> clip, ComponentId source, std::string path,
                   const VoiceSettings& settings, float scale, bool loop);
    void record(const Voice& v, std::string source);
    void update();
    bool refresh(Voice& v);
    void advance(Voice& v, float seconds);
    void applyToChannel(const Voice& v);
    float heardVolume(const Voice& v);
    float heardPitch(const Voice& v) const { return v.settings.pitch * globalPitch_; }
    float pan(const Voice& v) const;
    void end(Voice& v);
    Voice* find(uint64_t id);
    const Voice* find(uint64_t id) const;
    void openDevice();
    void closeDevice();

    World& world_;
    std::unique_ptr<MixerDevice> device_;
    AudioClipCache clips_;
    std::vector<Voice> voices_;
    std::deque<SoundPlay> plays_;
    std::vector<ComponentId> listeners_;  // enabled ones in order; the first one hears
    uint64_t playCount_ = 0;
    uint64_t nextVoice_ = 1;
    float volume_ = 1.0f;
    float globalPitch_ = 1.0f;
    bool paused_ = false;
    bool headless_ = true;
    bool warnedNoListener_ = false;
};

}  // namespace rf
