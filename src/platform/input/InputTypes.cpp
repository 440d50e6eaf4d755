/*
 * Registers nothing: the registry passed in is left as it was.
 */
#include "platform/input/InputTypes.h"

namespace rf {

void registerInputTypes(TypeRegistry& registry) {
    (void)registry;
}

}  // namespace rf
