/*
 * Checks vector, scalar, quaternion and matrix math against values worked out by hand and against
 * identities, such as an inverse undoing its rotation. The checks share one convention: x is
 * right, y is up, z is forward, and angles are in degrees. Rounded results go through helpers that
 * compare with a tolerance and print both values on failure, while exact comparison is kept for
 * values that floats hold exactly and for defined fallbacks such as identity. The matrix tests
 * build on the quaternion ones, since their fixture composes a transform from a rotation.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rf {
namespace {

constexpr Vec3 kRight{1, 0, 0};
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kForward{0, 0, 1};

::testing::AssertionResult vecNear(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
    if (approxEqual(actual, expected, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), want ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult quatNear(Quat actual, Quat expected, float eps = 1e-4f) {
    // Relies on approxEqual accepting q and -q as one rotation, so callers need not care which
    // sign a product or a slerp returns.
    if (approxEqual(actual, expected, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
           << "), want (" << expected.x << ", " << expected.y << ", " << expected.z << ", "
           << expected.w << ")";
}

// Angles come back wrapped into [0, 360), so 359.99 and 0 must count as equal.
bool sameAngle(float a, float b, float eps = 1e-2f) {
    // The remainder is taken to the nearest multiple of 360, so it lies in [-180, 180]: 359.995
    // against 0 gives -0.005, not 359.995. It also absorbs whole turns, as when -725 is compared
    // with 355.
    return std::fabs(std::remainder(a - b, 360.0f)) <= eps;
}

// ---------------------------------------------------------------------------------------------
// Vectors and scalars

TEST(MathVector, ArithmeticAndComparison) {
    const Vec3 a{1, 2, 3};
    const Vec3 b{4, -5, 6};
    EXPECT_EQ(a + b, (Vec3{5, -3, 9}));
    EXPECT_EQ(a - b, (Vec3{-3, 7, -3}));
    EXPECT_EQ(-a, (Vec3{-1, -2, -3}));
    EXPECT_EQ(a * 2.0f, 2.0f * a);
    EXPECT_EQ(b / 2.0f, (Vec3{2, -2.5f, 3}));
    // Adding b and taking a away leaves b, (4, -5, 6). These are small whole numbers, so no
    // rounding occurs and exact comparison holds.
    Vec3 c = a;
    c += b;
    c -= a;
    c *= 3.0f;
    EXPECT_EQ(c, b * 3.0f);
    // One component differs by about 0.0001, which must already count as unequal: operator== has
    // no tolerance of the kind vecNear applies.
    EXPECT_NE(a, (Vec3{1, 2, 3.0001f}));
    EXPECT_EQ((Vec2{1, 2} + Vec2{3, 4}) * 0.5f, (Vec2{2, 3}));
    EXPECT_EQ((Vec4{1, 2, 3, 4} - Vec4{1, 1, 1, 1}), (Vec4{0, 1, 2, 3}));
    EXPECT_EQ(Color{}, (Color{1, 1, 1, 1}));
}

TEST(MathVector, CrossFollowsAxisOrder) {
    EXPECT_EQ(cross(kRight, kUp), kForward);
    EXPECT_EQ(cross(kUp, kForward), kRight);
    EXPECT_EQ(cross(kForward, kRight), kUp);
    EXPECT_EQ(dot(Vec3{1, 2, 3}, Vec3{4, 5, 6}), 32.0f);
}

TEST(MathVector, LengthAndNormalize) {
    EXPECT_FLOAT_EQ(length(Vec3{3, 4, 12}), 13.0f);
    EXPECT_FLOAT_EQ(lengthSquared(Vec2{3, 4}), 25.0f);
    EXPECT_FLOAT_EQ(distance(Vec3{1, 1, 1}, Vec3{4, 5, 1}), 5.0f);
    EXPECT_TRUE(vecNear(normalize(Vec3{0, -7, 0}), Vec3{0, -1, 0}));
    EXPECT_FLOAT_EQ(length(normalize(Vec4{1, 2, 3, 4})), 1.0f);
    // A zero vector has no direction. Normalising it must give exactly zero, not the NaN that
    // dividing by its length would produce.
    EXPECT_EQ(normalize(Vec3{}), Vec3{});
    EXPECT_EQ(normalize(Vec2{}), Vec2{});
    EXPECT_EQ(normalize(Vec4{}), Vec4{});
}

TEST(MathVector, LerpIsUnclampedAndClamp01Clamps) {
    EXPECT_FLOAT_EQ(lerp(10.0f, 20.0f, 0.25f), 12.5f);
    // A factor beyond 1 extrapolates: 10 + 1.5 * 10 = 25. Callers that want to stay between the
    // ends have to clamp the factor themselves.
    EXPECT_FLOAT_EQ(lerp(10.0f, 20.0f, 1.5f), 25.0f);
    EXPECT_EQ(lerp(Vec2{0, 0}, Vec2{2, 4}, 0.5f), (Vec2{1, 2}));
    EXPECT_EQ(lerp(Vec3{0, 0, 0}, Vec3{2, 4, 8}, 0.5f), (Vec3{1, 2, 4}));
    EXPECT_EQ(lerp(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 0.5f), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(clamp01(-0.5f), 0.0f);
    EXPECT_EQ(clamp01(0.3f), 0.3f);
    EXPECT_EQ(clamp01(7.0f), 1.0f);
}

TEST(MathVector, MoveTowardsFloat) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // The step is given as a positive size and its direction comes from the target, so 0 towards
    // -10 by 3 gives -3. The last two cases cover a start already at the target and a distance
    // equal to the step.
    const std::vector<Case> cases = {
        {0, 10, 3, 3},     {0, -10, 3, -3}, {9, 10, 3, 10},  // lands exactly, no overshoot
        {-9, -10, 3, -10}, {5, 5, 1, 5},    {2, 4, 2, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " -> " << c.target << " by " << c.maxDelta;
    }
}

TEST(MathVector, MoveTowardsVec3) {
    EXPECT_TRUE(vecNear(moveTowards(Vec3{}, Vec3{0, 0, 10}, 4.0f), Vec3{0, 0, 4}));
    // The offset (3, 4, 0) has length 5, so a step of 2.5 covers half of it. The limit applies to
    // the distance as a whole, not to each component.
    EXPECT_TRUE(vecNear(moveTowards(Vec3{1, 1, 1}, Vec3{4, 5, 1}, 2.5f), Vec3{2.5f, 3, 1}));
    EXPECT_EQ(moveTowards(Vec3{1, 2, 3}, Vec3{1, 2, 3.5f}, 1.0f), (Vec3{1, 2, 3.5f}));
    // Distance and step are both zero here, so scaling the offset by step / distance would be 0 /
    // 0. The target has to come back unchanged.
    EXPECT_EQ(moveTowards(Vec3{1, 2, 3}, Vec3{1, 2, 3}, 0.0f), (Vec3{1, 2, 3}));
}

// ---------------------------------------------------------------------------------------------
// Quaternions

TEST(MathQuat, EulerAxesFollowEngineConvention) {
    struct Case {
        Vec3 euler, input, expected;
    };
    // In the order checks the reverse order would give another answer. For {90, 90, 0}, pitch
    // first turns forward to down, which yaw leaves alone; yaw first would turn it to right, which
    // pitch leaves alone.
    const std::vector<Case> cases = {
        {{0, 90, 0}, kForward, kRight},      // yaw right
        {{0, -90, 0}, kForward, -kRight},    // yaw left
        {{90, 0, 0}, kForward, {0, -1, 0}},  // pitch down
        {{-90, 0, 0}, kForward, kUp},        // pitch up
        {{0, 0, 90}, kRight, kUp},           // roll
        {{0, 180, 0}, kForward, -kForward},
        // Order checks: X is applied before Y, and Z before X.
        {{90, 90, 0}, kForward, {0, -1, 0}},
        {{90, 0, 90}, kRight, kForward},
        {{0, 90, 90}, kRight, kUp},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(vecNear(Quat::fromEuler(c.euler) * c.input, c.expected))
            << "euler (" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
    }
}

TEST(MathQuat, EulerRoundTripsAwayFromPoles) {
    // Pitch stays strictly between -90 and 90 here, where a rotation has a single yaw and roll. At
    // 89.9 the split is still expected to be recovered.
    const std::vector<Vec3> angles = {
        {0, 0, 0},      {30, 45, 60},   {-30, -45, -60}, {10, 200, 350},
        {80, -170, 45}, {-89, 10, 20},  {0, 359.5f, 0},  {45, 0, 0},
        {0, 0, 270},    {5, 720, -725}, {89.9f, 30, 40},
    };
    for (const Vec3& in : angles) {
        const Vec3 out = Quat::fromEuler(in).toEuler();
        for (float v : {out.x, out.y, out.z}) {
            EXPECT_GE(v, 0.0f);
            // The upper bound is strict because adding 360 to a tiny negative angle can round to
            // exactly 360 in float.
            EXPECT_LT(v, 360.0f);
        }
        EXPECT_TRUE(sameAngle(out.x, in.x) && sameAngle(out.y, in.y) && sameAngle(out.z, in.z))
            << "in (" << in.x << ", " << in.y << ", " << in.z << ") out (" << out.x << ", " << out.y
            << ", " << out.z << ")";
    }
}

TEST(MathQuat, EulerOfAnyRotationRebuildsIt) {
    // Past the poles the angles differ but must still describe the same rotation.
    const std::vector<Vec3> angles = {
        {90, 20, 30}, {-90, 50, -10}, {120, 10, 20}, {180, 0, 0}, {270, 90, 180}, {135, 200, 300},
    };
    for (const Vec3& in : angles) {
        // The comparison is between rotations because the angles are not unique here. {120, 10,
        // 20} is the same rotation as {60, 190, 200}, and at pitch 90 just yaw minus roll matters,
        // so {90, 20, 30} equals {90, -10, 0}.
        const Quat q = Quat::fromEuler(in);
        const Vec3 out = q.toEuler();
        EXPECT_TRUE(quatNear(Quat::fromEuler(out), q, 1e-3f))
            << "in (" << in.x << ", " << in.y << ", " << in.z << ")";
    }
}

TEST(MathQuat, MultiplyAppliesRightOperandFirst) {
    const Quat yaw = Quat::angleAxis(90, kUp);
    const Quat pitch = Quat::angleAxis(90, kRight);
    // Pitch turns forward to down and yaw leaves down where it is. With the factors swapped, yaw
    // turns forward to right, which pitch about the right axis does not move.
    EXPECT_TRUE(vecNear((yaw * pitch) * kForward, Vec3{0, -1, 0}));
    EXPECT_TRUE(vecNear((pitch * yaw) * kForward, kRight));

    const Quat a = Quat::fromEuler({10, 20, 30});
    const Quat b = Quat::fromEuler({-40, 70, 5});
    const Vec3 v{0.3f, -2, 5};
    EXPECT_TRUE(vecNear((a * b) * v, a * (b * v)));
    EXPECT_TRUE(quatNear(Quat::identity() * a, a));
}

TEST(MathQuat, AngleAxisMatchesEulerAndNormalizesAxis) {
    EXPECT_TRUE(quatNear(Quat::angleAxis(90, {0, 5, 0}), Quat::fromEuler({0, 90, 0})));
    EXPECT_TRUE(quatNear(Quat::angleAxis(-30, kRight), Quat::fromEuler({-30, 0, 0})));
    // No axis means no rotation: the angle of 45 is ignored and the result is exactly identity.
    EXPECT_EQ(Quat::angleAxis(45, Vec3{}), Quat::identity());
}

TEST(MathQuat, InverseUndoesRotation) {
    const Quat q = Quat::fromEuler({25, -60, 110});
    const Vec3 v{1, 2, 3};
    EXPECT_TRUE(vecNear(inverse(q) * (q * v), v));
    EXPECT_TRUE(quatNear(q * inverse(q), Quat::identity()));
    // Non-unit input still inverts as a rotation once normalised.
    const Quat scaled{q.x * 3, q.y * 3, q.z * 3, q.w * 3};
    EXPECT_TRUE(quatNear(normalize(scaled), q));
    // Normalising makes the check independent of how inverse treats length. A plain conjugate
    // would give a product of length 9, a true inverse one of length 1, and both point to
    // identity.
    EXPECT_TRUE(quatNear(normalize(scaled * inverse(scaled)), Quat::identity()));
    // Unlike the zero vectors, which stay zero, a zero quaternion becomes identity, so the result
    // can still be used as a rotation.
    EXPECT_EQ(normalize(Quat{0, 0, 0, 0}), Quat::identity());
}

TEST(MathQuat, ApproxEqualTreatsNegatedQuatAsSameRotation) {
    const Quat q = Quat::fromEuler({10, 20, 30});
    EXPECT_TRUE(approxEqual(q, Quat{-q.x, -q.y, -q.z, -q.w}));
    EXPECT_FALSE(approxEqual(q, Quat::fromEuler({10, 21, 30})));
    // Both quaternions describe the same rotation, so the angle must ignore the sign. Taken
    // straight from the dot product of -1 it would be 360.
    EXPECT_NEAR(angleBetween(q, Quat{-q.x, -q.y, -q.z, -q.w}), 0.0f, 0.05f);
}

TEST(MathQuat, AngleBetween) {
    EXPECT_NEAR(angleBetween(Quat::identity(), Quat::fromEuler({0, 90, 0})), 90.0f, 1e-3f);
    // Across zero the two rolls are 20 apart; the long way round, 340, must not be reported.
    EXPECT_NEAR(angleBetween(Quat::fromEuler({0, 0, 10}), Quat::fromEuler({0, 0, 350})), 20.0f,
                1e-2f);
    EXPECT_NEAR(angleBetween(Quat::identity(), Quat::fromEuler({180, 0, 0})), 180.0f, 1e-2f);
}

TEST(MathQuat, LookRotationFacesForwardWithUpright) {
    struct Case {
        Vec3 forward, up;
    };
    // Forward need not have unit length and up need not be perpendicular to it. The last case,
    // forward along x with up (0, 1, 1), also asks for a roll.
    const std::vector<Case> cases = {
        {kForward, kUp},      {kRight, kUp},      {{1, 1, 1}, kUp},       {{-3, 0.5f, -2}, kUp},
        {{0, -1, 0.1f}, kUp}, {kForward, kRight}, {{2, 0, 0}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        const Quat q = Quat::lookRotation(c.forward, c.up);
        const Vec3 f = normalize(c.forward);
        EXPECT_TRUE(vecNear(q * kForward, f));
        const Vec3 up = q * kUp;
        EXPECT_NEAR(dot(up, f), 0.0f, 1e-4f);
        // The rotated up leans towards the requested up as far as forward allows.
        EXPECT_GT(dot(up, c.up), 0.0f);
        // Right stays perpendicular to the requested up, which together with the positive dot
        // product above fixes the roll completely.
        EXPECT_NEAR(dot(q * kRight, c.up), 0.0f, 1e-4f);
    }
    EXPECT_TRUE(quatNear(Quat::lookRotation(kRight), Quat::fromEuler({0, 90, 0})));
    EXPECT_TRUE(quatNear(Quat::lookRotation({0, -1, 0}), Quat::fromEuler({90, 0, 0})));
    EXPECT_EQ(Quat::lookRotation(Vec3{}), Quat::identity());
}

TEST(MathQuat, LookRotationStraightAlongUpStillFacesForward) {
    for (Vec3 f : {kUp, -kUp}) {
        // With forward parallel to up their cross product is zero and gives no right axis. The
        // rotation must then keep right on +x, so that the result is defined and not NaN.
        const Quat q = Quat::lookRotation(f, kUp);
        EXPECT_TRUE(vecNear(q * kForward, f));
        EXPECT_TRUE(vecNear(q * kRight, kRight));
    }
}

TEST(MathQuat, SlerpEndpointsAndMidpoint) {
    const Quat a = Quat::fromEuler({0, 10, 0});
    const Quat b = Quat::fromEuler({0, 110, 0});
    EXPECT_TRUE(quatNear(slerp(a, b, 0.0f), a));
    EXPECT_TRUE(quatNear(slerp(a, b, 1.0f), b));
    EXPECT_TRUE(quatNear(slerp(a, b, 0.5f), Quat::fromEuler({0, 60, 0})));
    // A quarter of the 100 degrees gives 10 + 25 = 35. This point tells slerp from a normalised
    // linear blend, which agrees at the midpoint but would reach about 33.75 here.
    EXPECT_TRUE(quatNear(slerp(a, b, 0.25f), Quat::fromEuler({0, 35, 0})));
}

TEST(MathQuat, SlerpTakesShortPath) {
    const Quat a = Quat::fromEuler({0, 350, 0});
    const Quat b = Quat::fromEuler({0, 30, 0});
    // One of b and negB has a negative dot product with a, so the two checks cover both signs.
    // Either way the path is the 40 degrees across zero, with its middle at 10 and not at 190.
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(quatNear(slerp(a, b, 0.5f), Quat::fromEuler({0, 10, 0})));
    EXPECT_TRUE(quatNear(slerp(a, negB, 0.5f), Quat::fromEuler({0, 10, 0})));
}

TEST(MathQuat, SlerpOfNearlyEqualRotationsStaysFinite) {
    const Quat a = Quat::fromEuler({0, 20, 0});
    const Quat b = Quat::fromEuler({0, 20.001f, 0});
    // At 0.001 degrees apart the cosine between the two rounds to 1 in float, so weights divided
    // by the sine of the angle would become 0 / 0.
    const Quat mid = slerp(a, b, 0.5f);
    EXPECT_TRUE(std::isfinite(mid.x) && std::isfinite(mid.w));
    EXPECT_TRUE(quatNear(mid, a));
    EXPECT_TRUE(quatNear(slerp(a, a, 0.3f), a));
}

// ---------------------------------------------------------------------------------------------
// Mat4

class MathMat4 : public ::testing::Test {
protected:
    // Uneven scale and a turn about all three axes make a wrong order of steps visible. Members
    // are initialised in declaration order, so these three must stay above m_, which is built from
    // them.
    const Vec3 t_{3, -2, 7};
    const Quat r_ = Quat::fromEuler({20, 130, -40});
    const Vec3 s_{2, 0.5f, 3};
    const Mat4 m_ = Mat4::trs(t_, r_, s_);
    const std::vector<Vec3> points_ = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 2, 3}, {-4, 0.5f, 9}};
};

TEST_F(MathMat4, TrsScalesThenRotatesThenTranslates) {
    for (const Vec3& p : points_) {
        const Vec3 byHand = t_ + r_ * Vec3{p.x * s_.x, p.y * s_.y, p.z * s_.z};
        EXPECT_TRUE(vecNear(m_.transformPoint(p), byHand));
        // A vector is a direction: it takes scale and rotation but not the translation, hence the
        // subtraction.
        EXPECT_TRUE(vecNear(m_.transformVector(p), byHand - t_));
    }
}

TEST_F(MathMat4, LayoutIsColumnMajor) {
    EXPECT_EQ(m_.m[12], t_.x);
    EXPECT_EQ(m_.m[13], t_.y);
    EXPECT_EQ(m_.m[14], t_.z);
    EXPECT_EQ(m_.m[15], 1.0f);
    EXPECT_EQ(m_.m[3], 0.0f);
    // at takes row then column, so row 0 of column 3 is m[3 * 4 + 0], the x translation at index
    // 12.
    EXPECT_EQ(m_.at(0, 3), t_.x);
    const Mat4 id = Mat4::identity();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(id.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
}

TEST_F(MathMat4, ProductAppliesRightMatrixFirst) {
    // Has both a rotation and an offset, so the product with m_ differs by order and each order is
    // checked separately.
    const Mat4 other = Mat4::trs({-1, 4, 0}, Quat::fromEuler({0, 0, 90}), {1, 1, 1});
    for (const Vec3& p : points_) {
        EXPECT_TRUE(
            vecNear((m_ * other).transformPoint(p), m_.transformPoint(other.transformPoint(p))));
        EXPECT_TRUE(
            vecNear((other * m_).transformPoint(p), other.transformPoint(m_.transformPoint(p))));
    }
}

TEST_F(MathMat4, InverseAffineUndoesNonUniformTransform) {
    // Because the scale is uneven, transposing the upper 3x3 part would not invert it; the scale
    // has to be divided out as well. Both directions are checked.
    const Mat4 inv = m_.inverseAffine();
    for (const Vec3& p : points_) {
        EXPECT_TRUE(vecNear(inv.transformPoint(m_.transformPoint(p)), p));
        EXPECT_TRUE(vecNear(m_.transformPoint(inv.transformPoint(p)), p));
    }
    const Mat4 product = inv * m_;
    const Mat4 id = Mat4::identity();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], id.m[i], 1e-4f) << "element " << i;
}

TEST_F(MathMat4, InverseAffineOfSingularMatrixIsIdentity) {
    // Zero scale on y flattens space onto a plane, so the determinant is zero and no inverse
    // exists. The defined fallback is an exact identity, not infinities.
    const Mat4 flat = Mat4::trs(t_, r_, {1, 0, 1});
    const Mat4 inv = flat.inverseAffine();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(inv.m[i], Mat4::identity().m[i]);
}

}  // namespace
}  // namespace rf
