#include "game/progress/GameManager.h"

#include <string>

#include "game/level/GameplayController.h"
#include "game/progress/GameData.h"
#include "game/weapons/InputControl.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace game {

namespace {

constexpr float kSlowMotionSeconds = 3.0f;
constexpr float kPlayerDeadBelow = 1.0f;  // hit points, the player body's own death line

}  // namespace

rf::Ref<GameManager> GameManager::instance;

GameManager* GameManager::live(const rf::World& world) {
    return world.get(instance);
}

void GameManager::onCreate() {
    // A manager left over from an earlier level scene reads as gone, so the new one takes over;
    // a second manager in the same scene does not.
    if (!live(world())) instance = world().refTo(*this);
    if (GameplayController* found = world().findFirst<GameplayController>()) {
        gamePlayConrtroller = world().refTo(*found);
    }
    gameState = GameState::Gameplay;
}

GameplayController* GameManager::controller() const {
    return world().get(gamePlayConrtroller);
}

void GameManager::setCurrentLevel(int32_t lvl) {
    currentLevelIndex = lvl;
    resultActedOn_ = false;
    log().info("GameManager: playing the selected Level");
    const Level* level = currentLevel();
    totalTarget = level ? level->getTarget() : 0;
    if (GameplayController* c = controller()) c->updateTargetTxt(totalTarget, totalTarget);
}

const Level* GameManager::currentLevel() const {
    const GameData* data = GameData::instance(world());
    return data ? data->findLevel(0, currentLevelIndex) : nullptr;
}

void GameManager::startSlowMotion(float realSeconds, bool endsByItself) {
    stopRoutine(slowMotion_);
    slowMotion_ = {};
    const float endsAt = static_cast<float>(time().realtimeSinceStartup()) + realSeconds;
    if (InputControl* input = world().findFirst<InputControl>())
        input->slowMotionStarted(endsByItself, endsAt);
    if (endsByItself) slowMotion_ = startRoutine(endSlowMotionAfter(realSeconds));
}

// The end comes even while the player is dead or restarting, or without a player at all:
// otherwise the level would never be decided.
rf::Routine GameManager::endSlowMotionAfter(float realSeconds) {
    co_await rf::realSeconds(realSeconds);
    if (InputControl* input = world().findFirst<InputControl>()) input->slowMotionEnded();
    CheckGameStatus();
}

void GameManager::updateTerroristKills() {
    if (totalTarget == 1) startSlowMotion(kSlowMotionSeconds);
    --totalTarget;
    if (totalTarget <= 0) gameState = GameState::Completed;
    const Level* level = currentLevel();
    const int32_t target = level ? level->getTarget() : 0;
    if (GameplayController* c = controller()) c->updateTargetTxt(totalTarget, target);
}

void GameManager::setPlayerHealth(float remainingHealth) {
    playerHealth = remainingHealth;
    GameplayController* c = controller();
    if (c) c->SetPlayerHealth(remainingHealth);
    // The player body dies below 1 hit point and reports nothing after that, so a hit that
    // leaves a fraction of a point (a blast's falloff) must end the level as well as one that
    // leaves nothing: otherwise the level would never be decided.
    if (playerHealth < kPlayerDeadBelow) {
        if (c) c->SetPlayerHealth(0.0f);
        gameState = totalTarget <= 0 ? GameState::Completed : GameState::Failed;
    }
    CheckGameStatus();
}

void GameManager::CheckGameStatus() {
    GameplayController* c = controller();
    // One result per level start, whoever showed it first (the health bar can fail the level
    // before any check runs).
    if (resultActedOn_ || (c && c->resultShown())) return;
    if (gameState == GameState::Failed) {
        resultActedOn_ = true;
        if (c) c->LevelFailed();
    } else if (gameState == GameState::Completed) {
        resultActedOn_ = true;
        if (c) c->LevelCompleted();
    }
}

void GameManager::outOfAmmunition() {
    if (decided() || totalTarget <= 0) return;
    log().info("GameManager: the player is out of ammunition with " + std::to_string(totalTarget) +
               " targets left");
    gameState = GameState::Failed;
    CheckGameStatus();
}

void GameManager::describe(rf::TypeBuilder<GameManager>& t) {
    t.classField("instance", &GameManager::instance);
    t.state("gameState", &GameManager::gameState);
    t.state("gamePlayConrtroller", &GameManager::gamePlayConrtroller);
    t.state("currentLevelIndex", &GameManager::currentLevelIndex);
    t.lookup<&GameManager::currentLevel>("currentLevel");
    t.state("playerHealth", &GameManager::playerHealth);
    t.state("totalTarget", &GameManager::totalTarget);
    t.state("resultActedOn", &GameManager::resultActedOn_);
    t.op("updateTerroristKills", &GameManager::updateTerroristKills);
    t.op("setPlayerHealth", &GameManager::setPlayerHealth);
    t.op("CheckGameStatus", &GameManager::CheckGameStatus);
    t.op("outOfAmmunition", &GameManager::outOfAmmunition);
}

}  // namespace game
