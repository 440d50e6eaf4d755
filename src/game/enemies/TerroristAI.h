#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// The terrorists' behaviour is still to be written; for now the class only carries the kill
// flag that a terrorist's death sets and the gameplay controller turns into kill money.
class TerroristAI : public rf::Component {
public:
    // Set at every death, read and cleared by the gameplay controller each frame.
    static bool giveReward;

    static void describe(rf::TypeBuilder<TerroristAI>& t);
};

}  // namespace game
