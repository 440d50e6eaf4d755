#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// Registers the UI components (Canvas, Widget, PanelGroup, Text, Image, Button, Toggle,
// Slider, ScrollView, GridLayout), their enums and the listener record.
void registerUiTypes(TypeRegistry& registry);

}  // namespace rf
