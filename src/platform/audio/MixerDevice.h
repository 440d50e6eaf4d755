#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rf {

class AudioClip;

// A sound the mixer plays through the pitch effect. The mixer itself loops the clip at its
// own rate only to keep the channel alive; the effect replaces what it mixed with the clip
// read at `rate`, so pitch can change while a sound plays (slow motion lowers it).
struct PitchedVoice {
    const int16_t* samples = nullptr;  // interleaved, `channels` per frame
    size_t frames = 0;
    int channels = 2;
    bool loop = false;
    double cursor = 0.0;  // in frames; touched by the audio thread only
    std::atomic<float> rate{1.0f};
    std::atomic<bool> finished{false};  // a clip that does not loop ran out
};

// Fills `out` (frames * voice.channels samples) from the voice at its rate, interpolating
// between neighbouring frames; silence once a clip that does not loop has run out, or while
// the rate is not above 0.
void renderPitched(PitchedVoice& voice, int16_t* out, size_t frames);

// The SDL2_mixer device: 44100 Hz stereo, 16-bit, kChannels mixer channels, each playing one
// sound through the pitch effect. One per process: a second world asking for it is refused.
class MixerDevice {
public:
    static constexpr int kChannels = 32;

    // Opens the device; check ok() (and `error`) afterwards.
    explicit MixerDevice(std::string* error);
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    bool ok() const { return open_; }
    int outputChannels() const { return outputChannels_; }

    // The channel now playing the clip (decoded for this device), or -1 when every channel is
    // busy or the clip has no samples for it.
    int start(const AudioClip& clip, bool loop, bool paused);
    void stop(int channel);
    void setPaused(int channel, bool paused);
    void setVolume(int channel, float volume);  // 0..1
    void setPan(int channel, float pan);        // -1 left .. 1 right
    void setPitch(int channel, float pitch);
    bool finished(int channel) const;

private:
    struct Channel {
        std::unique_ptr<PitchedVoice> voice;  // null: free
        int left = 255;
        int right = 255;
    };

    bool open_ = false;
    int outputChannels_ = 2;
    std::vector<Channel> channels_;
};

}  // namespace rf
