#pragma once

#include <cstdint>

#include "platform/core/World.h"

namespace rf {

// How big the screen's pixels are, for the touch controls: they state sizes and travel in
// millimetres so a control feels the same under the thumb on a small phone and a large
// tablet. The density is the device's (Device::dpi) unless overridden; a device that does not
// know it, or reports nonsense, counts as kFallbackDpi.
class TouchScreen : public WorldService {
public:
    static constexpr float kFallbackDpi = 160.0f;
    static constexpr float kMillimetresPerInch = 25.4f;

    explicit TouchScreen(World& world) : world_(world) {}

    float dpi() const;
    float pixelsPerMillimetre() const { return dpi() / kMillimetresPerInch; }
    // Pins the density (a device that misreports it, or a test playing several screens);
    // 0 or less goes back to the device's.
    void setDpiOverride(float dpi);
    float dpiOverride() const { return override_; }

private:
    World& world_;
    float override_ = 0.0f;
    // Asking the platform every time a control wants it would be wasteful: once per frame.
    mutable uint64_t cachedFrame_ = 0;
    mutable float cachedDpi_ = 0.0f;
};

}  // namespace rf
