// Keeps to its layer: the test range includes itself.
#pragma once
#include "platform/testrange/Other.h"
