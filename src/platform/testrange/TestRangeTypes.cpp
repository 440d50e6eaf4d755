/*
 * Ties each of the test range's component classes to a string equal to its class name; a new
 * behaviour for the range needs its include and its line here.
 */
#include "platform/testrange/TestRangeTypes.h"

#include "platform/testrange/PatrolWalker.h"
#include "platform/testrange/RangeInput.h"
#include "platform/testrange/TargetDummy.h"
#include "platform/testrange/TriggerCounter.h"

namespace rf {

void registerTestRangeTypes(TypeRegistry& registry) {
    registry.addComponent<PatrolWalker>("PatrolWalker");
    registry.addComponent<TriggerCounter>("TriggerCounter");
    registry.addComponent<TargetDummy>("TargetDummy");
    registry.addComponent<RangeInput>("RangeInput");
}

}  // namespace rf
