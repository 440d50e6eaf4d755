#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// Slow motion on demand: while space is held the clock runs at slowdownFactor (physics steps
// shrink with it so motion stays smooth); once released it climbs back to normal speed over
// slowdownLength seconds of real time, and the physics step goes back to its default there.
// It writes the clock's slow-motion request only, so a pause always wins over it.
class TimeManager : public rf::Component {
public:
    static constexpr float kNormalFixedStep = 0.02f;

    float slowdownFactor = 0.25f;
    float slowdownLength = 2.0f;

    void onFrame();
    void onDisable();

    static void describe(rf::TypeBuilder<TimeManager>& t);

private:
    void backToNormal();

    bool slowing_ = false;  // it holds the clock's slow-motion request
};

}  // namespace game
