#include "platform/scenario/ServiceCommands.h"

namespace rf {

void addInputCommands(ScenarioRunner& runner) { (void)runner; }

}  // namespace rf
