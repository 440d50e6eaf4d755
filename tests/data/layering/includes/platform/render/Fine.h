// Keeps to its layer: the core, a neighbour in its own folder, and an include commented out.
#pragma once
#include "platform/core/Math.h"
// #include "platform/ui/Widget.h"
#include "Relative.h"
