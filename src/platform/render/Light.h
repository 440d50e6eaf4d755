#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

enum class LightType { Directional, Point };

// A light from its object: a directional light shines down the object's +Z from afar (the
// sun; the brightest one casts the shadows), a point light from the object's position out to
// `range`. The renderer uses one sun and the four point lights that matter most per view.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1.0f, 0.95f, 0.84f, 1};
    float intensity = 1.0f;
    float range = 10.0f;
    bool castShadows = true;

    void onEnable();
    void onDisable();
    static void describe(TypeBuilder<Light>& t);
};

}  // namespace rf
