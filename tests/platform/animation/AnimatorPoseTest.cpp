// The pose an animator with a rig shows: each state's clip over the state's length, cross-fades
// along transitions, takes, clips the rig lacks, and objects that follow a joint.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/BoneAttachment.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "support/ArmModel.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace rf {
namespace {

// "rest" holds; "up" turns it into "raised" (Raise over 2 s of state time) with a 0.5 s fade;
// "lost" plays a clip the arm does not have (told once, when the rig is first used).
constexpr const char* kArmController = R"({
  "parameters": [{"name": "up", "type": "bool"}],
  "layers": [{
    "name": "Base",
    "defaultState": "rest",
    "states": [
      {"name": "rest", "clip": "Hold", "length": 1, "loop": true,
       "transitions": [{"to": "raised", "duration": 0.5,
                        "conditions": [{"parameter": "up", "mode": "true"}]}]},
      {"name": "raised", "clip": "Raise", "length": 2},
      {"name": "lost", "clip": "Wave", "length": 1}
    ]
  }]
})";

class AnimatorPoseTest : public test::WorldFixture {
protected:
    static constexpr double kStep = 1.0 / 64;

    AnimatorPoseTest() : WorldFixture([](TypeRegistry& r) { registerAnimationTypes(r); }) {
        std::filesystem::create_directories(dir_.path() / "models");
        std::filesystem::create_directories(dir_.path() / "animators");
        EXPECT_TRUE(test::ArmModel::write(dir_.file("models/arm.gltf")));
        std::ofstream(dir_.file("animators/Arm.json")) << kArmController;
        world->scenes().setAssetsDir(dir_.str());
    }

    Animator& arm(int32_t variant = 0, const std::string& rig = "arm.gltf") {
        Object& o = world->createObject("Arm");
        Animator& a = o.add<Animator>();
        a.controller = "Arm";
        a.rig = rig;
        a.variant = variant;
        return a;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) world->runFrame(kStep);
    }
    static Vec3 position(const Mat4& m) { return {m.at(0, 3), m.at(1, 3), m.at(2, 3)}; }
    // Where the elbow is when the shoulder has turned `degrees` (the file's way) with the
    // elbow `out` metres from it.
    static Vec3 elbowAt(float degrees, float out) {
        const float a = degrees * kDegToRad;
        return {-1 + out * std::sin(a), out * std::cos(a), 2};
    }

    test::TempDir dir_{"rf-pose"};
};

TEST_F(AnimatorPoseTest, StatesPlayTheirClipOverTheirLength) {
    Animator& a = arm();
    frames(1);
    EXPECT_TRUE(approxEqual(position(a.jointTransform(1)), elbowAt(0, 1)));
    a.play("raised", 0, 0.0f);
    frames(64);  // one of the state's two seconds: half the clip, past the play's fade
    EXPECT_TRUE(approxEqual(position(a.jointTransform(1)), elbowAt(45, 2), 1e-3f));
    frames(64 * 3);  // a state that does not loop holds its clip's end
    EXPECT_TRUE(approxEqual(position(a.jointTransform(1)), elbowAt(90, 3), 1e-3f));

    std::vector<Mat4> all(2);
    ASSERT_TRUE(a.pose(all));
    EXPECT_TRUE(approxEqual(position(all[0]), Vec3{-1, 0, 2}));
    EXPECT_TRUE(approxEqual(position(all[1]), elbowAt(90, 3), 1e-3f));
}

TEST_F(AnimatorPoseTest, ATransitionCrossFadesOverItsDuration) {
    Animator& a = arm();
    frames(1);
    a.setBool("up", true);
    frames(1);
    ASSERT_EQ(a.currentStateName(), "raised");
    ASSERT_NE(a.lastTransition(), nullptr);
    // A quarter second in: half way through the fade from the still arm to Raise at 1/8 s
    // (a quarter second of a state twice the clip's length).
    frames(15);
    const Vec3 raise = elbowAt(90.0f / 8, 1.25f);
    const Vec3 still = elbowAt(0, 1);
    const Vec3 now = position(a.jointTransform(1));
    EXPECT_GT(now.x, still.x + 0.01f);
    EXPECT_LT(now.x, raise.x - 0.01f);
    frames(32);  // the fade is over: Raise alone
    EXPECT_TRUE(approxEqual(position(a.jointTransform(1)),
                            elbowAt(90.0f * 47 / 128, 1 + 2.0f * 47 / 128), 1e-3f));
}

TEST_F(AnimatorPoseTest, AVariantPlaysItsTake) {
    Animator& a = arm(1);
    a.play("raised", 0, 0.5f);
    frames(8);  // past the play's fade: Raise_2, which holds 45 degrees throughout
    EXPECT_TRUE(approxEqual(position(a.jointTransform(1)), elbowAt(45, 1), 1e-3f));
}

TEST_F(AnimatorPoseTest, AClipTheRigLacksShowsTheRestPoseAndIsToldOnce) {
    Animator& a = arm();
    frames(1);
    a.play("lost", 0, 0.0f);
    frames(16);
    EXPECT_TRUE(approxEqual(position(a.jointTransform(1)), elbowAt(0, 1)));
    EXPECT_EQ(errorsContaining("\"Wave\""), 1u);
    frames(16);
    EXPECT_EQ(errorsContaining("\"Wave\""), 1u);
}

TEST_F(AnimatorPoseTest, WithoutARigThereIsNoPose) {
    struct Case {
        const char* name;
        std::string rig;
        size_t errors;
    };
    const Case cases[] = {{"no rig named", "", 0}, {"a rig that does not load", "none.glb", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& a = arm(0, c.rig);
        frames(1);
        std::vector<Mat4> all(2);
        EXPECT_EQ(a.rigAsset(), nullptr);
        EXPECT_FALSE(a.pose(all));
        EXPECT_TRUE(approxEqual(position(a.jointTransform(1)), Vec3{}));
        EXPECT_EQ(errorsContaining("none.glb"), c.errors);
        world->destroy(a.object());
        frames(1);
    }
}

TEST_F(AnimatorPoseTest, PoseVersionMovesWithTimeAndStandsStillWhenPaused) {
    Animator& a = arm();
    frames(1);
    const uint64_t before = a.poseVersion();
    frames(1);
    EXPECT_NE(a.poseVersion(), before);
    const uint64_t running = a.poseVersion();
    world->runFrame(0.0);  // no time passes: nothing to pose anew
    EXPECT_EQ(a.poseVersion(), running);
}

// --- following a joint ---------------------------------------------------------------------------

TEST_F(AnimatorPoseTest, AnAttachmentKeepsItsPlaceOnTheJointAsItMoves) {
    Animator& a = arm();
    Object& hand = world->createObject("Hand", &a.object());
    hand.setLocalPosition({-1, 1.5f, 2});  // half a metre past the elbow at rest
    hand.add<BoneAttachment>().bone = "Elbow";
    frames(1);
    EXPECT_TRUE(approxEqual(hand.localPosition(), Vec3{-1, 1.5f, 2}));
    a.play("raised", 0, 1.0f);  // the end of Raise: turned a quarter, the elbow 3 m out
    frames(16);
    EXPECT_TRUE(approxEqual(hand.localPosition(), elbowAt(90, 3.5f), 1e-3f))
        << hand.localPosition().x << " " << hand.localPosition().y;
    EXPECT_TRUE(approxEqual(hand.localRotation(), Quat::angleAxis(-90, {0, 0, 1}), 1e-3f));
    EXPECT_EQ(errorsContaining("BoneAttachment"), 0u);
}

TEST_F(AnimatorPoseTest, AnAttachmentWithNothingToFollowIsToldAndStays) {
    struct Case {
        const char* name;
        const char* rig;
        bool animator;
        const char* bone;
        const char* says;
    };
    const Case cases[] = {
        {"no animator above", "arm.gltf", false, "Elbow", "no Animator"},
        {"an animator without a rig", "", true, "Elbow", "has no rig"},
        {"a joint the rig lacks", "arm.gltf", true, "Wrist", "no joint \"Wrist\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Object& parent = world->createObject("Parent");
        if (c.animator) {
            Animator& a = parent.add<Animator>();
            a.controller = "Arm";
            a.rig = c.rig;
        }
        Object& follower = world->createObject("Follower", &parent);
        follower.setLocalPosition({1, 2, 3});
        follower.add<BoneAttachment>().bone = c.bone;
        frames(4);
        EXPECT_EQ(errorsContaining(c.says), 1u);
        EXPECT_TRUE(approxEqual(follower.localPosition(), Vec3{1, 2, 3}));
        world->destroy(parent);
        frames(1);
    }
}

}  // namespace
}  // namespace rf
