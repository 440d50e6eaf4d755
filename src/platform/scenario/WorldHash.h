#pragma once

#include <cstdint>
#include <string>

namespace rf {

class World;

// A digest of everything a run could diverge in: every live object (path, active flag, local
// transform) in hierarchy order, every component's registered instance fields (references as
// paths, so handle numbers never leak in), the clock and the random generator. Two runs of
// the same script with the same seed give the same digest.
uint64_t worldStateHash(World& world);

// 16 lowercase hex digits.
std::string formatHash(uint64_t hash);

}  // namespace rf
