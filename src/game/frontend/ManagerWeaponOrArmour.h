#pragma once

#include "platform/core/Component.h"

namespace game {

// A plain marker some scene objects carry; nothing reads it and it has no behaviour.
class ManagerWeaponOrArmour : public rf::Component {};

}  // namespace game
