#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// Marks a template gun as chosen: "Gun1", "Gun2" or "Gun3" becomes 1. Nothing clears them.
class SelectGun : public rf::Component {
public:
    void SelectGunButton(int32_t any);

    static void describe(rf::TypeBuilder<SelectGun>& t);
};

}  // namespace game
