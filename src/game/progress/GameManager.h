#pragma once

#include <cstdint>

#include "game/progress/Level.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace game {

class GameplayController;

// Where the level stands; terrorists read it every frame to stop fighting once it is decided.
enum class GameState : int32_t { Gameplay = 0, Paused = 1, Failed = 2, Completed = 3 };

// The referee of one level: counts the kills and the player's hit points, decides the result
// and hands it to the gameplay controller, which pays, unlocks and shows the panels.
class GameManager : public rf::Component {
public:
    // The manager of the current level scene; the next level scene's manager takes it over.
    static rf::Ref<GameManager> instance;
    static GameManager* live(const rf::World& world);

    GameState gameState = GameState::Gameplay;
    rf::Ref<GameplayController> gamePlayConrtroller;
    // The level being played, by its index in mission 0 of the catalogue (-1: none yet). Its
    // record is looked up when needed (currentLevel): the catalogue can be replaced under a
    // running level, and a kept pointer would dangle.
    int32_t currentLevelIndex = -1;
    float playerHealth = 100.0f;
    int32_t totalTarget = 0;  // never clamped: more deaths than the target drive it negative

    void onCreate();

    void setCurrentLevel(int32_t lvl);
    // The catalogue's record of the current level; null when it has none.
    const Level* currentLevel() const;
    void updateTerroristKills();
    void setPlayerHealth(float remainingHealth);
    void CheckGameStatus();
    // The player has nothing left to fight with (AmmoWatch): with targets standing the level is
    // lost, acted on as a death is.
    void outOfAmmunition();

    // The slow motion after the last kill: the player's bullet time for `realSeconds` of real
    // time (the slowed clock does not stretch it), then the status check. A second start moves
    // the end; one that does not end by itself leaves bullet time on, to a later start's end.
    void startSlowMotion(float realSeconds, bool endsByItself = true);
    bool slowMotionRunning() const { return isRoutineRunning(slowMotion_); }

    // True once every target of the level is down: from then on the level can only be won.
    bool lastKillMade() const { return currentLevel() != nullptr && totalTarget <= 0; }
    bool decided() const {
        return gameState == GameState::Completed || gameState == GameState::Failed;
    }

    static void describe(rf::TypeBuilder<GameManager>& t);

private:
    GameplayController* controller() const;
    rf::Routine endSlowMotionAfter(float realSeconds);

    bool resultActedOn_ = false;
    rf::RoutineId slowMotion_;
};

}  // namespace game
