#pragma once

#include "platform/core/Component.h"

namespace game {

// A plain marker some scene objects carry; nothing reads it and it has no behaviour.
class Ball : public rf::Component {};

}  // namespace game
