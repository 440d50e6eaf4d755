/*
 * Drives the random generator from fixed seeds, so a failure here repeats on the next run. The
 * first tests look at the raw 32-bit stream and at stateHash(), which together show whether two
 * generators stand at the same point. The later ones draw floats, ranges and points in unit
 * shapes, checking bounds as well as counts and averages. Within a test the order of draws
 * matters, because one draw moves the state for the next.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace rf {
namespace {

// Takes the generator by reference, so the caller's stream moves on by count draws and a later
// call continues where this one stopped.
std::vector<uint32_t> draw(Random& rng, int count) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(rng.nextU32());
    return out;
}

TEST(Random, SameSeedSameSequence) {
    for (uint64_t seed : {uint64_t{0}, uint64_t{1}, uint64_t{12345}, ~uint64_t{0}}) {
        Random a(seed);
        Random b(seed);
        EXPECT_EQ(draw(a, 64), draw(b, 64)) << "seed " << seed;
        EXPECT_EQ(a.stateHash(), b.stateHash());
    }
}

TEST(Random, ReseedRestartsSequence) {
    Random fresh(77);
    Random reused(3);
    // Ten draws move the state away from its start, so equal hashes after the reseed show that
    // nothing of the old stream is left.
    draw(reused, 10);
    reused.seed(77);
    EXPECT_EQ(reused.stateHash(), fresh.stateHash());
    EXPECT_EQ(draw(reused, 16), draw(fresh, 16));
}

TEST(Random, DifferentSeedsDiffer) {
    // 0x100000000 has the same low 32 bits as seed 0, so a seeding that dropped the upper half
    // would make those two equal.
    const std::array<uint64_t, 5> seeds = {0, 1, 2, 0x100000000ull, ~uint64_t{0}};
    for (size_t i = 0; i < seeds.size(); ++i) {
        for (size_t j = i + 1; j < seeds.size(); ++j) {
            Random a(seeds[i]);
            Random b(seeds[j]);
            EXPECT_NE(a.stateHash(), b.stateHash());
            EXPECT_NE(draw(a, 8), draw(b, 8)) << seeds[i] << " vs " << seeds[j];
        }
    }
}

TEST(Random, StateHashFollowsDraws) {
    Random rng(9);
    const uint64_t before = rng.stateHash();
    // Reading the hash must not advance the generator, or comparing two states would itself change
    // them.
    EXPECT_EQ(rng.stateHash(), before);
    rng.nextU32();
    EXPECT_NE(rng.stateHash(), before);
}

// Replays and saved world hashes depend on these exact numbers: if this fails, the generator or
// its seeding changed, which breaks every recorded session.
TEST(Random, SequenceIsPinned) {
    Random zero(0);
    EXPECT_EQ(draw(zero, 4),
              (std::vector<uint32_t>{0xDEC9045Du, 0x9A089D75u, 0xAB77D362u, 0xC3E16405u}));
    Random other(12345);
    EXPECT_EQ(draw(other, 4),
              (std::vector<uint32_t>{0x89F4BEFDu, 0x94E95A78u, 0x7A8293BCu, 0xF0F3CCF8u}));
    EXPECT_EQ(other.stateHash(), 0xDAF9CAB2CE127D37ull);
}

TEST(Random, ValueStaysInUnitInterval) {
    Random rng(4);
    for (int i = 0; i < 10000; ++i) {
        const float v = rng.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

TEST(Random, IntRangeStaysInBounds) {
    struct Case {
        int min, max;
    };
    // The upper bound is exclusive, so {7, 8} can only give 7. The width of {INT_MIN, INT_MAX} is
    // 2^32 - 1, which does not fit in an int.
    const std::vector<Case> cases = {
        {0, 10}, {-5, 5}, {-10, -3}, {7, 8}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 1}, {0, 3},
    };
    Random rng(11);
    for (const Case& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const int v = rng.range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
        }
    }
}

TEST(Random, IntRangeEmptyReturnsMin) {
    Random rng(1);
    EXPECT_EQ(rng.range(5, 5), 5);
    EXPECT_EQ(rng.range(5, 2), 5);
    EXPECT_EQ(rng.range(-3, -8), -3);
}

TEST(Random, FloatRangeStaysInBounds) {
    struct Case {
        float a, b, lo, hi;
    };
    // The ends may come in either order, so lo and hi hold them sorted for the checks. Unlike the
    // int range, the upper end itself is accepted.
    const std::vector<Case> cases = {
        {0, 1, 0, 1},
        {-3, -1, -3, -1},
        {2, 2, 2, 2},
        {5, -5, -5, 5},
        {-1e-3f, 1e-3f, -1e-3f, 1e-3f},
        {1e30f, -1e30f, -1e30f, 1e30f},
    };
    Random rng(21);
    for (const Case& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const float v = rng.range(c.a, c.b);
            ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
            ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
        }
    }
}

TEST(Random, IntRangeIsRoughlyUniform) {
    Random rng(2024);
    constexpr int kDraws = 100000;
    std::array<int, 10> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts.at(static_cast<size_t>(rng.range(0, 10)));
    for (int bucket = 0; bucket < 10; ++bucket) {
        // A bucket expects 10000 hits with a standard deviation of about 95, so the limits lie
        // more than five deviations out.
        EXPECT_GT(counts.at(static_cast<size_t>(bucket)), 9500) << "bucket " << bucket;
        EXPECT_LT(counts.at(static_cast<size_t>(bucket)), 10500) << "bucket " << bucket;
    }
}

TEST(Random, FloatRangeCoversInterval) {
    Random rng(5);
    float lo = 1.0f;
    float hi = 0.0f;
    float sum = 0.0f;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const float v = rng.range(0.0f, 1.0f);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        sum += v;
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_NEAR(sum / kDraws, 0.5f, 0.02f);
}

TEST(Random, UnitShapes) {
    Random rng(8);
    Vec3 sphereSum;
    Vec2 circleSum;
    Vec3 surfaceSum;
    // The mean of 5000 independent unit vectors is typically about 1/sqrt(5000) = 0.014 long, so
    // the 0.05 limits leave room for chance but catch a lean to one side.
    constexpr int kDraws = 5000;
    for (int i = 0; i < kDraws; ++i) {
        const Vec3 inside = rng.insideUnitSphere();
        ASSERT_LE(length(inside), 1.0f);
        sphereSum += inside;
        const Vec2 disc = rng.insideUnitCircle();
        ASSERT_LE(length(disc), 1.0f);
        circleSum += disc;
        const Vec3 surface = rng.onUnitSphere();
        ASSERT_NEAR(length(surface), 1.0f, 1e-5f);
        surfaceSum += surface;
    }
    // Centred on the origin, i.e. every octant and direction gets drawn.
    EXPECT_LT(length(sphereSum / kDraws), 0.05f);
    EXPECT_LT(length(circleSum / kDraws), 0.05f);
    EXPECT_LT(length(surfaceSum / kDraws), 0.05f);
}

}  // namespace
}  // namespace rf
