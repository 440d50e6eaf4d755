/*
 * Checks the camera mathematics that culling relies on: the projection's depth range, the matrix
 * inverse, frustum tests against boxes, and conversion between viewport points and world rays.
 * Frustums are built from projection times view, and boxes with a pose go through transformAabb
 * before the intersection test. The camera cases run in the render world fixture because they need
 * a real Camera component.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/RenderMath.h"

namespace rf {
namespace {

Aabb boxAt(Vec3 center, float half = 0.5f) {
    Aabb b;
    b.min = center - Vec3{half, half, half};
    b.max = center + Vec3{half, half, half};
    return b;
}

TEST(ProjectionTest, NearAndFarMapToTheEndsOfClipDepth) {
    const Mat4 p = perspective(60.0f, 16.0f / 9.0f, 0.5f, 100.0f);
    const Vec4 nearPoint = p * Vec4{0, 0, 0.5f, 1};
    const Vec4 farPoint = p * Vec4{0, 0, 100.0f, 1};
    // Clip depth runs from -1 at the near plane to 1 at the far plane, after dividing by w.
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);
    // A point on the top edge of a 60 degree view at distance 1.
    const Vec4 top = p * Vec4{0, std::tan(30.0f * kDegToRad), 1, 1};
    // Half of 60 degrees is 30, so the edge at distance 1 is tan 30, about 0.577 up, which must
    // land on y = 1.
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-4f);
}

TEST(ProjectionTest, InverseUndoesAView) {
    const Mat4 m =
        perspective(70.0f, 1.5f, 0.1f, 50.0f) * viewMatrix({1, 2, 3}, Quat::fromEuler({10, 30, 0}));
    const Mat4 identity = inverse(m) * m;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(identity.m[i], Mat4::identity().m[i], 1e-4f);
}

TEST(FrustumTest, KeepsWhatTheCameraSeesAndDropsTheRest) {
    // At the origin looking down +Z, 60 degrees tall, 4:3, 0.1 to 100.
    const Mat4 vp = perspective(60.0f, 4.0f / 3.0f, 0.1f, 100.0f) * viewMatrix({}, {});
    const Frustum f = Frustum::fromViewProjection(vp);
    struct Case {
        const char* what;
        Vec3 center;
        bool visible;
    };
    // At z = 10 the view reaches about 5.77 up and 7.70 sideways. The box at x = -7.4 spans -7.9
    // to -6.9 and so crosses the left edge, while the one at y = 12 starts at 11.5, well above the
    // top. The box at z = 100.2 starts at 99.7, just before the far plane.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"beyond the far plane", {0, 0, 120}, false},
        {"straddling the far plane", {0, 0, 100.2f}, true},
        {"far to the left", {-30, 0, 10}, false},
        {"just inside the left edge", {-7.4f, 0, 10}, true},
        {"above the top", {0, 12, 10}, false},
        {"straddling the camera", {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.intersects(boxAt(c.center)), c.visible) << c.what;
    }
    EXPECT_FALSE(f.intersects(Aabb{})) << "an empty box";
}

TEST(FrustumTest, FollowsTheCameraAndTheObjectsPose) {
    // Turned to look down -X.
    const Quat west = Quat::fromEuler({0, -90, 0});
    const Frustum f = Frustum::fromViewProjection(perspective(60.0f, 1.0f, 0.1f, 100.0f) *
                                                  viewMatrix({5, 0, 0}, west));
    // The camera stands at x = 5, so this box is 10 units ahead and the next one 10 units behind.
    EXPECT_TRUE(f.intersects(boxAt({-5, 0, 0})));
    EXPECT_FALSE(f.intersects(boxAt({15, 0, 0})));
    // A long thin box off to the side that reaches into the view, until it is turned.
    Aabb rod;
    rod.min = {-0.1f, -0.1f, -10.0f};
    rod.max = {0.1f, 0.1f, 10.0f};
    // The rod reaches down to z = 4 here, inside the half width of about 5.77 at distance 10.
    // Turned, it lies along X at z = 14, where even its far end, 20 units away, sees a half width
    // of only about 11.5.
    const Mat4 reaching = Mat4::trs({-5, 0, 14}, {}, {1, 1, 1});
    const Mat4 turned = Mat4::trs({-5, 0, 14}, Quat::fromEuler({0, 90, 0}), {1, 1, 1});
    EXPECT_TRUE(f.intersects(transformAabb(rod, reaching)));
    EXPECT_FALSE(f.intersects(transformAabb(rod, turned)));
}

class CameraMathTest : public test::RenderWorld {};

TEST_F(CameraMathTest, ViewportPointsAndRaysAgree) {
    Camera& cam = camera({0, 1, -5}, {0, 1, 0}, {});
    cam.fieldOfView = 50.0f;
    const float aspect = cam.aspect(1280, 720);
    EXPECT_NEAR(aspect, 16.0f / 9.0f, 1e-4f);
    const Vec3 ahead = cam.worldToViewportPoint({0, 1, 0}, aspect);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
    // The z component is the distance in front of the camera, from z = -5 to 0.
    EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
    // Right of the camera's view is +X here (it looks down +Z).
    EXPECT_GT(cam.worldToViewportPoint({1, 1, 0}, aspect).x, 0.5f);
    Vec3 origin, direction;
    cam.viewportPointToRay({0.8f, 0.3f}, aspect, &origin, &direction);
    // The distance along the ray is arbitrary, since each point on it in front of the camera
    // projects to the same viewport position.
    const Vec3 onRay = origin + direction * 7.0f;
    const Vec3 back = cam.worldToViewportPoint(onRay, aspect);
    EXPECT_NEAR(back.x, 0.8f, 1e-4f);
    EXPECT_NEAR(back.y, 0.3f, 1e-4f);
}

TEST_F(CameraMathTest, CullingMaskPicksLayers) {
    Camera& cam = camera({}, {0, 0, 1}, {});
    EXPECT_TRUE(cam.seesLayer(0));
    EXPECT_TRUE(cam.seesLayer(31));
    cam.cullingMask = 1 << 5;
    EXPECT_TRUE(cam.seesLayer(5));
    EXPECT_FALSE(cam.seesLayer(0));
    // Layer 32 lies one past the highest layer accepted above and must come back as unseen.
    EXPECT_FALSE(cam.seesLayer(32));
}

}  // namespace
}  // namespace rf
