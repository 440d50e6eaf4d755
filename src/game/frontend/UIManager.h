#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Button;
class PanelGroup;
class Slider;
class Text;
}  // namespace rf

namespace game {

class SoundController;
struct Level;

// Runs the main menu: switches between its named panels with a fade, goes back a step (also on
// Escape), shows the campaign's level buttons with their locks, types a chosen level's objective
// and then leaves for the pre-level loading screen, opens the store, settings and exit popups
// and the outside links, and after a completed level shows a waiting panel and an ad before it
// lands on level selection.
class UIManager : public rf::Component {
public:
    static constexpr const char* kLockedMessage = "You have to complete the previous level";
    static constexpr int32_t kLoadingScene = 2;
    static constexpr float kSelectionLeaveSeconds = 0.5f;
    static constexpr float kReturnWaitSeconds = 6.0f;
    static constexpr float kReturnAdSeconds = 1.0f;
    static constexpr float kAsyncLoadDelaySeconds = 2.5f;

    std::string currentMenu = "MainMenu";
    float changeSpeed = 2.0f;  // opacity per second of a panel fading in
    std::vector<rf::Ref<rf::PanelGroup>> Menues;
    rf::ObjectRef StorePanel;
    bool canChange = false;
    rf::Ref<rf::PanelGroup> CurrentMenuCG;
    rf::Ref<rf::Text> DescriptionTxt;
    rf::Ref<rf::Text> LevelTxt;
    float typingSpeed = 0.5f;  // seconds between two typed characters
    rf::Ref<rf::Text> MissionTitleTxt;
    rf::Ref<rf::Text> MissionDescriptionTxt;
    rf::ObjectRef GameStartPanel;
    std::string levelDescription = "Hello world!";
    rf::Ref<rf::Text> RewardTxt;
    rf::ObjectRef LevelParent;
    std::vector<rf::Ref<rf::Button>> LevelButtons;  // index = level; empty for a child without one
    rf::ObjectRef settingsPanel;
    rf::ObjectRef exitPanel;
    rf::ObjectRef loadingPanel;
    rf::Ref<rf::Slider> slider;
    int32_t unlockLevels = 0;
    std::vector<rf::ObjectRef> lockButtons;  // entry k covers the button of level k + 1
    rf::Ref<SoundController> soundController;
    rf::ObjectRef loadingPanel2;
    int32_t currentLevel = 0;

    void onFirstFrame();
    void onFrame();

    void OpenMenu(std::string Name);
    void Back();
    void SelectLevel(int32_t lvl);
    void PlayGame();
    void LoadingPanel_On();
    void settingsPanel_On();
    void settingsPanel_Off();
    void exitPanel_On();
    void exitPanel_Off();
    void EnableGuns();
    void DisableGuns();
    void OnButtonClick(std::string typeOfButton);
    void quitApplication();
    void rewardedVideo();
    void UpdateLevelsUI();

    rf::Routine typeMyMessage(std::string _message, bool isLocked);
    rf::Routine waitForlevelSelection();
    // The background load of `sceneIndex` behind loadingPanel; nothing of the menu starts it.
    rf::Routine loadAsynchronously(int32_t sceneIndex);

    // Whether level `lvl` may be played: unlocked, and in the catalogue.
    bool playable(int32_t lvl) const;
    // Typing routines under way.
    size_t typingCount() const;

    static void describe(rf::TypeBuilder<UIManager>& t);

private:
    SoundController* sound() const;
    const Level* levelRecord(int32_t lvl) const;
    int32_t catalogueLevelCount() const;
    void hideLocks();
    void collectLevelButtons();
    void showMission();
    void setText(rf::Ref<rf::Text> ref, const char* field, const std::string& value);
    void setActive(rf::ObjectRef ref, const char* field, bool active);
    void popup(rf::ObjectRef ref, const char* field, bool shown);
    void leaveStore();
    rf::Component* activeStore() const;
    void openAddress(const std::string& typeOfButton, const std::string& address);
    std::string where() const;
    void reportOnce(const std::string& key, const std::string& message);

    std::vector<rf::RoutineId> typing_;
    std::set<std::string> reported_;
};

}  // namespace game
