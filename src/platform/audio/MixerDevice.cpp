/*
 * Plays clips through SDL2_mixer, with an effect on each channel in use that writes the samples
 * itself so that pitch can vary. start() ties a free channel to a new PitchedVoice, the mixer then
 * has pitchEffect() and renderPitched() fill buffer after buffer on its audio thread, and stop()
 * frees the channel. Both threads share the voice: rate goes to the audio thread and finished
 * comes back, as atomics, while the sample pointer, sizes and loop flag are set before the effect
 * is registered.
 */
#include "platform/audio/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace rf {
namespace {

constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024;

// The mixer's channels are process-wide: two worlds sharing them would stop each other's
// sounds.
bool gDeviceInUse = false;

void pitchEffect(int /*channel*/, void* stream, int length, void* voice) {
    auto& v = *static_cast<PitchedVoice*>(voice);
    // The length is in bytes: a stereo frame of 16-bit samples takes 4, so 4096 bytes are 1024
    // frames.
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(v.channels);
    renderPitched(v, static_cast<int16_t*>(stream), static_cast<size_t>(length) / frameBytes);
}

bool validChannel(int channel, size_t count) {
    return channel >= 0 && static_cast<size_t>(channel) < count;
}

}  // namespace

void renderPitched(PitchedVoice& v, int16_t* out, size_t frames) {
    const size_t width = static_cast<size_t>(v.channels);
    // Read once per call, so a pitch change is heard from the next buffer on.
    const double rate = v.rate.load(std::memory_order_relaxed);
    const double end = static_cast<double>(v.frames);
    for (size_t f = 0; f < frames; ++f) {
        // Wrapping keeps the fraction: in a clip of 1000 frames, a cursor of 1000.5 becomes 0.5,
        // so the loop has no jump in timing.
        if (v.cursor >= end && v.loop && v.frames > 0) v.cursor = std::fmod(v.cursor, end);
        // Written as a negation so that a NaN rate also ends in silence. Only running out sets
        // finished; a sound frozen at rate 0 can go on later.
        if (v.cursor >= end || !(rate > 0.0)) {
            if (v.cursor >= end) v.finished.store(true, std::memory_order_relaxed);
            // The rest has to be overwritten, since the buffer still holds the clip as the mixer
            // looped it.
            std::fill(out + f * width, out + frames * width, int16_t{0});
            return;
        }
        const size_t at = static_cast<size_t>(v.cursor);
        size_t next = at + 1;
        // The last frame blends into the first one in a loop, and into itself otherwise, so
        // nothing is read past the end.
        if (next >= v.frames) next = v.loop ? 0 : at;
        const float t = static_cast<float>(v.cursor - static_cast<double>(at));
        for (size_t c = 0; c < width; ++c) {
            const float a = v.samples[at * width + c];
            const float b = v.samples[next * width + c];
            // At cursor 2.25 between samples 100 and 200, the result is 100 + 100 * 0.25 = 125.
            out[f * width + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
        v.cursor += rate;
    }
}

MixerDevice::MixerDevice(std::string* error) {
    // Each failure undoes what was opened before it and leaves open_ false, so the destructor then
    // has nothing to close.
    if (gDeviceInUse) {
        *error = "the audio device is already open for another world";
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("no audio: ") + SDL_GetError();
        return;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        *error = std::string("the audio device does not open: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    int frequency = 0;
    uint16_t format = 0;
    Mix_QuerySpec(&frequency, &format, &outputChannels_);
    if (format != AUDIO_S16SYS) {
        // The pitch effect reads 16-bit samples; the mixer was asked for exactly that.
        *error = "the audio device does not take 16-bit samples";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    channels_.resize(kChannels);
    open_ = true;
    gDeviceInUse = true;
}

MixerDevice::~MixerDevice() {
    if (!open_) return;
    // Stopped before the mixer closes, so no effect is left pointing at a voice that goes with
    // channels_.
    for (int i = 0; i < kChannels; ++i) stop(i);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gDeviceInUse = false;
}

int MixerDevice::start(const AudioClip& clip, bool loop, bool paused) {
    Mix_Chunk* chunk = clip.chunk();
    if (!open_ || !chunk || chunk->alen == 0) return -1;
    // A finished voice still holds its channel until stop() is called on it.
    auto free = std::find_if(channels_.begin(), channels_.end(),
                             [](const Channel& c) { return c.voice == nullptr; });
    if (free == channels_.end()) return -1;
    const int channel = static_cast<int>(free - channels_.begin());

    auto voice = std::make_unique<PitchedVoice>();
    voice->channels = outputChannels_;
    voice->samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    voice->frames = chunk->alen / (sizeof(int16_t) * static_cast<size_t>(outputChannels_));
    voice->loop = loop;
    // Silent until the caller sets the volume, and the effect in place before the first mix.
    Mix_Volume(channel, 0);
    if (Mix_RegisterEffect(channel, pitchEffect, nullptr, voice.get()) == 0) return -1;
    // -1 loops without end: the channel must outlast the clip's own length when the effect plays
    // it slower.
    if (Mix_PlayChannel(channel, chunk, -1) < 0) {
        // The effect points at the voice, which is freed on return.
        Mix_UnregisterAllEffects(channel);
        return -1;
    }
    if (paused) Mix_Pause(channel);
    *free = Channel{std::move(voice), 255, 255};
    return channel;
}

void MixerDevice::stop(int channel) {
    if (!validChannel(channel, channels_.size()) || !channels_[channel].voice) return;
    // Halting takes the effects off under the mixer's lock, so the audio thread is done with
    // the voice before it goes.
    Mix_HaltChannel(channel);
    Mix_UnregisterAllEffects(channel);
    channels_[channel] = Channel{};
}

void MixerDevice::setPaused(int channel, bool paused) {
    if (!validChannel(channel, channels_.size()) || !channels_[channel].voice) return;
    if (paused) {
        Mix_Pause(channel);
    } else {
        Mix_Resume(channel);
    }
}

void MixerDevice::setVolume(int channel, float volume) {
    if (!validChannel(channel, channels_.size())) return;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) *
                                                     static_cast<float>(MIX_MAX_VOLUME))));
}

void MixerDevice::setPan(int channel, float pan) {
    if (!validChannel(channel, channels_.size()) || outputChannels_ != 2) return;
    pan = std::clamp(pan, -1.0f, 1.0f);
    // The near side stays full and the far side drops: pan 0.5 gives left 128 and right 255, and
    // the centre gives 255 on both.
    const int left = static_cast<int>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    const int right = static_cast<int>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Channel& c = channels_[channel];
    // Panning takes the mixer's lock: only when it changes.
    if (left == c.left && right == c.right) return;
    c.left = left;
    c.right = right;
    Mix_SetPanning(channel, static_cast<uint8_t>(left), static_cast<uint8_t>(right));
}

void MixerDevice::setPitch(int channel, float pitch) {
    if (!validChannel(channel, channels_.size()) || !channels_[channel].voice) return;
    channels_[channel].voice->rate.store(pitch, std::memory_order_relaxed);
}

bool MixerDevice::finished(int channel) const {
    // A free or invalid channel counts as finished, so a caller lets go of it.
    if (!validChannel(channel, channels_.size()) || !channels_[channel].voice) return true;
    return channels_[channel].voice->finished.load(std::memory_order_relaxed);
}

}  // namespace rf
