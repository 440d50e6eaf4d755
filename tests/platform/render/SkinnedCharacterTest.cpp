// Characters drawn from a skinned model: the GPU skins the mesh by the Animator's pose, and
// posing is spent only on what a camera sees, less often the farther it stands.
#include <filesystem>
#include <fstream>
#include <string>

#include "RenderFixture.h"
#include "platform/animation/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/render/CharacterModel.h"
#include "support/ArmModel.h"
#include "support/TempDir.h"

namespace rf {
namespace {

constexpr const char* kArmController = R"({
  "parameters": [],
  "layers": [{"name": "Base", "defaultState": "rest", "states": [
    {"name": "rest", "clip": "Hold", "length": 1, "loop": true},
    {"name": "raised", "clip": "Raise", "length": 1}
  ]}]
})";

class SkinnedCharacterTest : public test::GlWorld {
protected:
    SkinnedCharacterTest() {
        std::filesystem::create_directories(dir_.path() / "models");
        std::filesystem::create_directories(dir_.path() / "animators");
        EXPECT_TRUE(test::ArmModel::write(dir_.file("models/arm.gltf")));
        EXPECT_TRUE(test::ArmModel::write(dir_.file("models/plain.gltf"), {.skin = false}));
        std::ofstream(dir_.file("animators/Arm.json")) << kArmController;
        world->scenes().setAssetsDir(dir_.str());
    }

    Animator& arm(Vec3 at, const std::string& model = "arm.gltf") {
        Object& o = world->createObject("Arm");
        o.setPosition(at);
        Animator& a = o.add<Animator>();
        a.controller = "Arm";
        a.rig = model;
        o.add<CharacterModel>().model = model;
        return a;
    }
    // Lit pixels in the left and the right half of the last picture.
    std::pair<int, int> litHalves() const {
        int left = 0, right = 0;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (test::brightness(at(x, y)) > 60) (x < width / 2 ? left : right) += 1;
            }
        }
        return {left, right};
    }
    const Renderer::FrameStats& drawn() {
        frame();
        render(160, 90);
        return renderer().lastFrame();
    }

    test::TempDir dir_{"rf-skinned"};
};

TEST_F(SkinnedCharacterTest, TheMeshFollowsThePoseOnTheGpu) {
    // From +Z looking back: the game's -X is on the right of the picture.
    camera({0, 1, 6}, {0, 1, 2}, {0, 0, 0, 1});
    Animator& a = arm({});
    EXPECT_EQ(drawn().skinnedCharacters, 1);
    const auto [restLeft, restRight] = litHalves();
    EXPECT_GT(restRight, 20);  // the triangle hangs by the elbow, at x = -1 at rest
    EXPECT_EQ(restLeft, 0);

    a.play("raised", 0, 1.0f);  // the shoulder turned a quarter: the elbow at x = +2
    for (int i = 0; i < 10; ++i) frame();
    drawn();
    const auto [raisedLeft, raisedRight] = litHalves();
    EXPECT_GT(raisedLeft, 20);
    EXPECT_EQ(raisedRight, 0);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(SkinnedCharacterTest, OnlyWhatIsSeenIsPosedAndFarOnesLessOften) {
    camera({0, 1, -5}, {0, 1, 10}, {0, 0, 0, 1});
    struct Case {
        const char* name;
        Vec3 at;
        int posedIn24;  // frames of 24 it is posed in, once posed the first time
    };
    const Case cases[] = {
        {"near and in view", {0, 0, 5}, 24},
        {"past 50 m in view", {0, 0, 70}, 24 / Renderer::kPoseTiers[2].everyFrames},
        {"behind the camera", {0, 0, -20}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& a = arm(c.at);
        a.play("raised", 0, 0.0f);
        EXPECT_EQ(drawn().posedCharacters, 1);  // the first sight poses it, seen or not
        int posed = 0;
        for (int i = 0; i < 24; ++i) posed += drawn().posedCharacters;
        EXPECT_EQ(posed, c.posedIn24);
        world->destroy(a.object());
        frame();
    }
}

TEST_F(SkinnedCharacterTest, AStillAnimatorIsNotPosedAgain) {
    camera({0, 1, 6}, {0, 1, 2}, {0, 0, 0, 1});
    arm({});
    drawn();
    world->runFrame(0.0);  // a paused frame: no time, the same pose
    render(160, 90);
    EXPECT_EQ(renderer().lastFrame().posedCharacters, 0);
    EXPECT_EQ(renderer().lastFrame().skinnedCharacters, 1);
}

TEST_F(SkinnedCharacterTest, AModelWithoutASkinIsToldAndNotDrawn) {
    camera({0, 1, 6}, {0, 1, 2}, {0, 0, 0, 1});
    arm({}, "plain.gltf");
    EXPECT_EQ(drawn().skinnedCharacters, 0);
    drawn();
    EXPECT_EQ(errorsContaining("plain.gltf: the character model has no skin"), 1u);
    const auto [left, right] = litHalves();
    EXPECT_EQ(left + right, 0);
}

}  // namespace
}  // namespace rf
