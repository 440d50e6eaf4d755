#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace rf {

class World;

// What the header of a sound file says about the sound in it.
struct AudioClipInfo {
    int32_t sampleRate = 0;
    int32_t channels = 0;
    uint64_t frames = 0;  // samples per channel
    float length() const {
        return sampleRate > 0 ? static_cast<float>(static_cast<double>(frames) / sampleRate) : 0;
    }
};

// Reads a WAV (RIFF) or Ogg Vorbis header; false with `error` set when the bytes are neither
// or the header is damaged. Only the header is checked: a file whose audio data is broken
// further on passes here and fails to decode.
bool readAudioClipInfo(std::span<const uint8_t> bytes, AudioClipInfo* out, std::string* error);

// One decoded sound, shared by everything that plays it. Without an audio device (headless
// runs) nothing is decoded: the mixer cannot decode before a device is open, so a clip then
// knows only what its header says, its length included, and plays on the null backend.
class AudioClip {
public:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;

    AudioClip(std::string name, std::string path, AudioClipInfo info, ChunkPtr chunk);

    const std::string& name() const { return name_; }  // without its extension
    const std::string& path() const { return path_; }
    const AudioClipInfo& info() const { return info_; }
    float length() const { return info_.length(); }  // seconds
    // The samples in the open device's format; null when no device was open at load.
    Mix_Chunk* chunk() const { return chunk_.get(); }

private:
    std::string name_;
    std::string path_;
    AudioClipInfo info_;
    ChunkPtr chunk_;
};

// Clips of one world by name: `<assets>/audio/<name>.wav`, else `<name>.ogg`; a name that
// ends in .wav or .ogg names its file. Each is read once and shared; a missing or broken file
// is logged (naming it) the first time it is asked for and stays null afterwards.
class AudioClipCache {
public:
    explicit AudioClipCache(World& world) : world_(world) {}

    std::shared_ptr<const AudioClip> get(std::string_view name);
    // Whether clips are decoded for the device (the audio system sets this as the device
    // opens or closes, and forgets what it loaded before).
    void setDecode(bool decode);
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

    // The clip name a sound is known by: the file name without its extension.
    static std::string_view stem(std::string_view name);

private:
    std::shared_ptr<const AudioClip> load(std::string_view name, std::string* error) const;

    World& world_;
    bool decode_ = false;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> entries_;  // null: failed
};

}  // namespace rf
