#pragma once

#include <string>
#include <vector>

#include "game/progress/Level.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// A campaign: its title and description for the menu and its levels in play order.
struct Mission {
    std::string name;
    std::string description;
    std::vector<Level> Levels;

    const std::string& getName() const { return name; }
    const std::string& getDescription() const { return description; }

    static void describe(rf::TypeBuilder<Mission>& t);
};

}  // namespace game
