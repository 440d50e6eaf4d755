// Crosses: the engine layer includes the game, in angle brackets.
#include <vector>
#include <game/level/Level.h>
