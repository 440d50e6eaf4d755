#pragma once

#include "platform/core/Component.h"

namespace rf {

// Where the world is heard from: sounds placed in the world fade with their distance from
// this object and pan by its right side. One per scene: a second one enabled at the same time
// is warned about, and the first stays the ear until it goes.
class AudioListener : public Component {
public:
    void onEnable();
    void onDisable();
};

}  // namespace rf
