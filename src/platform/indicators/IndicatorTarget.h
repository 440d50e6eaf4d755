#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

// Marks its object on the off-screen indicators (when the scene has them) from its first
// frame; the display forgets it when it is destroyed. The scene-data way to register a target.
class IndicatorTarget : public Component {
public:
    int32_t style = 0;
    float heightOffset = 0.0f;  // metres above the object's origin the marker points at

    void onFirstFrame();

    static void describe(TypeBuilder<IndicatorTarget>& t);
};

}  // namespace rf
