#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// A skip button's target: goes straight to the scene at build index 2, with no loading phase.
class loding2 : public rf::Component {
public:
    static constexpr int32_t kScene = 2;

    void skip();

    static void describe(rf::TypeBuilder<loding2>& t);
};

}  // namespace game
