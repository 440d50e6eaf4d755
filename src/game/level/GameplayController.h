#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/progress/Level.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class AudioSource;
class Image;
class Text;
}  // namespace rf

namespace game {

class SoundController;

// Runs one level of the level scene from start to result: picks the selected level, puts the
// player on its start point, keeps the HUD current, pays and unlocks on a win, and answers the
// pause and result panels' buttons.
class GameplayController : public rf::Component {
public:
    // One level's own content in the level scene, in catalogue order.
    struct LevelDesing {
        rf::ObjectRef PlayerStartPose;  // an empty object: its position and rotation
        rf::ObjectRef LevelObj;         // root of the level's terrorists and props
        bool isSniperLevel = false;     // the catalogue's flag decides; kept for the scenes
        int32_t SniperBullets = 5;

        static void describe(rf::TypeBuilder<LevelDesing>& t);
    };

    bool a = true;  // the next pause shows ads
    rf::Ref<SoundController> soundController;
    rf::Ref<rf::AudioSource> BulletHit;
    rf::ObjectRef BloodImg;
    rf::ObjectRef enimiDeadReward;
    int32_t gameplayRewaded = 0;  // kill money on the HUD; never paid into the cash
    rf::Ref<rf::Text> gamePlayReward;
    rf::Ref<rf::Text> TargetTxt;
    rf::Ref<rf::Text> ScoreTxt;
    rf::Ref<rf::Image> PlayerHealthBar;
    rf::ObjectRef Player;
    // The level's catalogue record is not kept: it is looked up by this index each time
    // (selectedLevelRecord, "_selectedLevel" to tools), as the catalogue can be replaced under
    // a running level.
    int32_t SelectedLevel = 0;
    bool Testing = false;  // keep the scene's SelectedLevel instead of the stored one
    rf::ObjectRef _tutorialPanel;
    rf::ObjectRef _levelObjectivePanel;
    rf::ObjectRef _levelComplete;
    rf::ObjectRef _levelFailed;
    rf::ObjectRef _levelPaused;
    // Survives scene loads: tells the main menu to go straight to level selection.
    static bool next;
    bool gamePaused = false;
    std::vector<LevelDesing> AllLevels;

    void onCreate();
    void onFirstFrame();
    void onFrame();

    void SetPlayerHealth(float h);
    void updateTargetTxt(int32_t t, int32_t totalTarget);
    void updateScoreTxt(int32_t score);
    void LevelCompleted();
    void LevelFailed();

    void GamePause();
    void OnContinueePressed();
    void OnReplayPressed();
    void OnHomePressed();
    void ShowTutorial();

    void StartGame();
    void ShowLevelObjective();
    void ActivateLevel(int32_t sLevel);
    void Delay();

    // Level SelectedLevel of mission 0 in the catalogue; null when it has no such level.
    const Level* selectedLevelRecord() const;

    // Whether this level start has shown its result (complete or failed panel).
    bool resultShown() const { return completedShown_ || failedShown_; }

    static void describe(rf::TypeBuilder<GameplayController>& t);

private:
    void checkCatalogue();
    void readSelectedLevel();
    int32_t catalogueLevelCount() const;
    int32_t levelBound() const;
    void placePlayer(const LevelDesing& entry, size_t index);
    void setUpSniper(const LevelDesing& entry);
    void unlockNextLevel();
    int32_t rewardOfSelectedLevel();
    void leaveFor(int32_t scene);
    void vibrate();
    bool levelAlreadyWon() const;
    bool resultDecided() const;
    SoundController* sound() const;
    rf::Object* objectOf(rf::ObjectRef ref, const std::string& field);
    rf::Text* textOf(rf::Ref<rf::Text> ref, const std::string& field);
    void setActive(rf::ObjectRef ref, const std::string& field, bool active);
    void reportOnce(const std::string& key, const std::string& message);

    bool completedShown_ = false;
    bool failedShown_ = false;
    std::set<std::string> reported_;
};

}  // namespace game
