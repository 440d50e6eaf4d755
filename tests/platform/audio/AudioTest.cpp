// The audio service on its null backend: clips, sources, the listener, what gets recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace rf {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the bare characters, with no length and no terminating zero, as the four-letter tags of
// a RIFF file need.
void put(Bytes& b, std::string_view text) {
    b.insert(b.end(), text.begin(), text.end());
}

// WAV numbers are little-endian, so the low byte goes first whatever the host's order: 22050 is
// 0x5622 and becomes 22 56 00 00.
void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void putFormat(Bytes& b, uint16_t channels, uint32_t rate) {
    put(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, channels);
    put32(b, rate);
    // The bytes per second and, two lines on, the bytes per frame follow from two bytes per
    // sample: mono at 22050 gives 44100 and 2, stereo at 44100 gives 176400 and 4. The whole chunk
    // takes 24 bytes with its header.
    put32(b, rate * channels * 2);
    put16(b, static_cast<uint16_t>(channels * 2));
    put16(b, 16);
}

// A silent 16-bit WAV file; `keep` cuts its data short of what the header declares.
Bytes wav(float seconds, uint32_t rate = 22050, uint16_t channels = 1, float keep = 1.0f) {
    // Rounding matters because a length such as 0.1 s has no exact float; cutting the product off
    // could lose a frame of the 2205.
    const auto frames = static_cast<uint32_t>(std::lround(seconds * static_cast<float>(rate)));
    const uint32_t bytes = frames * channels * 2;
    Bytes b;
    put(b, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, so one mono second declares 44136.
    put32(b, 36 + bytes);
    put(b, "WAVE");
    putFormat(b, channels, rate);
    put(b, "data");
    put32(b, bytes);
    // Only the bytes really appended shrink with `keep`; both sizes in the headers stay as
    // declared. At 0.5 a mono second declares 44100 bytes and carries 22050.
    b.resize(b.size() + static_cast<size_t>(static_cast<float>(bytes) * keep), 0);
    return b;
}

// A file that cannot be opened gives an empty result instead of an error, so callers learn of it
// through what the header reader makes of no bytes.
Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// --- clip headers ------------------------------------------------------------------------------

TEST(AudioClipInfoTest, HeadersGiveTheLengthOrSayWhatIsWrong) {
    // The faulty files are well formed up to the one fault each is about, sizes included: 12 is
    // WAVE plus an empty data chunk, 28 is WAVE plus the format chunk. Otherwise the reader could
    // stop at another error first.
    Bytes dataOnly;
    put(dataOnly, "RIFF");
    put32(dataOnly, 12);
    put(dataOnly, "WAVEdata");
    put32(dataOnly, 0);
    Bytes noChannels;
    put(noChannels, "RIFF");
    put32(noChannels, 28);
    put(noChannels, "WAVE");
    putFormat(noChannels, 0, 22050);
    Bytes notVorbis;
    put(notVorbis, "OggS");
    notVorbis.resize(80, 0);

    struct Case {
        const char* what;
        Bytes bytes;
        float length;       // when it reads
        const char* error;  // when it does not
    };
    // In the row with data cut short the length comes from the bytes present, not from the header:
    // 22050 bytes are 11025 frames, half a second at 22050 Hz.
    const Case cases[] = {
        {"mono", wav(1.0f), 1.0f, nullptr},
        {"stereo at 44100", wav(0.5f, 44100, 2), 0.5f, nullptr},
        {"data cut short", wav(1.0f, 22050, 1, 0.5f), 0.5f, nullptr},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, 0.0f, "neither WAV nor Ogg"},
        {"another RIFF", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, 0.0f,
         "not WAVE"},
        {"data before format", dataOnly, 0.0f, "data before its format"},
        {"no channels", noChannels, 0.0f, "no channels"},
        {"ogg of something else", notVorbis, 0.0f, "not Vorbis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClipInfo info;
        std::string error;
        const bool ok = readAudioClipInfo(c.bytes, &info, &error);
        // This has to be an ASSERT: a row that should read but fails would otherwise go on to the
        // else branch and search for a null string.
        ASSERT_EQ(ok, c.error == nullptr) << error;
        if (ok) {
            EXPECT_NEAR(info.length(), c.length, 1e-4f);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(AudioClipInfoTest, TheShippedSoundsReadAndTheMusicLoopsLastTwentySeconds) {
    const char* effects[] = {
        "gunshot_pistol", "gunshot_rifle", "gunshot_sniper", "gunshot_shotgun", "reload",
        "empty_click",    "hit_flesh",     "hit_metal",      "headshot",        "scream_1",
        "scream_2",       "scream_3",      "player_hurt",    "explosion",       "footstep_1",
        "footstep_2",     "ui_click",      "level_complete", "game_over",       "pickup",
        "ui_confirm",     "cash_count",    "checkpoint",     "reward"};
    for (const char* name : effects) {
        SCOPED_TRACE(name);
        AudioClipInfo info;
        std::string error;
        // The directory macro is a string literal and joins with "/audio/" at compile time; the
        // name must be a std::string for the + to work.
        ASSERT_TRUE(readAudioClipInfo(
            readAll(RIDGEFIRE_ASSETS_DIR "/audio/" + std::string(name) + ".wav"), &info, &error))
            << error;
        EXPECT_EQ(info.sampleRate, 22050);
        EXPECT_EQ(info.channels, 1);
        EXPECT_GT(info.length(), 0.0f);
        EXPECT_LT(info.length(), 3.0f);
    }
    for (const char* name : {"music_menu", "music_level"}) {
        SCOPED_TRACE(name);
        AudioClipInfo info;
        std::string error;
        ASSERT_TRUE(readAudioClipInfo(
            readAll(RIDGEFIRE_ASSETS_DIR "/audio/" + std::string(name) + ".ogg"), &info, &error))
            << error;
        EXPECT_EQ(info.sampleRate, 22050);
        EXPECT_NEAR(info.length(), 20.0f, 0.01f);
    }
}

// --- a world with a few clips ------------------------------------------------------------------

class AudioTest : public test::WorldFixture {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    // The clips are written in the body because dir_ is a member of this class and does not exist
    // yet while the base builds the world. broken.wav has 7 bytes, fewer than the 12 of a RIFF
    // header with its form type.
    AudioTest() : WorldFixture(registerAudioTypes) {
        write("beep.wav", wav(1.0f));
        write("blip.wav", wav(0.1f));
        write("broken.wav", Bytes{'R', 'I', 'F', 'F', 1, 2, 3});
        world->scenes().setAssetsDir(dir_.str());
    }
    // The world goes before the folder of the clips it plays.
    ~AudioTest() override { world.reset(); }

    void write(const std::string& name, const Bytes& bytes) { dir_.write("audio/" + name, bytes); }

    AudioSystem& audio() { return world->service<AudioSystem>(); }
    // Call this only after something has played, since back() needs a record that is not empty.
    const SoundPlay& lastPlay() { return audio().recentPlays().back(); }

    // The clip is set after the component is added to an active object. A test that needs its
    // fields in place before the source is enabled has to build the object inactive, as the
    // playOnAwake test does.
    AudioSource& source(const std::string& name, const std::string& clip, Vec3 at = {}) {
        Object& o = world->createObject(name);
        o.setPosition(at);
        AudioSource& s = o.add<AudioSource>();
        s.clip = clip;
        return s;
    }
    AudioListener& listener(const std::string& name, Vec3 at) {
        Object& o = world->createObject(name);
        o.setPosition(at);
        return o.add<AudioListener>();
    }
    void runSeconds(double seconds) {
        // The time is rounded to whole frames of 1/60 s, 0.5 to 30 and 0.6 to 36. Truncating could
        // drop a frame when the division comes out just under a whole number.
        for (long i = std::lround(seconds / kFrame); i > 0; --i) world->runFrame(kFrame);
    }

    test::TempDir dir_{"rf-audio"};
};

TEST_F(AudioTest, ClipsAreLoadedOncePerNameAndShared) {
    auto first = audio().clips().get("beep");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(audio().clips().get("beep"), first);
    EXPECT_EQ(first->name(), "beep");
    EXPECT_NEAR(first->length(), 1.0f, 1e-4f);
    EXPECT_EQ(first->chunk(), nullptr);  // headless: nothing to decode for

    // The extension is accepted in the request but dropped from the clip's name, so records and
    // look-ups use "beep" either way.
    auto byFile = audio().clips().get("beep.wav");
    ASSERT_NE(byFile, nullptr);
    EXPECT_EQ(byFile->name(), "beep");

    // Two sources of one clip play the very same clip.
    AudioSource& a = source("A", "beep");
    AudioSource& b = source("B", "beep");
    a.play();
    b.play();
    EXPECT_EQ(audio().clips().get("beep"), first);
    EXPECT_EQ(audio().recentPlays().size(), 2u);
}

TEST_F(AudioTest, MissingAndBrokenClipsAreLoggedOnceAndPlayNothing) {
    struct Case {
        const char* clip;
        const char* named;  // in the error
    };
    // A bare name is tried as .wav and then .ogg, while a name with an extension is looked for
    // just as written. A name that leads out of the audio folder is refused before it becomes a
    // path.
    const Case cases[] = {{"nothere", "audio/nothere.wav or .ogg: no such file"},
                          {"broken", "audio/broken.wav: truncated"},
                          {"nothere.ogg", "audio/nothere.ogg: cannot open"},
                          {"../beep", "\"../beep\": not a usable clip name"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        AudioSource& s = source("Speaker", c.clip);
        // Two plays and a one-shot ask for the same bad clip, so a count of one shows that the
        // failure is remembered across both ways of playing.
        s.play();
        s.play();
        s.playOneShot(c.clip);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(log.countContaining(c.named), 1u);
    }
    EXPECT_TRUE(audio().recentPlays().empty());
    EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioTest, PlayRecordsClipSourceVolumePitchAndTime) {
    // Time passes first, so that the recorded time and frame are compared with values other than
    // zero.
    runSeconds(0.5);
    AudioSource& s = source("Gun", "beep.wav", {1, 2, 3});
    s.volume = 0.8f;
    s.pitch = 1.25f;
    s.play();
    ASSERT_EQ(audio().recentPlays().size(), 1u);
    const SoundPlay& p = lastPlay();
    EXPECT_EQ(p.clip, "beep");
    EXPECT_EQ(p.source, "Gun:AudioSource");
    EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(p.volume, 0.8f);
    EXPECT_FLOAT_EQ(p.pitch, 1.25f);
    EXPECT_FALSE(p.loop);
    EXPECT_DOUBLE_EQ(p.time, world->time().time());
    EXPECT_EQ(p.frame, world->time().frameCount());
    EXPECT_EQ(p.sequence, 0u);
    EXPECT_EQ(audio().findPlay("beep"), &p);
    // The second argument is the lowest sequence number to accept. Numbering starts at 0, so
    // searching from 1 skips the only play.
    EXPECT_EQ(audio().findPlay("beep", 1), nullptr);
}

TEST_F(AudioTest, PlayStopPauseAndIsPlayingFollowTheClip) {
    AudioSource& s = source("Radio", "beep");
    s.play();
    EXPECT_TRUE(s.isPlaying());
    runSeconds(0.5);
    EXPECT_TRUE(s.isPlaying());

    // Paused, it neither counts as playing nor runs out.
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    runSeconds(2.0);
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    // Half a second was played before the pause, so 0.6 s more passes the end of the one-second
    // clip. Had the 2 s of pause counted, it would have been over before unPause.
    runSeconds(0.6);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio().voiceCount(), 0u);

    // Playing again starts over.
    s.play();
    runSeconds(0.6);
    s.play();
    // 1.2 s have passed since the first play but only 0.6 s since the second, so the source still
    // sounds only if play went back to the beginning.
    runSeconds(0.6);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    // The voice count is checked after a frame here, whereas isPlaying turns false as soon as stop
    // is called.
    world->runFrame(kFrame);
    EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioTest, LoopsPlayOnUntilStoppedDisabledOrDestroyed) {
    AudioSource& s = source("Music", "blip");
    s.loop = true;
    s.play();
    EXPECT_TRUE(lastPlay().loop);
    // Three seconds are thirty passes of the 0.1 s clip.
    runSeconds(3.0);
    EXPECT_TRUE(s.isPlaying());
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio().voiceCount(), 0u);

    s.setEnabled(true);
    s.play();
    // From here on the source goes away with its object, so only the audio service is asked about
    // the result.
    world->destroy(s.object());
    world->runFrame(kFrame);
    EXPECT_EQ(audio().voiceCount(), 0u);
}

// Music that runs through every screen: a looping source kept across loads plays on through a
// scene switch as the one sound it started, one-shots over it included, while the sources of
// the scene that went stop with it.
TEST_F(AudioTest, AKeptSourcePlaysOnThroughASceneSwitch) {
    // Both scenes hold the same radio, which starts without being told to because playOnAwake is
    // on by default. The kept source turns it off and is started by hand, so that just one start
    // of it is counted.
    const std::string scene = R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "fields": {"clip": "blip", "loop": true}}]}]})";
    dir_.write("scenes/build.json", std::string(R"({"scenes": ["first", "second"]})"));
    dir_.write("scenes/first.json", scene);
    dir_.write("scenes/second.json", scene);
    ASSERT_TRUE(world->scenes().load("first"));
    world->runFrame(kFrame);
    AudioSource& music = source("Music", "blip");
    music.loop = true;
    music.playOnAwake = false;
    world->keepAcrossLoads(music.object());
    music.play();
    music.playOneShot("beep");
    // Sequence numbers start at 0, so the count of plays so far is also the number of the next
    // one. Below it serves as the starting point for finding the new radio's play past the older
    // ones.
    const uint64_t before = audio().playCount();

    ASSERT_TRUE(world->scenes().load("second"));
    // Half a second is less than the one-second beep, so the one-shot must still hold its voice
    // when the voices are counted.
    runSeconds(0.5);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NE(audio().findPlay("beep"), nullptr);
    // The old radio and its copy in the new scene: one voice each while they play, so with
    // the kept music and its one-shot four voices would mean the old radio still played.
    EXPECT_EQ(audio().voiceCount(), 3u);
    EXPECT_EQ(audio().playCount(), before + 1);  // the new scene's radio, nothing restarted
    EXPECT_EQ(audio().findPlay("blip", before)->source, "Radio:AudioSource");
}

TEST_F(AudioTest, MutedSourcesPlaySilently) {
    AudioSource& s = source("Muted", "beep");
    s.mute = true;
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(lastPlay().volume, 0.0f);
}

TEST_F(AudioTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    for (bool awake : {true, false}) {
        SCOPED_TRACE(awake);
        // The record belongs to the world and would carry the plays of the first round into the
        // second.
        audio().clearPlays();
        Object& o = world->createObject("Radio");
        // An inactive object does not enable its source, so clip and playOnAwake can be set before
        // the first chance to play.
        o.setActive(false);
        AudioSource& s = o.add<AudioSource>();
        s.clip = "beep";
        s.playOnAwake = awake;
        EXPECT_TRUE(audio().recentPlays().empty());
        o.setActive(true);
        EXPECT_EQ(s.isPlaying(), awake);
        s.setEnabled(false);
        s.setEnabled(true);
        // The two plays are the activation and the re-enabling; disabling stops the sound, and
        // enabling starts it from new.
        EXPECT_EQ(audio().recentPlays().size(), awake ? 2u : 0u);
    }
}

TEST_F(AudioTest, OneShotsLayerOverTheClipAndStopWithTheSource) {
    AudioSource& s = source("Gun", "beep");
    s.volume = 0.5f;
    s.playOneShot("blip", 0.5f);
    EXPECT_FALSE(s.isPlaying());  // one-shots are not the source's clip
    EXPECT_EQ(lastPlay().clip, "blip");
    // A one-shot's own volume multiplies the source's: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(lastPlay().volume, 0.25f);

    s.play();
    s.playOneShot("blip");
    // No frame has run yet, so the first blip still holds its voice: two blips and the beep. Half
    // a second later both 0.1 s blips are over and only the beep remains.
    EXPECT_EQ(audio().voiceCount(), 3u);
    runSeconds(0.5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio().voiceCount(), 1u);
    s.playOneShot("beep");
    s.stop();
    world->runFrame(kFrame);
    EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioTest, PlaysInTheWorldFadeWithDistanceFromTheListener) {
    listener("Camera", {10, 0, 0});
    struct Case {
        const char* what;
        float distance;
        float blend;  // < 0: playClipAtPoint
        float volume;
    };
    // The placed volume is minDistance / distance, at most 1, and 0 beyond maxDistance: 1/4 at
    // four metres, 2/4 with minDistance 2. The blend mixes it with the flat volume, so at 0.5 it
    // is 0.5 * 1 + 0.5 * 0.25 = 0.625.
    const Case cases[] = {
        {"point inside minDistance", 0.5f, -1, 1.0f},
        {"point at four metres", 4.0f, -1, 0.25f},
        {"point beyond maxDistance", 600.0f, -1, 0.0f},
        {"half-placed source at four metres", 4.0f, 0.5f, 0.625f},
        {"flat source far away", 600.0f, 0.0f, 1.0f},
        {"placed source with a wider minDistance", 4.0f, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Offsets are taken from the listener at x = 10, not from the origin, so measuring from
        // the wrong point would change the volumes.
        const Vec3 at{10.0f + c.distance, 0, 0};
        if (c.blend < 0) {
            audio().playClipAtPoint("blip", at);
            EXPECT_EQ(lastPlay().source, "");
        } else {
            AudioSource& s = source(c.what, "blip", at);
            s.spatialBlend = c.blend;
            if (c.blend == 1.0f) s.minDistance = 2.0f;
            s.play();
        }
        EXPECT_EQ(lastPlay().position, at);
        EXPECT_NEAR(lastPlay().volume, c.volume, 1e-5f);
    }

    audio().setVolume(0.5f);
    audio().playClipAtPoint("blip", {12, 0, 0}, 0.8f);
    // The three factors are the global volume, the play's own 0.8, and the fall-off over 2 m, 1/2;
    // together 0.2.
    EXPECT_NEAR(lastPlay().volume, 0.5f * 0.8f * 0.5f, 1e-5f);
}

TEST_F(AudioTest, TheFirstEnabledListenerHearsAndASecondOneIsWarnedAbout) {
    // Without a listener there is no distance to fade by, so the play keeps its full volume, and
    // two such plays give one warning.
    audio().playClipAtPoint("blip", {4, 0, 0});
    EXPECT_FLOAT_EQ(lastPlay().volume, 1.0f);
    audio().playClipAtPoint("blip", {8, 0, 0});
    EXPECT_EQ(log.countContaining("no AudioListener is enabled"), 1u);

    AudioListener& first = listener("Camera", {2, 0, 0});
    listener("Spare", {0, 0, 0});
    EXPECT_EQ(log.countContaining("more than one AudioListener is enabled (Camera:AudioListener "
                                  "and Spare:AudioListener)"),
              1u);
    audio().playClipAtPoint("blip", {4, 0, 0});
    // The clip is 2 m from the first listener and 4 m from the spare, so 0.5 names the first as
    // the one that hears. Once it is disabled the spare takes over and the same play gives 0.25.
    EXPECT_FLOAT_EQ(lastPlay().volume, 0.5f);

    first.setEnabled(false);
    audio().playClipAtPoint("blip", {4, 0, 0});
    EXPECT_FLOAT_EQ(lastPlay().volume, 0.25f);
}

TEST_F(AudioTest, TheGlobalPitchScalesEveryPitchAndHowLongClipsLast) {
    ASSERT_TRUE(audio().setGlobalPitch(0.5f));
    AudioSource& fast = source("Fast", "blip");
    fast.pitch = 2.0f;
    fast.play();
    EXPECT_FLOAT_EQ(lastPlay().pitch, 1.0f);
    audio().playClipAtPoint("blip", {});
    EXPECT_FLOAT_EQ(lastPlay().pitch, 0.5f);

    // A one-second clip at half speed lasts two seconds.
    AudioSource& slow = source("Slow", "beep");
    slow.play();
    runSeconds(1.5);
    EXPECT_TRUE(slow.isPlaying());
    // 1.5 s and 0.6 s add up to 2.1 s, just past the two seconds that the clip lasts at half
    // pitch.
    runSeconds(0.6);
    EXPECT_FALSE(slow.isPlaying());

    // A refused pitch returns false and leaves the earlier 0.5 in force. NaN needs its own check
    // because it compares false with every number.
    EXPECT_FALSE(audio().setGlobalPitch(-1.0f));
    EXPECT_FALSE(audio().setGlobalPitch(std::nanf("")));
    EXPECT_FLOAT_EQ(audio().globalPitch(), 0.5f);
}

TEST_F(AudioTest, TheGlobalPauseHoldsEverySound) {
    AudioSource& s = source("Radio", "blip");
    s.play();
    audio().setPaused(true);
    audio().playClipAtPoint("blip", {});
    runSeconds(1.0);
    // Unlike a source's own pause, the global one leaves isPlaying true. A play made during it is
    // accepted and held as well, which gives the second voice, and neither runs out in ten times
    // its length.
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio().voiceCount(), 2u);
    audio().setPaused(false);
    runSeconds(0.2);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioTest, OperationsAreCallableByName) {
    AudioSource& s = source("Radio", "beep");
    // Only isPlaying is asked for a result; the operations that return nothing are called without
    // a place to put one.
    Json result;
    ASSERT_TRUE(world->call(s, "play", {}));
    ASSERT_TRUE(world->call(s, "isPlaying", {}, &result));
    EXPECT_EQ(result, true);
    ASSERT_TRUE(world->call(s, "pause", {}));
    ASSERT_TRUE(world->call(s, "isPlaying", {}, &result));
    EXPECT_EQ(result, false);
    ASSERT_TRUE(world->call(s, "unPause", {}));
    ASSERT_TRUE(world->call(s, "stop", {}));
    EXPECT_FALSE(s.isPlaying());
    // The arguments are matched by position to clip and volume, and the source's volume is
    // untouched, so the 0.25 arrives unchanged in the record.
    const Json args[] = {"blip", 0.25};
    ASSERT_TRUE(world->call(s, "playOneShot", args));
    EXPECT_EQ(lastPlay().clip, "blip");
    EXPECT_FLOAT_EQ(lastPlay().volume, 0.25f);
}

TEST_F(AudioTest, ADisabledSourcePlaysNothingAndSaysSoOnce) {
    AudioSource& s = source("Off", "beep");
    s.setEnabled(false);
    s.play();
    s.playOneShot("blip");
    EXPECT_TRUE(audio().recentPlays().empty());
    // play and playOneShot are both refused, but they share one message per source.
    EXPECT_EQ(log.countContaining("Off:AudioSource is disabled or inactive"), 1u);
}

}  // namespace
}  // namespace rf
