// The device backend: the pitch resampler, and a real mixer on SDL's silent "dummy" driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/MixerDevice.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "support/QuietLog.h"
#include "support/TestWorld.h"

namespace rf {
namespace {

// Checks the pitch resampler against a table of expected samples, then plays shipped clips through
// a world's AudioSystem on a mixer device. The device tests switch headless mode off first and
// skip themselves if no device opened, so the steps after that can rely on one. From there the
// test drives time itself: frames run by hand let the audio system catch up with what the mixer
// has played.
TEST(RenderPitchedTest, ReadsTheClipAtTheRateAndEndsOrWraps) {
    struct Case {
        const char* what;
        std::vector<int16_t> clip;
        int channels;
        float rate;
        bool loop;
        std::vector<int16_t> out;
        bool finished;
    };
    // Output frame n is the clip read at position n * rate, blended between neighbouring frames.
    // At half speed six outputs get as far as position 2.5, which gives 250 with clip still left,
    // so finished stays false. In the stereo case the positions 0, 0.5, 1 and 1.5 give the first
    // frame, a blend, the last frame and the last frame held; position 2 is past the end, so it is
    // silence and the voice is finished.
    const Case cases[] = {
        {"as recorded", {0, 100, 200, 300}, 1, 1.0f, false, {0, 100, 200, 300, 0, 0}, true},
        {"half speed", {0, 100, 200, 300}, 1, 0.5f, false, {0, 50, 100, 150, 200, 250}, false},
        {"looping", {0, 100, 200, 300}, 1, 1.0f, true, {0, 100, 200, 300, 0, 100}, false},
        {"double speed, looping", {0, 100, 200, 300}, 1, 2.0f, true, {0, 200, 0, 200}, false},
        {"looping interpolates into the start",
         {0, 100},
         1,
         0.5f,
         true,
         {0, 50, 100, 50, 0},
         false},
        {"stopped", {0, 100, 200}, 1, 0.0f, false, {0, 0, 0}, false},
        {"stereo, the last frame held",
         {0, -10, 100, -110},
         2,
         0.5f,
         false,
         {0, -10, 50, -60, 100, -110, 100, -110, 0, 0},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PitchedVoice v;
        v.samples = c.clip.data();
        // A frame is one sample per channel: the stereo clip's 4 samples are 2 frames.
        v.frames = c.clip.size() / static_cast<size_t>(c.channels);
        v.channels = c.channels;
        v.loop = c.loop;
        v.rate = c.rate;
        // No case expects 1234, so a sample the resampler leaves unwritten shows up as a mismatch,
        // including the zeros due after the end of a clip.
        std::vector<int16_t> out(c.out.size(), 1234);
        renderPitched(v, out.data(), out.size() / static_cast<size_t>(c.channels));
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(v.finished.load(), c.finished);
    }
}

// A world playing the shipped sounds on the device, when SDL's dummy driver opens.
class MixerDeviceTest : public test::WorldFixture {
protected:
    MixerDeviceTest() : WorldFixture(registerAudioTypes) {
        // Has to be in the environment before a test turns headless off and the device opens; the
        // 1 replaces a value that is already set.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        world->scenes().setAssetsDir(RIDGEFIRE_ASSETS_DIR);
    }

    AudioSystem& audio() { return world->service<AudioSystem>(); }
};

TEST_F(MixerDeviceTest, SoundsPlayOnTheDeviceAndEndThere) {
    audio().setHeadless(false);
    if (!audio().deviceOpen()) GTEST_SKIP() << "no dummy audio driver here";

    auto music = audio().clips().get("music_menu");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->chunk(), nullptr);
    EXPECT_NEAR(music->length(), 20.0f, 0.01f);

    AudioSource& s = world->createObject("Music").add<AudioSource>();
    s.clip = "music_menu";
    s.loop = true;
    s.play();
    audio().setGlobalPitch(0.5f);
    world->runFrame(1.0 / 60);
    EXPECT_TRUE(s.isPlaying());
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    s.unPause();
    EXPECT_TRUE(s.isPlaying());

    // The device decides when a clip has run out: wait for the mixer to play a short one.
    s.playOneShot("ui_click");
    // The looping music holds one voice and the one-shot takes a second, so it does not replace
    // what the source is already playing.
    EXPECT_EQ(audio().voiceCount(), 2u);
    // The delay gives the mixer real time to play and the frame lets the world notice the end.
    // After 300 turns, at least 3 seconds, the loop gives up, so a click that does not end fails
    // the check below instead of hanging the test.
    for (int i = 0; i < 300 && audio().voiceCount() > 1; ++i) {
        SDL_Delay(10);
        world->runFrame(1.0 / 60);
    }
    EXPECT_EQ(audio().voiceCount(), 1u);
    EXPECT_TRUE(s.isPlaying());
    // One entry for the music and one for the click: pausing and resuming did not count as another
    // play.
    EXPECT_EQ(audio().recentPlays().size(), 2u);

    // Back to headless: what still plays carries on the clock, clips lose their samples.
    audio().setHeadless(true);
    EXPECT_FALSE(audio().deviceOpen());
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio().clips().get("music_menu")->chunk(), nullptr);
}

TEST_F(MixerDeviceTest, ASecondWorldIsRefusedTheDevice) {
    audio().setHeadless(false);
    if (!audio().deviceOpen()) GTEST_SKIP() << "no dummy audio driver here";
    test::QuietLog otherLog;
    // Shares the registry but has its own log, so the message counted below can only come from the
    // second world. The first world still holds the device at this point.
    World other(registry, otherLog);
    AudioSystem& second = other.service<AudioSystem>();
    second.setHeadless(false);
    EXPECT_FALSE(second.deviceOpen());
    EXPECT_EQ(otherLog.countContaining("already open for another world"), 1u);
}

}  // namespace
}  // namespace rf
