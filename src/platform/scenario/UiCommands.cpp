#include "platform/scenario/ServiceCommands.h"

namespace rf {

void addUiCommands(ScenarioRunner& runner) { (void)runner; }

}  // namespace rf
