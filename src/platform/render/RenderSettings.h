#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

enum class FogMode { Linear, Exponential };

// Scene-wide look: ambient light, fog and shadows. The first enabled one counts; without any,
// the defaults below apply.
class RenderSettings : public Component {
public:
    Color ambientColor{0.40f, 0.44f, 0.52f, 1};
    Color fogColor{0.80f, 0.84f, 0.86f, 1};
    bool fogEnabled = false;
    FogMode fogMode = FogMode::Linear;
    float fogStart = 40.0f;
    float fogEnd = 220.0f;
    float fogDensity = 0.01f;  // exponential fog
    float shadowDistance = 60.0f;
    float shadowStrength = 0.75f;  // 1 = black shadows

    void onEnable();
    void onDisable();
    static void describe(TypeBuilder<RenderSettings>& t);
};

}  // namespace rf
