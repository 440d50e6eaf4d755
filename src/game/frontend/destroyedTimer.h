#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// Removes its object a while after its first frame (a logo that shows for a moment).
class destroyedTimer : public rf::Component {
public:
    float _timeToDestroy = 2.0f;  // scaled seconds

    void onFirstFrame();

    static void describe(rf::TypeBuilder<destroyedTimer>& t);
};

}  // namespace game
