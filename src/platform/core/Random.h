#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Math.h"

namespace rf {

// Deterministic random numbers: the same seed yields the same sequence with every compiler and
// standard library, which replays and world-state hashes rely on. Built on xoshiro128** seeded
// through splitmix64; every mapping to a range is done here with integer or exact float steps.
class Random {
public:
    explicit Random(uint64_t seedValue = 0);

    void seed(uint64_t seedValue);

    uint32_t nextU32();
    // Uniform in [0, 1).
    float value();
    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive]; the bounds may come in either order.
    float range(float minInclusive, float maxInclusive);

    Vec3 insideUnitSphere();
    Vec2 insideUnitCircle();
    Vec3 onUnitSphere();

    // Digest of the generator state, folded into world-state hashes.
    uint64_t stateHash() const;

private:
    std::array<uint32_t, 4> s_{};
};

}  // namespace rf
