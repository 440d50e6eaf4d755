/*
 * Adds the style record and the indicator components to a type registry. OffscreenIndicators::find
 * looks its type up there and returns null when it is missing.
 */
#include "platform/indicators/IndicatorTypes.h"

#include "platform/indicators/IndicatorArrow.h"
#include "platform/indicators/IndicatorTarget.h"
#include "platform/indicators/OffscreenIndicators.h"

namespace rf {

void registerIndicatorTypes(TypeRegistry& registry) {
    registry.addRecord<IndicatorStyle>("IndicatorStyle");
    registry.addComponent<IndicatorArrow>("IndicatorArrow");
    registry.addComponent<OffscreenIndicators>("OffscreenIndicators");
    registry.addComponent<IndicatorTarget>("IndicatorTarget");
}

}  // namespace rf
