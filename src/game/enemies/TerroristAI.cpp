#include "game/enemies/TerroristAI.h"

namespace game {

bool TerroristAI::giveReward = false;

void TerroristAI::describe(rf::TypeBuilder<TerroristAI>& t) {
    t.classField("giveReward", &TerroristAI::giveReward);
}

}  // namespace game
