#include "platform/scenario/ServiceCommands.h"

namespace rf {

void addRenderCommands(ScenarioRunner& runner) { (void)runner; }

}  // namespace rf
