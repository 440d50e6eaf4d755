#include "platform/shooter/ShooterTypes.h"

namespace rf {

void registerPlayerTypes(TypeRegistry& registry) {
    (void)registry;
}

}  // namespace rf
