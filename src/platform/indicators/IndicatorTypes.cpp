#include "platform/indicators/IndicatorTypes.h"

namespace rf {

void registerIndicatorTypes(TypeRegistry& registry) {
    (void)registry;
}

}  // namespace rf
