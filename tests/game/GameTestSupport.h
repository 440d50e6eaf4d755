// What the game's tests share: an engine that keeps its log and preferences to itself and knows
// the platform's and the game's types, and test names taken from the rows of a case table.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayBot.h"
#include "game/enemies/TerroristAI.h"
#include "game/level/GameplayController.h"
#include "game/monetization/EventLogger.h"
#include "game/progress/GameData.h"
#include "game/progress/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "support/CaseName.h"
#include "support/QuietEngine.h"

namespace game_test {

using rf::test::quietEngineConfig;

inline void registerAll(rf::TypeRegistry& r) {
    rf::registerPlatformTypes(r);
    game::registerTypes(r);
}

// Class-wide values outlive worlds: each test starts and ends with them as a fresh game has them.
inline void resetSharedState() {
    game::GameplayController::next = false;
    game::TerroristAI::giveReward = false;
    game::AutoPlayBot::engaged = false;
    game::GameManager::instance = {};
    game::GameData::Instance = {};
    game::EventLogger::Instance().clearEvents();
}

using rf::test::CaseName;

}  // namespace game_test
