// The player camera: the main one, the field of view it keeps, head bob and landing dip.
#include <algorithm>

#include "PlayerFixture.h"

namespace rf::test {
namespace {

TEST_F(PlayerFixture, RemembersTheFieldOfViewItStartedWith) {
    // Set before settle(), so 75 is the value the camera starts with; the later 40 must not
    // replace it.
    camera->fieldOfView = 75.0f;
    settle();
    camera->fieldOfView = 40.0f;  // a weapon zooms
    frames(5);
    EXPECT_FLOAT_EQ(playerCamera->baseFieldOfView, 75.0f);
}

TEST_F(PlayerFixture, MainCameraIsTheEnabledOne) {
    Object& other = world->createObject("Other Player");
    PlayerCamera& second = world->createObject("Other Camera", &other).add<PlayerCamera>();
    settle();
    EXPECT_EQ(PlayerCamera::findMain(*world), playerCamera);
    // The two cameras drop out in different ways: the first by being disabled itself, the second
    // through its inactive parent. With both out, findMain returns null.
    playerCamera->setEnabled(false);
    EXPECT_EQ(PlayerCamera::findMain(*world), &second);
    other.setActive(false);
    EXPECT_EQ(PlayerCamera::findMain(*world), nullptr);
}

TEST_F(PlayerFixture, HeadBobsWhileWalkingAndSettlesWhenStopped) {
    settle();
    input->moveY = 1;
    frames(20);
    // The bounds start inside out, beyond where the eye can be, so the first sample replaces each
    // of them.
    float low = 10, high = -10, left = 10, right = -10;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        const Vec3 p = eye->localPosition();
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    const float amplitude = playerCamera->bobAmplitude;
    EXPECT_NEAR(high - kEyeHeight, amplitude, 0.1f * amplitude);
    EXPECT_NEAR(kEyeHeight - low, amplitude, 0.1f * amplitude);
    // The sideways swing is measured from end to end, whereas the two checks above measure the
    // rise and the fall separately from the standing eye height.
    EXPECT_GT(right - left, 0.8f * amplitude);

    input->moveY = 0;
    frames(30);
    EXPECT_NEAR(eye->localPosition().y, kEyeHeight, 1e-4f);
    EXPECT_NEAR(eye->localPosition().x, 0.0f, 1e-4f);
}

TEST_F(PlayerFixture, HardLandingDipsTheEyeAndItComesBack) {
    // There is no settle() here: the drop itself is the subject, and the loop has to see the
    // landing to catch the lowest eye position.
    player->setPosition({0, 4, 0});
    float lowest = kEyeHeight;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        lowest = std::min(lowest, eye->localPosition().y);
    }
    ASSERT_TRUE(movement->grounded);
    EXPECT_LT(lowest, kEyeHeight - 0.05f);
    frames(90);
    EXPECT_NEAR(eye->localPosition().y, kEyeHeight, 1e-3f);
}

}  // namespace
}  // namespace rf::test
