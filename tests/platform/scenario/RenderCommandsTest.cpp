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
        dir_.write("scenes/build.json", R"({"scenes": ["box"]})");
        dir_.write("scenes/box.json", R"({"objects": [
            {"name": "Camera", "position": [0, 0, -3],
             "components": [{"type": "Camera", "fields": {"useSky": false,
                                                          "clearColor": [0, 0, 1, 1]}}]},
            {"name": "Box", "components": [{"type": "MeshRenderer",
                                            "fields": {"color": [1, 0, 0, 1]}}]}]})");
    }

    int run(const std::string& script) { return runner_.runText(script, "shot.scn"); }
    std::string file(const std::string& name) const { return dir_.file(name); }

    test::TempDir dir_{"rf-render-commands"};
    std::ostringstream out_, err_;
    Engine engine_{test::quietEngineConfig(dir_.str()), registerPlatformTypes};
    ScenarioRunner runner_{engine_, out_, err_};
};

TEST_F(RenderCommandsTest, ScreenshotWritesTheCurrentFrame) {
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
    const size_t middle = (360u * 1280u + 640u) * 4u;
    EXPECT_GT(picture.rgba[middle], picture.rgba[middle + 2]) << "the red box";
    EXPECT_GT(picture.rgba[6], picture.rgba[4]) << "the blue clear colour in the corner";
}

TEST_F(RenderCommandsTest, ScreenshotTakesTheSizeItIsGiven) {
    if (!engine_.world().service<Renderer>().ensureContext())
        GTEST_SKIP() << engine_.world().service<Renderer>().lastError();
    const std::string path = file("wide.png");
    ASSERT_EQ(run("load box\nframes 1\nscreenshot " + path + " 240 108\n"), ScenarioRunner::kPassed)
        << err_.str();
    ImageData picture;
    std::string error;
    ASSERT_TRUE(loadImageFile(path, &picture, &error)) << error;
    EXPECT_EQ(picture.width, 240);
    EXPECT_EQ(picture.height, 108);
}

TEST_F(RenderCommandsTest, ScreenshotErrorsStopTheScript) {
    EXPECT_EQ(run("screenshot\n"), ScenarioRunner::kError);
    EXPECT_NE(err_.str().find("screenshot FILE"), std::string::npos) << err_.str();

    // A size is two whole numbers within the writer's limits, checked before anything runs.
    for (const char* size : {"640", "640 0", "0 480", "640 x", "64.5 48", "9000 100"}) {
        err_.str("");
        EXPECT_EQ(run(std::string("load box\nscreenshot ") + file("bad.png") + " " + size + "\n"),
                  ScenarioRunner::kError)
            << size;
        EXPECT_NE(err_.str().find("shot.scn:2:"), std::string::npos) << size << ": " << err_.str();
    }

    err_.str("");
    EXPECT_EQ(run("load box\nscreenshot /no/such/folder/frame.png\nframes 1\n"),
              ScenarioRunner::kError);
    EXPECT_NE(err_.str().find("shot.scn:2:"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("/no/such/folder/frame.png"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace rf
