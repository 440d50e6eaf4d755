#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {
class ScenarioRunner;
}

namespace game {

// Registers every component, record and enum of the game with the type registry.
void registerTypes(rf::TypeRegistry& registry);

// One per subsystem folder, each in its folder's <Folder>Types.cpp.
void registerProgressTypes(rf::TypeRegistry& registry);
void registerLevelTypes(rf::TypeRegistry& registry);
void registerAutoplayTypes(rf::TypeRegistry& registry);
void registerEnemiesTypes(rf::TypeRegistry& registry);
void registerWeaponsTypes(rf::TypeRegistry& registry);
void registerFrontendTypes(rf::TypeRegistry& registry);
void registerMonetizationTypes(rf::TypeRegistry& registry);
void registerTemplateTypes(rf::TypeRegistry& registry);

// The scenario runner's commands that check the game's own services (analytics events...).
void addGameCommands(rf::ScenarioRunner& runner);

}  // namespace game
