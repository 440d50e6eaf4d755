#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Contact.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

// Counts what passes through the trigger on its object, for scripts to check.
class TriggerCounter : public Component {
public:
    int32_t enters = 0;
    int32_t exits = 0;
    int32_t inside = 0;  // colliders inside right now

    void onTriggerEnter(const Contact&) {
        ++enters;
        ++inside;
    }
    void onTriggerExit(const Contact&) {
        ++exits;
        --inside;
    }

    static void describe(TypeBuilder<TriggerCounter>& t) {
        t.state("enters", &TriggerCounter::enters);
        t.state("exits", &TriggerCounter::exits);
        t.state("inside", &TriggerCounter::inside);
    }
};

}  // namespace rf
