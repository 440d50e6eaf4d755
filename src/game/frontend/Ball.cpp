#include "game/frontend/Ball.h"

// Nothing to define: the type exists so scenes that carry it load.
