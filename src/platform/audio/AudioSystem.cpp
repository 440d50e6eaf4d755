/*
 * Keeps a list of voices and carries each from start to end, on a mixer channel when a device is
 * open and has one free, otherwise by counting clip time on the clock. start() creates a voice,
 * applies its first settings and records the play; update(), run before rendering, re-reads the
 * source, then ends, adjusts or advances the voice. Ending only marks a voice as over, and
 * update() erases the marked ones after its loop. Volume and pan come from the voice's settings
 * and the first listener the world still finds.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerDevice.h"

namespace rf {

AudioSystem::AudioSystem(World& world) : world_(world), clips_(world) {
    world.addService(FramePhase::BeforeRender, [this] { update(); });
}

AudioSystem::~AudioSystem() {
    closeDevice();
}

// --- backend -----------------------------------------------------------------------------------

void AudioSystem::setHeadless(bool headless) {
    // headless_ holds what was asked for, not whether a device opened: after a failed open, trying
    // again takes setHeadless(true) first.
    if (headless == headless_) return;
    headless_ = headless;
    if (headless) {
        closeDevice();
    } else {
        openDevice();
    }
}

void AudioSystem::openDevice() {
    std::string error;
    auto device = std::make_unique<MixerDevice>(&error);
    if (!device->ok()) {
        world_.log().error("audio: " + error + "; sounds are recorded but not heard");
        return;
    }
    // Voices started before this keep channel -1 and run out on the clock, unheard.
    device_ = std::move(device);
    clips_.setDecode(true);
}

void AudioSystem::closeDevice() {
    if (!device_) return;
    // Sounds still playing finish on the clock alone.
    for (Voice& v : voices_) {
        // Channels are stopped while the clips are still decoded, because the mixer reads their
        // samples through a plain pointer. A voice already on the clock passes -1, which the
        // device ignores.
        device_->stop(v.channel);
        v.channel = -1;
    }
    clips_.setDecode(false);
    device_.reset();
}

// --- playing -----------------------------------------------------------------------------------

void AudioSystem::playClipAtPoint(const std::string& clip, Vec3 position, float volume) {
    VoiceSettings s;
    s.volume = volume;
    s.spatialBlend = 1.0f;
    s.position = position;
    // The empty source id makes refresh() keep these settings for the voice's whole life.
    start(clips_.get(clip), ComponentId{}, std::string(), s, 1.0f, false);
}

uint64_t AudioSystem::startVoice(const AudioSource& source, std::shared_ptr<const AudioClip> clip,
                                 float scale, bool loop) {
    return start(std::move(clip), source.id(), world_.componentPath(source), source.settings(),
                 scale, loop);
}

uint64_t AudioSystem::start(std::shared_ptr<const AudioClip> clip, ComponentId source,
                            std::string path, const VoiceSettings& settings, float scale,
                            bool loop) {
    if (!clip) return 0;
    Voice v;
    // Ids count up and are not handed out again, so a stale id held by a source cannot hit a newer
    // voice.
    v.id = nextVoice_++;
    v.clip = std::move(clip);
    v.source = source;
    v.settings = settings;
    v.scale = scale;
    v.loop = loop;
    v.startFrame = world_.time().frameCount();
    if (device_) {
        // A channel starts at volume 0, so it needs its settings now rather than at the next
        // update(). With all channels busy this gives -1 and the voice runs on the clock.
        v.channel = device_->start(*v.clip, loop, paused_);
        if (v.channel >= 0) applyToChannel(v);
    }
    // Must come before the move below, which empties v.
    record(v, std::move(path));
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioSystem::record(const Voice& v, std::string source) {
    SoundPlay p;
    p.clip = v.clip->name();
    p.source = std::move(source);
    p.position = v.settings.position;
    p.volume = heardVolume(v);
    p.pitch = heardPitch(v);
    p.loop = v.loop;
    p.time = world_.time().time();
    p.frame = world_.time().frameCount();
    // The first play gets 0. clearPlays() leaves the counter alone, so sequences stay unique.
    p.sequence = playCount_++;
    plays_.push_back(std::move(p));
    if (plays_.size() > kMaxRecentPlays) plays_.pop_front();
}

void AudioSystem::stopVoice(uint64_t voice) {
    if (Voice* v = find(voice)) end(*v);
}

void AudioSystem::stopVoicesOf(ComponentId source) {
    for (Voice& v : voices_) {
        // end() leaves the list's size alone, so the loop's references stay valid.
        if (v.source == source) end(v);
    }
}

void AudioSystem::pauseVoicesOf(ComponentId source, bool paused) {
    for (Voice& v : voices_) {
        if (v.source != source || v.over) continue;
        v.paused = paused;
        // Either pause holds the channel: a source that unpauses during the global pause stays
        // silent until that is lifted too.
        if (device_) device_->setPaused(v.channel, paused_ || paused);
    }
}

bool AudioSystem::voicePlaying(uint64_t voice) const {
    const Voice* v = find(voice);
    if (!v || v->over || v->paused) return false;
    // On the clock, a voice not marked over is still playing. A channel of 0 or more implies an
    // open device, as closeDevice() sets them all to -1.
    return v->channel < 0 || !device_->finished(v->channel);
}

void AudioSystem::setVolume(float volume) {
    // A NaN or infinite volume keeps the old one. Channels take the new value at the next
    // update().
    if (std::isfinite(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::setPaused(bool paused) {
    paused_ = paused;
    if (!device_) return;
    for (const Voice& v : voices_) device_->setPaused(v.channel, paused_ || v.paused);
}

bool AudioSystem::setGlobalPitch(float pitch) {
    // 0 is accepted and freezes sounds where they are: the clock adds nothing and the device
    // renders silence without moving on.
    if (!std::isfinite(pitch) || pitch < 0.0f) return false;
    globalPitch_ = pitch;
    return true;
}

const SoundPlay* AudioSystem::findPlay(std::string_view clip, uint64_t since) const {
    const std::string_view name = AudioClipCache::stem(clip);
    for (const SoundPlay& p : plays_) {
        // Plays are kept oldest first, so the first match is the earliest; passing its sequence +
        // 1 as `since` finds the next one.
        if (p.sequence >= since && p.clip == name) return &p;
    }
    return nullptr;
}

size_t AudioSystem::voiceCount() const {
    return static_cast<size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.over; }));
}

// --- the frame ---------------------------------------------------------------------------------

void AudioSystem::update() {
    // Unscaled, because slow motion already reaches sounds through the global pitch; scaled time
    // would slow them twice.
    const float seconds = world_.time().unscaledDeltaTime();
    const uint64_t frame = world_.time().frameCount();
    for (Voice& v : voices_) {
        if (v.over) continue;
        // Comes first, so a voice whose source was disabled or destroyed ends before its old
        // settings are applied again.
        if (!refresh(v)) {
            end(v);
        } else if (v.channel >= 0) {
            if (device_->finished(v.channel)) {
                end(v);
            } else {
                applyToChannel(v);
            }
        } else if (!paused_ && !v.paused && v.startFrame != frame) {
            // A sound started this frame has not played any of it yet.
            advance(v, seconds);
        }
    }
    // Erased only after the loop, which holds references into the vector.
    std::erase_if(voices_, [](const Voice& v) { return v.over; });
}

// A source's sound follows the source; one whose source went away ends.
bool AudioSystem::refresh(Voice& v) {
    if (v.source.empty()) return true;
    const AudioSource* source = world_.get(Ref<AudioSource>{v.source});
    if (!source || !source->isActiveAndEnabled()) return false;
    v.settings = source->settings();
    return true;
}

void AudioSystem::advance(Voice& v, float seconds) {
    const double length = v.clip->length();
    // With a 1 s clip at 0.98 s, a 0.03 s frame at pitch 2 gives 1.04: a single play is over, a
    // loop goes on from 0.04. The length check below keeps fmod from dividing by zero.
    v.played += static_cast<double>(seconds) * static_cast<double>(heardPitch(v));
    if (!v.loop && v.played >= length) v.over = true;
    if (v.loop && length > 0.0) v.played = std::fmod(v.played, length);
}

void AudioSystem::applyToChannel(const Voice& v) {
    device_->setVolume(v.channel, heardVolume(v));
    device_->setPan(v.channel, pan(v));
    device_->setPitch(v.channel, heardPitch(v));
}

void AudioSystem::end(Voice& v) {
    if (device_) device_->stop(v.channel);
    // The device may give this channel to another voice next, so forgetting it keeps a second
    // end() from stopping that one.
    v.channel = -1;
    v.over = true;
}

float AudioSystem::falloff(float distance, float minDistance, float maxDistance) {
    // The floor keeps the range above zero. With 2 and 10 as limits, a distance of 4 gives 0.5 and
    // 8 gives 0.25, and at 10 the sound cuts from about 0.2 to 0.
    minDistance = std::max(minDistance, 1e-3f);
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    return minDistance / distance;
}

float AudioSystem::heardVolume(const Voice& v) {
    const VoiceSettings& s = v.settings;
    if (s.mute) return 0.0f;
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    float gain = 1.0f;
    if (blend > 0.0f) {
        if (const AudioListener* ear = listener()) {
            const float d = distance(ear->object().position(), s.position);
            // Half blended with a falloff of 0.25, the gain is 0.5 + 0.5 * 0.25 = 0.625.
            gain = 1.0f - blend + blend * falloff(d, s.minDistance, s.maxDistance);
        } else if (!warnedNoListener_) {
            warnedNoListener_ = true;
            world_.log().warning(
                "audio: no AudioListener is enabled; sounds placed in the "
                "world play without fading");
        }
    }
    // Clamped only at the end, so a source volume of 2 can make up for distance: at a gain of 0.25
    // it is heard at 0.5.
    return std::clamp(s.volume * v.scale * gain * volume_, 0.0f, 1.0f);
}

float AudioSystem::pan(const Voice& v) const {
    const float blend = std::clamp(v.settings.spatialBlend, 0.0f, 1.0f);
    const AudioListener* ear = blend > 0.0f ? listener() : nullptr;
    if (!ear) return 0.0f;
    const Object& o = ear->object();
    // The dot product of two unit vectors depends on direction alone: 1 straight to the right, 0
    // ahead or behind, -1 to the left.
    return dot(normalize(v.settings.position - o.position()), o.right()) * blend;
}

AudioSystem::Voice* AudioSystem::find(uint64_t id) {
    for (Voice& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

const AudioSystem::Voice* AudioSystem::find(uint64_t id) const {
    for (const Voice& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

// --- listeners ---------------------------------------------------------------------------------

void AudioSystem::addListener(const AudioListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener.id()) != listeners_.end()) return;
    listeners_.push_back(listener.id());
    // this-> is needed because the parameter hides the method. The new listener is already in the
    // list, so it is itself the ear when no earlier one is found.
    const AudioListener* ear = this->listener();
    if (ear && ear != &listener) {
        world_.log().warning("audio: more than one AudioListener is enabled (" +
                             world_.componentPath(*ear) + " and " + world_.componentPath(listener) +
                             "); sounds are heard from " + world_.componentPath(*ear));
    }
}

void AudioSystem::removeListener(const AudioListener& listener) {
    // If the ear goes, the next listener in enabling order takes over without further steps.
    std::erase(listeners_, listener.id());
}

const AudioListener* AudioSystem::listener() const {
    for (ComponentId id : listeners_) {
        if (const AudioListener* l = world_.get(Ref<AudioListener>{id})) return l;
    }
    return nullptr;
}

}  // namespace rf
