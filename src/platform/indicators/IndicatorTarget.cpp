/*
 * Hands its object, style and height offset to the indicator display once, on the first frame, so
 * later changes to these fields do not reach it.
 */
#include "platform/indicators/IndicatorTarget.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/indicators/OffscreenIndicators.h"

namespace rf {

void IndicatorTarget::onFirstFrame() {
    if (OffscreenIndicators* display = OffscreenIndicators::find(world()))
        display->registerTarget(object().ref(), style, heightOffset);
}

void IndicatorTarget::describe(TypeBuilder<IndicatorTarget>& t) {
    t.field("style", &IndicatorTarget::style).field("heightOffset", &IndicatorTarget::heightOffset);
}

}  // namespace rf
