#pragma once

#include "platform/core/Component.h"
#include "platform/core/Contact.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace game {

class TerroristAI;

// A terrorist's sight: a trigger volume on or below the terrorist whose shape is its field of
// view. The player walking into it raises the alert; there is no line-of-sight test.
class PlayerDetector : public rf::Component {
public:
    rf::Ref<TerroristAI> _parent;

    void onFirstFrame();
    void onTriggerEnter(const rf::Contact& contact);

    static void describe(rf::TypeBuilder<PlayerDetector>& t);
};

}  // namespace game
