/*
 * Checks the pose logic of a procedural character: how state names map to poses, and where the
 * body parts end up for a given pose, time and phase. The fixture supplies one model in a render
 * world and a shared parts array that posed() or currentParts() overwrites, so a position needed
 * for a later comparison must be copied out before the next call.
 */
#include "platform/render/CharacterModel.h"

#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace rf {
namespace {

TEST(CharacterPoseTest, StateNamesPickPoses) {
    struct Case {
        const char* state;
        CharacterPose pose;
    };
    const Case cases[] = {
        {"idle", CharacterPose::Idle},     {"Run", CharacterPose::Run},
        {"walk_fwd", CharacterPose::Walk}, {"Shoot", CharacterPose::Shoot},
        {"Dead", CharacterPose::Dead},     {"die_back", CharacterPose::Dead},
        {"", CharacterPose::Idle},         {"Reload", CharacterPose::Idle},
    };
    for (const Case& c : cases) EXPECT_EQ(poseFromStateName(c.state), c.pose) << c.state;
}

class CharacterModelTest : public test::RenderWorld {
protected:
    CharacterModel& model() {
        // Created on first use and then reused, so repeated model() calls within a test act on the
        // same component.
        if (!model_) model_ = &world->createObject("Guard").add<CharacterModel>();
        return *model_;
    }
    // World position of a part's centre.
    static Vec3 centre(const CharacterPart& p) { return p.local.transformPoint({}); }

    CharacterModel::Parts parts;

private:
    CharacterModel* model_ = nullptr;
};

TEST_F(CharacterModelTest, StandsUprightAndFallsOverWhenDead) {
    ASSERT_EQ(model().posed(CharacterPose::Idle, 0.0f, 0.0f, parts), CharacterModel::kPartCount);
    const Vec3 head = centre(parts[1]);
    EXPECT_GT(head.y, 1.5f);
    EXPECT_GT(centre(parts[0]).y, 1.0f);  // torso
    EXPECT_LT(centre(parts[4]).y, 0.7f);  // a leg

    model().posed(CharacterPose::Dead, 0.1f, 0.0f, parts);
    const float falling = centre(parts[1]).y;
    model().posed(CharacterPose::Dead, 1.0f, 0.0f, parts);
    const Vec3 lying = centre(parts[1]);
    EXPECT_LT(lying.y, 0.5f);
    // The character faces +Z, so a fall backwards carries the head towards negative z.
    EXPECT_LT(lying.z, -1.2f) << "over backwards, away from where it faced";
    EXPECT_GT(falling, lying.y);
    EXPECT_LT(falling, head.y);
}

TEST_F(CharacterModelTest, RunningSwingsTheLegsInOppositeDirections) {
    model().holdsWeapon = false;
    // Without a weapon the rifle is left out, so one part fewer is returned.
    ASSERT_EQ(model().posed(CharacterPose::Run, 0.25f, 0.0f, parts),
              CharacterModel::kPartCount - 1);
    const float left = centre(parts[4]).z, right = centre(parts[5]).z;
    // The product is negative only when the two z values have opposite signs; a leg at exactly
    // zero would fail.
    EXPECT_LT(left * right, 0.0f) << "one foot forward, one back";
    model().posed(CharacterPose::Run, 0.75f, 0.0f, parts);
    EXPECT_NEAR(centre(parts[4]).z, right, 1e-4f) << "half a stride later they have swapped";
}

TEST_F(CharacterModelTest, ShootingRaisesTheRifleToTheShoulder) {
    model().posed(CharacterPose::Idle, 0.0f, 0.0f, parts);
    const Vec3 carried = centre(parts[6]);
    model().posed(CharacterPose::Shoot, 0.5f, 0.0f, parts);
    const Vec3 aimed = centre(parts[6]);
    EXPECT_GT(aimed.y, carried.y + 0.2f);
    EXPECT_GT(aimed.z, carried.z);
}

TEST_F(CharacterModelTest, ThePoseFieldStandsInForAnAnimator) {
    model().pose = "Dead";
    // Falling takes time, as the first test shows, so frames must pass before the head is low.
    for (int i = 0; i < 40; ++i) frame();
    model().currentParts(parts);
    EXPECT_LT(centre(parts[1]).y, 0.5f);
    model().pose.clear();
    // No frame runs after the clear, so the change must show on the next read.
    model().currentParts(parts);
    EXPECT_GT(centre(parts[1]).y, 1.5f) << "no animator: idle";
}

}  // namespace
}  // namespace rf
