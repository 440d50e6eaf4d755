/*
 * Runs short scenario scripts against a live engine to check the commands that ask which sounds
 * have played. A temporary folder is filled with generated silent clips, the engine starts on it,
 * and one object named Radio is driven by the scripts through `call` or directly from C++. The
 * run's result code gives the verdict; the text of an unmet expectation is looked for in out_,
 * that of a malformed line in err_.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/scenario/ScenarioRunner.h"
#include "support/QuietEngine.h"
#include "support/TempDir.h"

namespace rf {
namespace {

// A silent mono WAV of `frames` samples.
std::string silentWav(uint32_t frames) {
    std::ostringstream out;
    // Writes the lowest byte first, as RIFF wants, whatever the byte order of the host.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.put(static_cast<char>(v));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    // The RIFF size leaves out its own 8 leading bytes: 36 of headers plus 2 per sample, so 2205
    // frames give 4446.
    put32(36 + frames * 2);
    out << "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    // Bytes per second: 22050 samples of 2 bytes. It has to agree with the rate above and the
    // block size below.
    put32(44100);
    put16(2);
    put16(16);
    out << "data";
    put32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) put16(0);
    return out.str();
}

// Puts two silent clips, "beep" (1 s) and "blip" (0.1 s), in `assets`; the engine's
// configuration on that folder.
EngineConfig configWithClips(const test::TempDir& assets) {
    assets.write("audio/beep.wav", silentWav(22050));
    assets.write("audio/blip.wav", silentWav(2205));
    return test::quietEngineConfig(assets.str());
}

class AudioCommandsTest : public ::testing::Test {
protected:
    AudioCommandsTest() {
        AudioSource& s = engine_.world().createObject("Radio").add<AudioSource>();
        s.clip = "beep";
    }

    int run(std::string_view script) { return runner_.runText(script, "test.scn"); }
    std::string report() const { return "out:\n" + out_.str() + "err:\n" + err_.str(); }
    AudioSource& radio() { return *engine_.world().findFirst<AudioSource>(); }

    // Members are built in this order: the folder must exist before the engine's configuration
    // writes clips into it, and the runner needs the engine and both streams. Destruction runs
    // backwards, so the folder outlasts the engine.
    test::TempDir assets_{"rf-audio-commands"};
    std::ostringstream out_;
    std::ostringstream err_;
    Engine engine_{configWithClips(assets_), registerAudioTypes};
    ScenarioRunner runner_{engine_, out_, err_};
};

TEST_F(AudioCommandsTest, SoundsAreLookedForSinceTheLastMark) {
    // A clip matches with or without its extension, and `mark` makes the earlier beep stop
    // counting.
    EXPECT_EQ(run(R"(call Radio:AudioSource play
expect-sound beep
expect-sound beep.wav
expect-no-sound blip
mark
expect-no-sound beep
call Radio:AudioSource playOneShot "blip" 0.5
frames 1
expect-sound blip
)"),
              ScenarioRunner::kPassed)
        << report();
}

TEST_F(AudioCommandsTest, EachRunStartsWithNoSoundsBehindIt) {
    // Played before the script starts, so it must not count; the second run checks the same for a
    // sound left by the first.
    radio().play();
    EXPECT_EQ(run("expect-no-sound beep\ncall Radio:AudioSource play\nexpect-sound beep\n"),
              ScenarioRunner::kPassed)
        << report();
    EXPECT_EQ(run("expect-no-sound beep\n"), ScenarioRunner::kPassed) << report();
}

TEST_F(AudioCommandsTest, FailuresSayWhatWasPlayed) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"expect-sound blip\n",
         "test.scn:1: expect-sound blip: no sound \"blip\" played since the script started "
         "(played: nothing)"},
        {"call Radio:AudioSource play\nmark\ncall Radio:AudioSource playOneShot \"beep\" 1\n"
         "expect-sound blip\n",
         "test.scn:4: expect-sound blip: no sound \"blip\" played since the last mark (played: "
         "beep)"},
        {"mark\ncall Radio:AudioSource play\nexpect-no-sound beep\n",
         "test.scn:3: expect-no-sound beep: sound \"beep\" played since the last mark (by "
         "Radio:AudioSource at 0 s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The stream gathers text over all runs; emptied here, it can't satisfy a case with an
        // earlier message.
        out_.str("");
        EXPECT_EQ(run(c.script), ScenarioRunner::kFailed) << report();
        EXPECT_NE(out_.str().find(c.message), std::string::npos) << report();
    }
}

TEST_F(AudioCommandsTest, TheClipArgumentIsRequired) {
    // A malformed line gives kError, while an unmet expectation gives kFailed.
    EXPECT_EQ(run("expect-sound\n"), ScenarioRunner::kError);
    EXPECT_NE(err_.str().find("expect-sound takes 1 argument, got 0 (expect-sound CLIP)"),
              std::string::npos)
        << report();
}

}  // namespace
}  // namespace rf
