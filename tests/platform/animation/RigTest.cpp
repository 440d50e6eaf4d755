// Skeletons and clips read from glTF: the joint order, the mirror into the game's axes, key
// sampling, takes, and the faults a file can have.
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/Rig.h"
#include "support/ArmModel.h"
#include "support/TempDir.h"

namespace rf {
namespace {

class RigTest : public ::testing::Test {
protected:
    Rig load(const test::ArmOptions& options = {}) {
        const std::string path = dir_.file("arm.gltf");
        EXPECT_TRUE(test::ArmModel::write(path, options));
        Rig rig;
        std::string error;
        EXPECT_TRUE(loadRig(path, &rig, &error)) << error;
        return rig;
    }
    std::string loadError(const test::ArmOptions& options) {
        const std::string path = dir_.file("broken.gltf");
        EXPECT_TRUE(test::ArmModel::write(path, options));
        Rig rig;
        std::string error;
        EXPECT_FALSE(loadRig(path, &rig, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        return error;
    }
    static Vec3 position(const Mat4& m) { return {m.at(0, 3), m.at(1, 3), m.at(2, 3)}; }

    test::TempDir dir_{"rf-rig"};
};

TEST_F(RigTest, JointsComeParentFirstInTheGamesAxes) {
    const Rig rig = load();
    ASSERT_EQ(rig.skeleton.size(), 2u);
    EXPECT_EQ(rig.skeleton.names[0], "Shoulder");
    EXPECT_EQ(rig.skeleton.names[1], "Elbow");
    EXPECT_EQ(rig.skeleton.parents[0], -1);
    EXPECT_EQ(rig.skeleton.parents[1], 0);
    EXPECT_EQ(rig.skeleton.find("Elbow"), 1);
    EXPECT_EQ(rig.skeleton.find("Wrist"), -1);

    // The root node above the joints is folded in; the file's +X is the game's -X.
    std::vector<Mat4> pose(2);
    rig.pose(nullptr, 0.0f, pose);
    EXPECT_TRUE(approxEqual(position(pose[0]), Vec3{-1, 0, 2}));
    EXPECT_TRUE(approxEqual(position(pose[1]), Vec3{-1, 1, 2}));
}

TEST_F(RigTest, ClipsSampleBetweenTheirKeys) {
    const Rig rig = load();
    ASSERT_EQ(rig.clips.size(), 4u);
    struct Case {
        const char* clip;
        float seconds;
        Vec3 elbow;  // where the elbow is, relative to the model
    };
    // The file turns the shoulder +90 about Z: mirrored, the elbow swings toward +X.
    const Case cases[] = {
        {"Hold", 0.5f, {-1, 1, 2}},
        {"Raise", 0.0f, {-1, 1, 2}},
        {"Raise", 1.0f, {2, 0, 2}},                   // 3 m out, turned a quarter
        {"Raise", 0.5f, {-1 + 1.4142f, 1.4142f, 2}},  // 2 m out, turned an eighth
        {"Raise", -1.0f, {-1, 1, 2}},                 // before the first key: the first
        {"Raise", 9.0f, {2, 0, 2}},                   // after the last: the last
        {"Raise_2", 0.3f, {-1 + 0.7071f, 0.7071f, 2}},
        {"Snap", 0.49f, {-1, 1, 2}},  // step keys hold until the next key
        {"Snap", 0.5f, {0, 0, 2}},
    };
    std::vector<Mat4> pose(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.seconds));
        const int32_t clip = rig.findClip(c.clip);
        ASSERT_GE(clip, 0);
        rig.pose(&rig.clips[static_cast<size_t>(clip)], c.seconds, pose);
        EXPECT_TRUE(approxEqual(position(pose[1]), c.elbow, 1e-3f))
            << position(pose[1]).x << " " << position(pose[1]).y << " " << position(pose[1]).z;
    }
    EXPECT_FLOAT_EQ(rig.clips[static_cast<size_t>(rig.findClip("Raise"))].duration, 1.0f);
}

TEST_F(RigTest, TakesFallBackToTheFirst) {
    const Rig rig = load();
    EXPECT_EQ(rig.findTake("Raise", 0), rig.findClip("Raise"));
    EXPECT_EQ(rig.findTake("Raise", 1), rig.findClip("Raise_2"));
    EXPECT_EQ(rig.findTake("Raise", 2), rig.findClip("Raise"));  // no Raise_3
    EXPECT_EQ(rig.findTake("Hold", 1), rig.findClip("Hold"));
    EXPECT_EQ(rig.findTake("Wave", 0), -1);
}

TEST_F(RigTest, FaultsNameTheFileAndWhatIsWrong) {
    struct Case {
        const char* name;
        test::ArmOptions options;
        const char* says;
    };
    const Case cases[] = {
        {"no skin", {.skin = false}, "no skin"},
        {"cubic keys", {.cubicRaise = true}, "cubic-spline"},
        {"keys out of order", {.fallingTimes = true}, "key times must rise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = loadError(c.options);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    Rig rig;
    std::string error;
    EXPECT_FALSE(loadRig(dir_.file("missing.glb"), &rig, &error));
    EXPECT_NE(error.find("missing.glb"), std::string::npos) << error;
}

}  // namespace
}  // namespace rf
