#include "platform/core/Random.h"

namespace rf {

namespace {

uint64_t splitmix64(uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint32_t rotl(uint32_t v, int k) {
    return (v << k) | (v >> (32 - k));
}

// Draws in [-1, 1); only add, multiply and compare, so results are bit-identical everywhere.
float signedUnit(Random& rng) {
    return rng.value() * 2.0f - 1.0f;
}

}  // namespace

Random::Random(uint64_t seedValue) {
    seed(seedValue);
}

void Random::seed(uint64_t seedValue) {
    uint64_t sm = seedValue;
    const uint64_t a = splitmix64(sm);
    const uint64_t b = splitmix64(sm);
    s_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
          static_cast<uint32_t>(b >> 32)};
    // xoshiro never leaves the all-zero state, so it must never start there.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::nextU32() {
    const uint32_t result = rotl(s_[1] * 5u, 7) * 9u;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

float Random::value() {
    // 24 bits fill a float mantissa exactly, so the result is never rounded up to 1.
    return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Reject the few draws at the bottom that would make r % span favour small values.
    const uint32_t threshold = (0u - span) % span;
    uint32_t r = nextU32();
    while (r < threshold) r = nextU32();
    return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

float Random::range(float minInclusive, float maxInclusive) {
    const float t = static_cast<float>(nextU32() >> 8) * (1.0f / 16777215.0f);
    const float v = minInclusive * (1.0f - t) + maxInclusive * t;
    const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    // The blend can round a hair past a bound.
    return v < lo ? lo : (v > hi ? hi : v);
}

Vec3 Random::insideUnitSphere() {
    // Rejection keeps the distribution uniform without trig, whose results vary by libm.
    for (;;) {
        const Vec3 p{signedUnit(*this), signedUnit(*this), signedUnit(*this)};
        if (lengthSquared(p) <= 1.0f) return p;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const Vec2 p{signedUnit(*this), signedUnit(*this)};
        if (lengthSquared(p) <= 1.0f) return p;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        const Vec3 p = insideUnitSphere();
        // Points near the centre would amplify rounding once normalised.
        if (lengthSquared(p) > 1e-4f) return normalize(p);
    }
}

uint64_t Random::stateHash() const {
    uint64_t lo = (static_cast<uint64_t>(s_[1]) << 32) | s_[0];
    const uint64_t hi = (static_cast<uint64_t>(s_[3]) << 32) | s_[2];
    uint64_t mixed = splitmix64(lo) ^ hi;
    return splitmix64(mixed);
}

}  // namespace rf
