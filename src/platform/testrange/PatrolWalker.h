#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

// Walks its navigation agent around a loop of waypoints, and tells its animator how fast it
// goes. The test range's stand-in for a patrolling character.
class PatrolWalker : public Component {
public:
    std::vector<ObjectRef> waypoints;
    float arriveDistance = 0.6f;
    int32_t current = 0;  // index of the waypoint it is heading for
    int32_t laps = 0;     // loops completed

    void onFirstFrame();
    void onFrame();

    static void describe(TypeBuilder<PatrolWalker>& t);

private:
    void headFor(int32_t index);
    bool warned_ = false;
};

}  // namespace rf
