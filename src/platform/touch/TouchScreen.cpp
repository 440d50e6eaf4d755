/*
 * Picks the density from the override, then the reading cached for this frame, then the device,
 * with kFallbackDpi as the last resort.
 */
#include "platform/touch/TouchScreen.h"

#include <cmath>

#include "platform/input/Device.h"

namespace rf {
namespace {

bool usableDpi(float dpi) {
    return std::isfinite(dpi) && dpi > 0.0f;
}

}  // namespace

float TouchScreen::dpi() const {
    if (override_ > 0.0f) return override_;
    const uint64_t frame = world_.time().frameCount();
    // A cached density of 0 means nothing was read yet, so frame 0 cannot match by accident.
    if (cachedDpi_ > 0.0f && cachedFrame_ == frame) return cachedDpi_;
    const Device* device = world_.findService<Device>();
    const float reported = device ? device->dpi() : 0.0f;
    cachedDpi_ = usableDpi(reported) ? reported : kFallbackDpi;
    cachedFrame_ = frame;
    return cachedDpi_;
}

void TouchScreen::setDpiOverride(float dpi) {
    override_ = usableDpi(dpi) ? dpi : 0.0f;
}

}  // namespace rf
