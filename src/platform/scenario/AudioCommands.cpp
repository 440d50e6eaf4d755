#include "platform/scenario/ServiceCommands.h"

namespace rf {

void addAudioCommands(ScenarioRunner& runner) { (void)runner; }

}  // namespace rf
