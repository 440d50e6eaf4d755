// Keeps to its layer: the UI may include the renderer.
#pragma once
#include "platform/render/Fine.h"
