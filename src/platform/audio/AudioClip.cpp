/*
 * Turns a clip name into a shared AudioClip by finding the sound file, reading it whole into
 * memory, measuring it from its headers and, when decoding is on, handing the same bytes to
 * SDL_mixer. AudioClipCache::get() is the way in: it answers from the cache or calls load(), which
 * runs those steps and reports the first failure as text. The helpers pass such text up through an
 * error pointer, and only get() logs it. Changing the decode setting empties the cache, because
 * decoded and undecoded clips are not interchangeable.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace rf {
namespace {

// A sound effect or a music loop is a few megabytes at most; anything far larger is a mistake.
constexpr size_t kMaxClipBytes = 64u << 20;
// Order and length both matter: load() tries entry 0 before entry 1, and stem() cuts exactly four
// characters, so a longer extension would need a change there.
constexpr std::array<std::string_view, 2> kExtensions = {".wav", ".ogg"};

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Does no bounds check, so callers must first know that at + 4 bytes exist. Bytes 44 AC 00 00
// (hex) give 0xAC44, which is 44100. Each byte is widened before its shift so the top one cannot
// reach a sign bit.
uint32_t le32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t le16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

uint64_t le64(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint64_t>(le32(b, at)) | static_cast<uint64_t>(le32(b, at + 4)) << 32;
}

// The size test runs first, so memcmp never reads past the end and a short buffer simply does not
// match.
bool startsWith(std::span<const uint8_t> b, size_t at, std::string_view text) {
    return b.size() >= at + text.size() &&
           std::memcmp(b.data() + at, text.data(), text.size()) == 0;
}

// The result is false whatever the message, which lets a caller report and return in one
// statement; a null error drops the text.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// RIFF chunks from byte 12 on: "fmt " says how samples are laid out, "data" holds them.
bool readWavInfo(std::span<const uint8_t> b, AudioClipInfo* out, std::string* error) {
    if (b.size() < 12) return fail(error, "truncated RIFF header");
    if (!startsWith(b, 8, "WAVE")) return fail(error, "a RIFF file but not WAVE audio");
    uint32_t blockAlign = 0;
    bool haveFormat = false;
    // Each turn needs a whole 8-byte chunk header; fewer trailing bytes end the walk.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le32(b, at + 4);
        const size_t body = at + 8;
        if (startsWith(b, at, "fmt ")) {
            if (size < 16 || body + 16 > b.size()) return fail(error, "truncated WAV format");
            out->channels = le16(b, body + 2);
            // A stored rate of 2^31 or more turns negative in this cast and is then caught by the
            // check for <= 0.
            out->sampleRate = static_cast<int32_t>(le32(b, body + 4));
            blockAlign = le16(b, body + 12);
            if (out->channels <= 0 || out->sampleRate <= 0 || blockAlign == 0)
                return fail(error, "WAV format with no channels, rate or frame size");
            haveFormat = true;
        } else if (startsWith(b, at, "data")) {
            // Without the format, blockAlign is still 0 and the division below would be by zero.
            if (!haveFormat) return fail(error, "WAV data before its format");
            // A writer that streamed the file may leave the size unknown (all ones).
            const size_t available = b.size() - body;
            // Clamping also covers a file cut short. With 4-byte frames, 176400 available bytes
            // count as 44100 frames, and a partial last frame is dropped.
            const size_t bytes = size > available ? available : size;
            out->frames = bytes / blockAlign;
            return true;
        }
        // Chunks are padded to an even length, and the pad byte is not counted in size: a 5-byte
        // body starting at 20 puts the next header at 26, not 25.
        at = body + size + (size & 1u);
    }
    return fail(error, haveFormat ? "WAV file without data" : "WAV file without a format");
}

// An Ogg page: 27 header bytes, then the segment table, then the packet data. The first
// page's packet is the Vorbis identification header; the last page's granule position counts
// the samples of the whole stream.
bool readOggInfo(std::span<const uint8_t> b, AudioClipInfo* out, std::string* error) {
    if (b.size() < 27) return fail(error, "truncated Ogg page");
    // The segment table has one byte per segment, so a page with 1 segment has its packet at byte
    // 28.
    const size_t segments = b[26];
    const size_t packet = 27 + segments;
    if (!startsWith(b, packet, "\x01vorbis") || b.size() < packet + 16)
        return fail(error, "an Ogg stream but not Vorbis audio");
    out->channels = b[packet + 11];
    out->sampleRate = static_cast<int32_t>(le32(b, packet + 12));
    if (out->channels <= 0 || out->sampleRate <= 0)
        return fail(error, "Vorbis header with no channels or rate");
    // Searches backwards so the first page accepted is the last one in the stream. Starting 27
    // bytes from the end keeps every header read below in bounds, and stopping before 0 leaves out
    // the identification page.
    for (size_t at = b.size() - 27; at > 0; --at) {
        // Version 0 after the capture pattern: a page, not those bytes inside audio data.
        if (!startsWith(b, at, "OggS") || b[at + 4] != 0) continue;
        const uint64_t granule = le64(b, at + 6);
        if (granule == ~uint64_t{0}) continue;  // a page where no packet ends
        out->frames = granule;
        return true;
    }
    return fail(error, "Ogg stream without an end");
}

bool readFile(const std::string& path, std::vector<uint8_t>* out, std::string* error) {
    // Opened at the end so that tellg() gives the size; the seek back to 0 must come before the
    // read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return fail(error, "cannot open it");
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxClipBytes)
        return fail(error, "larger than " + std::to_string(kMaxClipBytes >> 20) + " MB");
    out->resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(out->data()), size)) return fail(error, "read failed");
    return true;
}

bool hasKnownExtension(std::string_view name) {
    for (std::string_view ext : kExtensions) {
        // The strict comparison means a name that is nothing but ".wav" does not count as having
        // an extension. Matching is case-sensitive.
        if (name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext) return true;
    }
    return false;
}

bool fileExists(const std::string& path) {
    return std::ifstream(path, std::ios::binary).good();
}

}  // namespace

// The result is reset first, but a failure partway can leave some fields filled, so use it only
// when this returns true.
bool readAudioClipInfo(std::span<const uint8_t> bytes, AudioClipInfo* out, std::string* error) {
    *out = AudioClipInfo{};
    if (startsWith(bytes, 0, "RIFF")) return readWavInfo(bytes, out, error);
    if (startsWith(bytes, 0, "OggS")) return readOggInfo(bytes, out, error);
    return fail(error, "neither WAV nor Ogg Vorbis audio");
}

void AudioClip::ChunkFree::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

AudioClip::AudioClip(std::string name, std::string path, AudioClipInfo info, ChunkPtr chunk)
    : name_(std::move(name)), path_(std::move(path)), info_(info), chunk_(std::move(chunk)) {}

std::string_view AudioClipCache::stem(std::string_view name) {
    return hasKnownExtension(name) ? name.substr(0, name.size() - 4) : name;
}

// Clips cached under the old setting would have a chunk when they should not, or lack one, so they
// are dropped. Clips still held elsewhere live on through their shared pointers, unchanged.
void AudioClipCache::setDecode(bool decode) {
    if (decode == decode_) return;
    decode_ = decode;
    clear();
}

// The key is the name exactly as asked for, so "step" and "step.wav" are separate entries.
// Failures are stored as null too, which keeps later calls from touching the disk or logging again
// until clear().
std::shared_ptr<const AudioClip> AudioClipCache::get(std::string_view name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second;
    std::string error;
    std::shared_ptr<const AudioClip> clip = load(name, &error);
    if (!clip) world_.log().error("audio clip " + inQuotes(name) + ": " + error);
    entries_.emplace(std::string(name), clip);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClipCache::load(std::string_view name,
                                                      std::string* error) const {
    // Checked before the name becomes part of a path.
    if (name.empty() || !SceneBuilder::safeName(name)) {
        fail(error, "not a usable clip name");
        return nullptr;
    }
    const std::string base = world_.scenes().assetsDir() + "/audio/" + std::string(name);
    std::string path = base;
    if (!hasKnownExtension(name)) {
        path = base + std::string(kExtensions[0]);
        if (!fileExists(path)) path = base + std::string(kExtensions[1]);
        if (!fileExists(path)) {
            fail(error, base + ".wav or .ogg: no such file");
            return nullptr;
        }
    }
    std::vector<uint8_t> bytes;
    AudioClipInfo info;
    std::string why;
    // The header is parsed only if the read succeeded, and whichever step fails leaves its reason
    // in why.
    if (!readFile(path, &bytes, &why) || !readAudioClipInfo(bytes, &info, &why)) {
        fail(error, path + ": " + why);
        return nullptr;
    }
    AudioClip::ChunkPtr chunk;
    if (decode_) {
        // SDL_RWFromConstMem does not copy, so bytes must stay alive until the load returns. The
        // final 1 has the mixer close the stream, even on failure. The size fits an int because
        // readFile() caps it at 64 MB.
        chunk.reset(
            Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
        if (!chunk) {
            fail(error, path + ": does not decode: " + Mix_GetError());
            return nullptr;
        }
    }
    return std::make_shared<const AudioClip>(std::string(stem(name)), std::move(path), info,
                                             std::move(chunk));
}

}  // namespace rf
