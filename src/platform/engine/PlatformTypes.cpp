#include "platform/engine/PlatformTypes.h"

namespace rf {

void registerPlatformTypes(TypeRegistry& registry) {
    (void)registry;  // the world services add their components here as they arrive
}

}  // namespace rf
