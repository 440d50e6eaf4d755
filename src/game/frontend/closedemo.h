#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// A quit button's target.
class closedemo : public rf::Component {
public:
    void CloseDemo();

    static void describe(rf::TypeBuilder<closedemo>& t);
};

}  // namespace game
