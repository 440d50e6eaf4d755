/*
 * Checks the `screenshot` command from script to pixels: a scene is loaded, a few frames run, the
 * picture is written as a file, then read back and sampled at chosen points. The two scenes use
 * pure red on pure blue, so comparing colour channels is enough to tell an object from the
 * background. Tests that read pixels are skipped where no rendering context can be made; the one
 * on errors looks only at result codes and messages.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/image/ImageDecode.h"
#include "platform/render/Renderer.h"
#include "platform/scenario/ScenarioRunner.h"
#include "support/QuietEngine.h"
#include "support/TempDir.h"

namespace rf {
namespace {

// An assets folder with one scene: a red box in front of a camera that clears to blue.
class RenderCommandsTest : public ::testing::Test {
protected:
    RenderCommandsTest() {
        // The scenes the scripts may `load` by name; each has its own file below.
        dir_.write("scenes/build.json", R"({"scenes": ["box", "edge"]})");
        // A red block held to the right edge of the screen, over a blue clear colour.
        dir_.write("scenes/edge.json", R"({"objects": [
            {"name": "Camera", "components": [{"type": "Camera", "fields": {"useSky": false,
                                                          "clearColor": [0, 0, 1, 1]}}]},
            {"name": "Canvas", "components": [{"type": "Canvas", "fields": {
                "referenceResolution": [1280, 720], "scaleMode": "ScaleWithScreenSize",
                "matchWidthOrHeight": 0.5}}],
             "children": [{"name": "Edge", "components": [{"type": "Image", "fields": {
                 "color": [1, 0, 0, 1], "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
                 "pivot": [1, 0.5], "anchoredPosition": [0, 0],
                 "sizeDelta": [60, 60]}}]}]}]})");
        // The box has no position of its own, and the camera stands back at z = -3, so the box
        // covers the middle of the picture and leaves the corners blue.
        dir_.write("scenes/box.json", R"({"objects": [
            {"name": "Camera", "position": [0, 0, -3],
             "components": [{"type": "Camera", "fields": {"useSky": false,
                                                          "clearColor": [0, 0, 1, 1]}}]},
            {"name": "Box", "components": [{"type": "MeshRenderer",
                                            "fields": {"color": [1, 0, 0, 1]}}]}]})");
    }

    int run(const std::string& script) { return runner_.runText(script, "shot.scn"); }
    std::string file(const std::string& name) const { return dir_.file(name); }

    // The folder comes first because the engine's configuration points at it; the scenes
    // themselves are written later, in the constructor's body, before a script loads them.
    test::TempDir dir_{"rf-render-commands"};
    std::ostringstream out_, err_;
    Engine engine_{test::quietEngineConfig(dir_.str()), registerPlatformTypes};
    ScenarioRunner runner_{engine_, out_, err_};
};

TEST_F(RenderCommandsTest, ScreenshotWritesTheCurrentFrame) {
    // A machine without a usable graphics context skips the test and reports the renderer's
    // reason.
    if (!engine_.world().service<Renderer>().ensureContext())
        GTEST_SKIP() << engine_.world().service<Renderer>().lastError();
    const std::string path = file("frame.png");
    ASSERT_EQ(run("load box\nframes 2\nscreenshot " + path + "\n"), ScenarioRunner::kPassed)
        << err_.str();
    ImageData picture;
    std::string error;
    ASSERT_TRUE(loadImageFile(path, &picture, &error)) << error;
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
    // Byte offset of pixel (640, 360) at four bytes each: (460800 + 640) * 4 = 1845760. Offset +0
    // is red and +2 is blue.
    const size_t middle = (360u * 1280u + 640u) * 4u;
    EXPECT_GT(picture.rgba[middle], picture.rgba[middle + 2]) << "the red box";
    // Bytes 4 to 7 are the second pixel of the first row, so 6 is its blue and 4 its red.
    EXPECT_GT(picture.rgba[6], picture.rgba[4]) << "the blue clear colour in the corner";
}

// A wide phone's picture: the UI is laid out for that screen, so what is held to its right edge
// is drawn there, and the game's own screen comes back afterwards.
TEST_F(RenderCommandsTest, AScreenshotOfAnotherSizeLaysTheInterfaceOutForIt) {
    if (!engine_.world().service<Renderer>().ensureContext())
        GTEST_SKIP() << engine_.world().service<Renderer>().lastError();
    const std::string wide = file("wide.png");
    const std::string normal = file("normal.png");
    // The wide picture is taken first and the normal one straight after, with no frame between, so
    // a layout left at the wide size would show up in the second.
    ASSERT_EQ(
        run("load edge\nframes 2\nscreenshot " + wide + " 2400x1080\nscreenshot " + normal + "\n"),
        ScenarioRunner::kPassed)
        << err_.str();
    struct Case {
        const std::string* path;
        int width;
        int height;
    };
    for (const Case& c : {Case{&wide, 2400, 1080}, Case{&normal, 1280, 720}}) {
        SCOPED_TRACE(*c.path);
        ImageData picture;
        std::string error;
        ASSERT_TRUE(loadImageFile(*c.path, &picture, &error)) << error;
        // Stops here on a wrong size, since at() below computes its offsets from the expected
        // width and could read outside the picture.
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        const auto at = [&](int x, int y) {
            return &picture.rgba[(static_cast<size_t>(y) * c.width + x) * 4];
        };
        // At 1280x720 the 60-unit block spans x from 1220 to 1279, so the sample at 1270 falls
        // inside it.
        EXPECT_GT(at(c.width - 10, c.height / 2)[0], 200) << "red at the right edge";
        EXPECT_GT(at(c.width / 2, c.height / 2)[2], 200) << "blue in the middle";
    }
}

TEST_F(RenderCommandsTest, ScreenshotErrorsStopTheScript) {
    // No number at all, no height, a zero width, a width over the limit and a third dimension.
    for (const char* size : {"wide", "2400x", "0x720", "9000x100", "12x34x5"}) {
        SCOPED_TRACE(size);
        err_.str("");
        EXPECT_EQ(run(std::string("screenshot f.png ") + size + "\n"), ScenarioRunner::kError);
        EXPECT_NE(err_.str().find("screenshot takes a size like 2400x1080"), std::string::npos)
            << err_.str();
    }
    err_.str("");

    EXPECT_EQ(run("screenshot\n"), ScenarioRunner::kError);
    EXPECT_NE(err_.str().find("screenshot FILE"), std::string::npos) << err_.str();

    // A bad size is found before anything runs, and named at its line.
    for (const char* size : {"640", "640 480", "640x0", "64.5x48"}) {
        err_.str("");
        EXPECT_EQ(run(std::string("load box\nscreenshot ") + file("bad.png") + " " + size + "\n"),
                  ScenarioRunner::kError)
            << size;
        EXPECT_NE(err_.str().find("shot.scn:2:"), std::string::npos) << size << ": " << err_.str();
    }

    err_.str("");
    // The size is fine here but the folder doesn't exist. A picture that can't be written ends the
    // run with kError, not kFailed, and the message gives both the line and the path.
    EXPECT_EQ(run("load box\nscreenshot /no/such/folder/frame.png\nframes 1\n"),
              ScenarioRunner::kError);
    EXPECT_NE(err_.str().find("shot.scn:2:"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("/no/such/folder/frame.png"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace rf
