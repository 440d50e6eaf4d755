/*
 * Runs the program with a screenshot request and checks the exit code, the messages and the
 * picture, which is decoded again from disk. Three tests go through game(), so the run happens
 * inside the test process; the last starts the built binary through a shell, because it needs an
 * environment of its own. The files the tests ask for go under the fixture's temporary folder
 * through file(), apart from one path chosen because it cannot be written.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "platform/image/ImageDecode.h"
#include "support/TempDir.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

using namespace app_test;

class ScreenshotCliTest : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    test::TempDir dir_{"rf-shot-cli"};
};

TEST_F(ScreenshotCliTest, TheFinalStateIsWrittenAs1280x720) {
    const std::string path = file("final.png");
    CliResult r = game({"--scene", "plain", "--frames", "3", "--screenshot", path});
    ASSERT_EQ(r.code, 0) << r.err;
    // Three frames reported as 0.05 s means each frame advances the game by 1/60 s.
    EXPECT_EQ(r.out, "ran 3 frames (0.05 s) in scene \"plain\"\n");
    ImageData picture;
    std::string error;
    ASSERT_TRUE(loadImageFile(path, &picture, &error)) << error;
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
}

// The pictures of a wide phone or a desktop screen: the UI is laid out for that size, so the
// screenshot (from the command line or a script) is taken at it.
TEST_F(ScreenshotCliTest, SizeSetsTheScreenThePicturesAreTakenAt) {
    const std::string script = file("shot.scn");
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before game() reads it.
    std::ofstream(script) << "load plain\nframes 2\nscreenshot " << file("scripted.png") << "\n";
    struct Case {
        std::vector<std::string> args;
        std::string picture;
    };
    // Between them the cases cover both spellings, "--size X" and "--size=X", and both sources of
    // a picture, the option and a script.
    const Case cases[] = {
        {{"--scene", "plain", "--frames", "2", "--size", "2400x1080", "--screenshot",
          file("final.png")},
         file("final.png")},
        {{"--size=1920x1080", "--script", script}, file("scripted.png")},
    };
    for (const Case& c : cases) {
        CliResult r = game(c.args);
        ASSERT_EQ(r.code, 0) << r.err;
        ImageData picture;
        std::string error;
        ASSERT_TRUE(loadImageFile(c.picture, &picture, &error)) << error;
        // The first argument tells the cases apart: "--scene" is the 2400 wide run,
        // "--size=1920x1080" the other.
        EXPECT_EQ(picture.width, c.args[0] == "--scene" ? 2400 : 1920);
        EXPECT_EQ(picture.height, 1080);
    }
    // "63x720" and "1280x8193" are well formed and refused for their numbers alone. "-5x100"
    // starts with a dash, yet has to be reported as a bad size and not as an unknown option.
    for (const char* bad :
         {"1920", "1920x", "x1080", "1920x1080x2", "-5x100", "63x720", "1280x8193", "wide"}) {
        SCOPED_TRACE(bad);
        CliResult r = game({"--scene", "plain", "--frames", "1", "--size", bad});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("--size takes WIDTHxHEIGHT"), std::string::npos) << r.err;
    }
}

TEST_F(ScreenshotCliTest, APictureThatCannotBeMadeExitsTwo) {
    CliResult unwritable =
        game({"--scene", "plain", "--frames", "1", "--screenshot", "/no/such/folder/final.png"});
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_NE(unwritable.err.find("--screenshot /no/such/folder/final.png"), std::string::npos)
        << unwritable.err;

    CliResult noValue = game({"--screenshot"});
    EXPECT_EQ(noValue.code, 2);
    EXPECT_NE(noValue.err.find("--screenshot needs a value"), std::string::npos);

    CliResult noScene = game({"--scene", "missing", "--screenshot", file("never.png")});
    EXPECT_EQ(noScene.code, 2);
    EXPECT_FALSE(fs::exists(file("never.png"))) << "nothing ran, so nothing to show";
}

// In a process of its own, where EGL finds no driver at all.
TEST_F(ScreenshotCliTest, WithoutOpenGlTheProgramSaysSoAndExitsTwo) {
    // The assignment in front of the command reaches the child process only, so the other tests
    // keep their EGL driver.
    const std::string command = "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json " +
                                std::string(RIDGEFIRE_BINARY) +
                                " --headless --prefs :memory: --assets " + kAssets +
                                " --scene plain --frames 1 --screenshot " + file("none.png") +
                                " >/dev/null 2>" + file("err.txt");
    // This is a wait status and not the exit code: on Linux an exit with 2 arrives as 512, hence
    // the two macros below.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ostringstream err;
    err << std::ifstream(file("err.txt")).rdbuf();
    EXPECT_NE(err.str().find("no OpenGL ES 3 context"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace rf
