#pragma once

#include <cstdint>
#include <string>

#include "platform/core/TypeRegistry.h"

namespace game {

// A head-shot goal the catalogue can carry; no behaviour reads it yet.
struct TargetAchievement {
    bool canTakeHeadShots = false;
    int32_t headShots = 0;

    static void describe(rf::TypeBuilder<TargetAchievement>& t);
};

// One level of the campaign, as authored in the catalogue. Read-only at run time.
struct Level {
    std::string objective;
    int32_t reward = 0;
    int32_t target = 0;  // terrorists to eliminate
    bool isSniperLevel = false;

    const std::string& getObjective() const { return objective; }
    // A negative reward is bad content (reported when the level scene loads): a win never takes
    // cash away.
    int32_t getReward() const { return reward < 0 ? 0 : reward; }
    int32_t getTarget() const { return target; }

    static void describe(rf::TypeBuilder<Level>& t);
};

}  // namespace game
