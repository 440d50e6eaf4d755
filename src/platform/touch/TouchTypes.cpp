#include "platform/touch/TouchTypes.h"

namespace rf {

void registerTouchTypes(TypeRegistry& registry) {
    (void)registry;
}

}  // namespace rf
