// Crosses: the renderer includes the UI.
#include "platform/ui/Widget.h"
