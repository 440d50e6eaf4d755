// Crosses: the renderer includes the UI, by a path relative to itself.
#pragma once
#include "../ui/UiSystem.h"
