/*
 * Drives a level from scene creation to its result panel. onCreate settles which level is played
 * before StartGame uses the index, and the catalogue record is looked up again at each use. Later
 * calls report health and results, while onFrame turns a shared kill flag into HUD money. Two
 * flags let one result through per start, and StartGame clears both. The win and continue paths
 * read the stored level counters within bounds that come from levelBound. objectOf and textOf log
 * a missing scene reference once per field and return null, so play goes on without it.
 */
#include "game/level/GameplayController.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/enemies/TerroristAI.h"
#include "game/enemies/TerroristStandIn.h"
#include "game/frontend/SoundController.h"
#include "game/level/LevelObjective.h"
#include "game/level/LevelPause.h"
#include "game/monetization/EventLogger.h"
#include "game/monetization/Monotization.h"
#include "game/progress/GameData.h"
#include "game/progress/GameManager.h"
#include "game/progress/PersistedKeys.h"
#include "game/progress/StoredCounters.h"
#include "game/weapons/GunDataManager.h"
#include "game/weapons/InputControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Device.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

constexpr int32_t kVibrateMs = 400;
constexpr float kHitEffectSeconds = 0.5f;
constexpr double kFailedFill = 0.009;
constexpr int32_t kKillMoney = 100;
constexpr int32_t kSniperSlot = 7;
constexpr int32_t kMainMenuScene = 1;
constexpr int32_t kLevelScene = 3;
// Ten levels, with the unlock mark one past them, the same gap unlockNextLevel keeps. The ten also
// serves as the bound when there is no catalogue.
constexpr int32_t kMaxTotalLevels = 10;
constexpr int32_t kMaxUnlockLevels = 11;

std::string decimal(float value) {
    char text[32];
    // %g drops trailing zeros, so a half is logged as 0.5 and not 0.500000; its six significant
    // digits fit well within the buffer.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

bool GameplayController::next = false;

// --- start of the level ----------------------------------------------------------------------

void GameplayController::onCreate() {
    // Writes only when the key is missing, so a value saved earlier is kept.
    keys::storeIfAbsent(prefs(), keys::Tutorial, "NotDone");
    checkCatalogue();
    // Has to come before StartGame, which shows and activates whatever index this leaves in
    // SelectedLevel.
    readSelectedLevel();
    StartGame();
    // The saved aim sensitivity holds from the start, not only once the slider is touched.
    if (rf::Object* pausePanel = world().get(_levelPaused)) {
        if (LevelPause* pause = pausePanel->get<LevelPause>()) pause->applyStoredSensitivity();
    }
}

const Level* GameplayController::selectedLevelRecord() const {
    const GameData* data = GameData::instance(world());
    return data ? data->findLevel(0, SelectedLevel) : nullptr;
}

int32_t GameplayController::catalogueLevelCount() const {
    GameData* data = GameData::instance(world());
    // -1 means there is no catalogue or no mission to ask, and callers tell it apart from 0, a
    // mission without levels: readSelectedLevel accepts its index unchecked on -1 but reports it
    // on 0.
    if (!data || data->Missions.empty()) return -1;
    return static_cast<int32_t>(data->Missions[0].Levels.size());
}

// The catalogue comes with another scene (or from a script), so only here, with the level scene
// built, can its levels be held against what the scene places for them.
void GameplayController::checkCatalogue() {
    GameData* data = GameData::instance(world());
    if (!data || data->Missions.empty()) return;
    const std::vector<Level>& levels = data->Missions[0].Levels;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        // The text counts levels from 1 and the array from 0: i = 2 reads "catalogue level 3
        // (Missions[0].Levels[2])".
        const std::string where = "GameplayController on \"" + object().path() +
                                  "\": catalogue level " + std::to_string(i + 1) +
                                  " (Missions[0].Levels[" + std::to_string(i) + "]): ";
        if (level.reward < 0) {
            log().error(where + "reward " + std::to_string(level.reward) +
                        " is negative; a win pays nothing");
        }
        if (level.target < 1) {
            log().error(where + "target " + std::to_string(level.target) + " is below 1");
            // Leaving here also keeps a negative target away from the cast to size_t below, where
            // -1 would turn into a huge number.
            continue;
        }
        // The scene may have fewer entries than the catalogue has levels; the index test gives
        // those levels a null root instead of reading past the end.
        const rf::Object* root =
            i < AllLevels.size() ? world().get(AllLevels[i].LevelObj) : nullptr;
        if (!root) continue;  // reported when the level is activated
        // Stand-ins count kills as the real terrorists do.
        const size_t placed = root->getAllInChildren<TerroristAI>(true).size() +
                              root->getAllInChildren<TerroristStandIn>(true).size();
        // Compares the kills needed with the kills on offer: a target of 5 over 4 placed is
        // reported, 5 over 5 is not.
        if (static_cast<size_t>(level.target) > placed) {
            log().error(where + "target " + std::to_string(level.target) + " is more than the " +
                        std::to_string(placed) + " terrorists placed under \"" + root->path() +
                        "\"; the level cannot be won");
        }
    }
}

void GameplayController::readSelectedLevel() {
    // In a testing run the scene's own index stands, but it goes through the same range check
    // below.
    if (!Testing) SelectedLevel = keys::read(prefs(), keys::SelectedLevel);
    const int32_t count = catalogueLevelCount();
    // With 10 levels the indexes 0 to 9 pass and 10 falls back to 0. Without a catalogue nothing
    // can be checked here, and ActivateLevel still reports an index that AllLevels lacks.
    if (count < 0 || (SelectedLevel >= 0 && SelectedLevel < count)) return;
    log().error("GameplayController on \"" + object().path() + "\": SelectedLevel " +
                std::to_string(SelectedLevel) + " is outside the catalogue's " +
                std::to_string(count) + " levels; playing level 0");
    SelectedLevel = 0;
    // The fallback is stored too, so that later reads of the key, such as the one in
    // unlockNextLevel, agree with the level being played. A testing run leaves the stored choice
    // alone.
    if (!Testing) keys::write(prefs(), keys::SelectedLevel, 0);
}

// Also registered as an operation, so it can run again on the same controller; clearing the flags
// lets the new start show a result of its own.
void GameplayController::StartGame() {
    next = false;
    completedShown_ = false;
    failedShown_ = false;
    ShowLevelObjective();
    ActivateLevel(SelectedLevel);
}

void GameplayController::ShowLevelObjective() {
    setActive(_levelObjectivePanel, "_levelObjectivePanel", true);
    Monotization::ShowBannerAd(world());
    rf::Object* panel = world().get(_levelObjectivePanel);
    const Level* level = selectedLevelRecord();
    // setActive above has already reported a missing panel. Without a catalogue record the panel
    // stays up but is not filled in.
    if (!panel || !level) return;
    LevelObjective* objective = panel->get<LevelObjective>();
    if (!objective) {
        reportOnce("LevelObjective", "GameplayController on \"" + object().path() +
                                         "\": _levelObjectivePanel has no LevelObjective");
        return;
    }
    objective->setObjectivePanel(level->getObjective(), std::to_string(level->getReward()),
                                 SelectedLevel);
}

void GameplayController::ActivateLevel(int32_t sLevel) {
    const int32_t levels = catalogueLevelCount();
    // With no catalogue the count is -1, which is never above the size, so nothing is reported.
    // Extra entries in AllLevels are accepted as well.
    if (levels > static_cast<int32_t>(AllLevels.size())) {
        reportOnce("AllLevels", "GameplayController on \"" + object().path() +
                                    "\": AllLevels has " + std::to_string(AllLevels.size()) +
                                    " entries for " + std::to_string(levels) +
                                    " levels in the catalogue");
    }
    // A bad index is reported but does not return: the loop below then matches no entry and
    // switches every level object off.
    if (sLevel < 0 || sLevel >= static_cast<int32_t>(AllLevels.size())) {
        reportOnce("AllLevels[" + std::to_string(sLevel) + "]",
                   "GameplayController on \"" + object().path() + "\": AllLevels has no entry " +
                       std::to_string(sLevel) + "; the player stays where the scene put them");
    }
    for (size_t i = 0; i < AllLevels.size(); ++i) {
        const LevelDesing& entry = AllLevels[i];
        const std::string field = "AllLevels[" + std::to_string(i) + "].LevelObj";
        if (static_cast<int32_t>(i) != sLevel) {
            setActive(entry.LevelObj, field, false);
            continue;
        }
        setActive(entry.LevelObj, field, true);
        placePlayer(entry, i);
        setUpSniper(entry);
    }
}

void GameplayController::placePlayer(const LevelDesing& entry, size_t index) {
    // Both references are looked up before either is tested, so one start reports both if both are
    // missing. The pose is then copied whole or not at all.
    rf::Object* player = objectOf(Player, "Player");
    rf::Object* start =
        objectOf(entry.PlayerStartPose, "AllLevels[" + std::to_string(index) + "].PlayerStartPose");
    if (!player || !start) return;
    player->setPosition(start->position());
    player->setRotation(start->rotation());
}

void GameplayController::setUpSniper(const LevelDesing& entry) {
    const Level* level = selectedLevelRecord();
    // Without a catalogue record the level is played as an ordinary one.
    const bool sniper = level && level->isSniperLevel;
    // Called for both kinds of level, so an ordinary one turns the joystick back on if a sniper
    // level ran before it in this scene.
    if (InputControl* input = world().findFirst<InputControl>()) input->enableJoystick(!sniper);
    if (!sniper) return;
    if (GunDataManager* loadout = world().findFirst<GunDataManager>())
        loadout->setWeapon(kSniperSlot, entry.SniperBullets);
}

void GameplayController::onFirstFrame() {
    // The manager gets the index after readSelectedLevel has had its chance to correct it.
    if (GameManager* manager = GameManager::live(world())) manager->setCurrentLevel(SelectedLevel);
    if (SoundController* found = world().findFirst<SoundController>()) {
        // Kept as a reference, not a pointer, so sound() looks it up afresh on each use.
        soundController = world().refTo(*found);
        found->InGamePlay();
    }
    Monotization::LoadAds(world());
}

// Kills are counted by the flag, not by number: two deaths in one frame pay the display once.
void GameplayController::onFrame() {
    if (!TerroristAI::giveReward) return;
    // The flag is static and stays up until cleared; left set, it would add another 100 on each
    // later frame. Deaths in three separate frames bring the display to 300.
    TerroristAI::giveReward = false;
    gameplayRewaded += kKillMoney;
    if (rf::Text* text = textOf(gamePlayReward, "gamePlayReward")) {
        text->text = std::to_string(gameplayRewaded);
    }
}

// --- HUD -------------------------------------------------------------------------------------

void GameplayController::SetPlayerHealth(float h) {
    // h is read as a percentage: 45 gives a bar fill of 0.45.
    const float fill = h / 100.0f;
    log().info(decimal(fill) + " Remaining Health");
    if (rf::AudioSource* hit = world().get(BulletHit)) {
        hit->play();
    } else {
        reportOnce("BulletHit", "GameplayController on \"" + object().path() +
                                    "\": BulletHit is not set (or its object is gone)");
    }
    setActive(BloodImg, "BloodImg", true);
    // Delay takes back the sound and the blood image half a second later. It is named by a string
    // here, so renaming the method means changing this text as well.
    schedule("Delay", kHitEffectSeconds);
    if (rf::Image* bar = world().get(PlayerHealthBar)) {
        bar->fill = fill;
    } else {
        // A missing bar or hit sound is reported without returning, so the failure check below
        // still runs.
        reportOnce("PlayerHealthBar", "GameplayController on \"" + object().path() +
                                          "\": PlayerHealthBar is not set (or its object is gone)");
    }
    // After the last kill a death can only end the level as won.
    if (static_cast<double>(fill) <= kFailedFill && !levelAlreadyWon()) {
        log().info("LevelFailed");
        // Further hits at this health come here again; the guard in LevelFailed lets only the
        // first one show the panel.
        LevelFailed();
    }
}

void GameplayController::Delay() {
    // No report here, as SetPlayerHealth already makes one for a missing BulletHit.
    if (rf::AudioSource* hit = world().get(BulletHit)) hit->stop();
    setActive(BloodImg, "BloodImg", false);
}

void GameplayController::updateTargetTxt(int32_t t, int32_t totalTarget) {
    (void)totalTarget;
    if (rf::Text* text = textOf(TargetTxt, "TargetTxt")) text->text = std::to_string(t);
}

void GameplayController::updateScoreTxt(int32_t score) {
    if (rf::Text* text = textOf(ScoreTxt, "ScoreTxt")) text->text = std::to_string(score);
}

// --- results ---------------------------------------------------------------------------------

// The first result of a level start is the one shown: a second call would pay the reward again
// or buzz and play the game-over sound once more over an open panel.
void GameplayController::LevelCompleted() {
    if (resultShown()) return;
    // Set ahead of the payment and the panel, so a second call arriving during the steps below
    // already stops at the guard.
    completedShown_ = true;
    // Logged level numbers start at 1: SelectedLevel 0 becomes "Level completed No1".
    EventLogger::Instance().logEvent("Level completed No" + std::to_string(SelectedLevel + 1));
    if (SoundController* s = sound()) s->StopMusicPlay();
    vibrate();
    log().info("LevelCompelte");
    unlockNextLevel();
    const int32_t reward = rewardOfSelectedLevel();
    counters::add(prefs(), log(), keys::TotalCash, reward, counters::kCash);
    // The score text shows the reward of this win, not the new cash total; it reads 0 when the
    // catalogue no longer holds the level.
    updateScoreTxt(reward);
    setActive(_levelComplete, "_levelComplete", true);
    Monotization::ShowBannerAd(world());
    // Set on the win as well as in OnContinueePressed, so that leaving by the home button also
    // leads to level selection. A replay clears it again through StartGame.
    next = true;
    if (SoundController* s = sound()) s->GameComplete();
    const int32_t levels = levelBound();
    log().info("total levels " + std::to_string(counters::read(prefs(), log(), keys::TotalLevels,
                                                               counters::totalLevels(levels))));
    if (counters::read(prefs(), log(), keys::UnLockLevels, counters::unlockLevels(levels)) >
        kMaxUnlockLevels) {
        // An unlock mark of 12 puts the pair back to 10 and 11, while a mark of exactly 11 is left
        // as it is.
        keys::write(prefs(), keys::TotalLevels, kMaxTotalLevels);
        keys::write(prefs(), keys::UnLockLevels, kMaxUnlockLevels);
    }
}

// A catalogue replaced during the level (a reload) may no longer hold it: nothing is paid then.
int32_t GameplayController::rewardOfSelectedLevel() {
    if (const Level* level = selectedLevelRecord()) return level->getReward();
    // catalogueLevelCount answers -1 without a catalogue, so the count is raised to 0 for the
    // message.
    reportOnce("reward", "GameplayController on \"" + object().path() + "\": level " +
                             std::to_string(SelectedLevel) + " is not in the catalogue (it has " +
                             std::to_string(std::max(catalogueLevelCount(), 0)) +
                             " levels); no reward is paid");
    return 0;
}

// Only a win of the highest unlocked level opens the next one.
void GameplayController::unlockNextLevel() {
    rf::PrefsStore& store = prefs();
    const int32_t levels = levelBound();
    const int32_t total =
        counters::read(store, log(), keys::TotalLevels, counters::totalLevels(levels));
    const int32_t selected =
        counters::read(store, log(), keys::SelectedLevel, counters::selectedLevel(levels));
    // TotalLevels is a count and SelectedLevel an index from 0, so a difference of 1 marks the
    // last open level. With 3 open, index 2 gives 3 - 2 = 1 and goes on, while index 0 gives 3 and
    // stops.
    if (total - selected != 1) return;
    // One more level, and the unlock mark one past it; both stop at the catalogue's end.
    counters::write(store, keys::TotalLevels, counters::saturatingAdd(total, 1),
                    counters::totalLevels(levels));
    // Counts from the total read at the top, not from the value just written: with room in the
    // catalogue, 3 becomes a TotalLevels of 4 and an UnLockLevels of 5.
    counters::write(store, keys::UnLockLevels, counters::saturatingAdd(total, 2),
                    counters::unlockLevels(levels));
}

// The number of levels the stored counters are bounded by: the catalogue's, or the cap when
// there is no catalogue to ask.
int32_t GameplayController::levelBound() const {
    const int32_t count = catalogueLevelCount();
    // Both -1 and 0 take the fallback, so the bound is always at least 1.
    return count > 0 ? count : kMaxTotalLevels;
}

void GameplayController::LevelFailed() {
    // Stops after a win too, so the failed panel cannot open over the completed one.
    if (resultShown()) return;
    failedShown_ = true;
    vibrate();
    setActive(_levelFailed, "_levelFailed", true);
    Monotization::ShowBannerAd(world());
    if (SoundController* s = sound()) s->GameOverSound();
}

bool GameplayController::levelAlreadyWon() const {
    const GameManager* manager = GameManager::live(world());
    // Without a live manager the answer is false, and a death then fails the level.
    return manager && manager->lastKillMade();
}

bool GameplayController::resultDecided() const {
    const GameManager* manager = GameManager::live(world());
    // The manager can have decided before a panel is up, so both are asked; without a manager only
    // a shown result counts.
    return resultShown() || (manager && manager->decided());
}

// --- buttons ---------------------------------------------------------------------------------

void GameplayController::GamePause() {
    // A decided level plays out its slow motion and result; pausing would freeze them.
    if (!gamePaused && resultDecided()) return;
    // The guard above stops only a new pause. Lifting one always gets here, so a level decided
    // while paused cannot stay frozen.
    vibrate();
    gamePaused = !gamePaused;
    if (gamePaused) {
        setActive(_levelPaused, "_levelPaused", true);
        if (a) {
            Monotization::ShowBannerAd(world());
            EventLogger::Instance().logEvent("ZQ Game paused");
            Monotization::ShowAds(world());
            // Resuming sets this again, so a pause that follows a resume shows ads once more.
            a = false;
        }
        // Requested under the Pause owner; the resume path below and leaveFor lift it and must
        // name the same owner.
        time().requestScale(rf::TimeOwner::Pause, 0.0f);
        return;
    }
    setActive(_levelPaused, "_levelPaused", false);
    // Loads on resume, ahead of the ShowAds call that the next pause makes.
    Monotization::LoadAds(world());
    Monotization::HideBannerAd(world());
    a = true;
    time().clearScale(rf::TimeOwner::Pause);
    if (GameManager* manager = GameManager::live(world())) manager->gameState = GameState::Gameplay;
}

void GameplayController::OnContinueePressed() {
    rf::PrefsStore& store = prefs();
    const int32_t levels = levelBound();
    const int32_t total =
        counters::read(store, log(), keys::TotalLevels, counters::totalLevels(levels));
    int32_t selected = counters::saturatingAdd(
        counters::read(store, log(), keys::SelectedLevel, counters::selectedLevel(levels)), 1);
    // With 3 levels open, stored index 1 moves on to 2, while 2 gives 3 and wraps to 0. After a
    // win of the last open level unlockNextLevel may already have raised the total to 4, and then
    // 3 is kept.
    if (selected >= total) selected = 0;
    // readSelectedLevel picks this up when the level scene is next created, unless that scene is
    // set to Testing.
    keys::write(store, keys::SelectedLevel, selected);
    next = true;
    Monotization::HideBannerAd(world());
    leaveFor(kMainMenuScene);
}

void GameplayController::OnReplayPressed() {
    // The stored SelectedLevel is not touched, so the reloaded scene reads the same index again.
    leaveFor(kLevelScene);
    Monotization::HideBannerAd(world());
}

void GameplayController::OnHomePressed() {
    // Unlike OnContinueePressed, this leaves the stored level and next as they are.
    leaveFor(kMainMenuScene);
    Monotization::HideBannerAd(world());
}

// The pause is this controller's to lift: the next scene must not start frozen. A scene that
// cannot be built leaves the level as it was, paused under its panel if it was.
void GameplayController::leaveFor(int32_t scene) {
    if (!world().scenes().load(scene)) return;
    // The flag and the time scale are lifted together, since GamePause relies on the flag to tell
    // which way to toggle.
    gamePaused = false;
    time().clearScale(rf::TimeOwner::Pause);
}

void GameplayController::ShowTutorial() {
    setActive(_tutorialPanel, "_tutorialPanel", true);
}

// --- helpers ---------------------------------------------------------------------------------

void GameplayController::vibrate() {
    world().service<rf::Device>().vibrate(kVibrateMs);
}

SoundController* GameplayController::sound() const {
    // Null until onFirstFrame has found a controller, and again once that one is gone, so callers
    // test the result.
    return world().get(soundController);
}

rf::Object* GameplayController::objectOf(rf::ObjectRef ref, const std::string& field) {
    rf::Object* found = world().get(ref);
    if (!found) {
        // The field name doubles as the report key, so each missing field gets one line in the log
        // however often it is asked for.
        reportOnce(field, "GameplayController on \"" + object().path() + "\": " + field +
                              " is not set (or its object is gone)");
    }
    return found;
}

rf::Text* GameplayController::textOf(rf::Ref<rf::Text> ref, const std::string& field) {
    rf::Text* found = world().get(ref);
    if (!found) {
        reportOnce(field, "GameplayController on \"" + object().path() + "\": " + field +
                              " is not set (or its object is gone)");
    }
    return found;
}

void GameplayController::setActive(rf::ObjectRef ref, const std::string& field, bool active) {
    // Switching off a missing object is reported just like switching one on.
    if (rf::Object* target = objectOf(ref, field)) target->setActive(active);
}

void GameplayController::reportOnce(const std::string& key, const std::string& message) {
    // insert gives true in second only for a new key, so repeats are dropped. Messages that share
    // a key also share the single report, and StartGame does not empty the set.
    if (reported_.insert(key).second) log().error(message);
}

void GameplayController::LevelDesing::describe(rf::TypeBuilder<LevelDesing>& t) {
    t.field("PlayerStartPose", &LevelDesing::PlayerStartPose);
    t.field("LevelObj", &LevelDesing::LevelObj);
    t.field("isSniperLevel", &LevelDesing::isSniperLevel);
    t.field("SniperBullets", &LevelDesing::SniperBullets);
}

void GameplayController::describe(rf::TypeBuilder<GameplayController>& t) {
    using G = GameplayController;
    // state is used for values this code changes as the level runs. SelectedLevel is a field all
    // the same, because a testing run takes it from the scene.
    t.state("a", &G::a);
    t.state("soundController", &G::soundController);
    t.field("BulletHit", &G::BulletHit);
    t.field("BloodImg", &G::BloodImg);
    t.field("enimiDeadReward", &G::enimiDeadReward);
    t.state("gameplayRewaded", &G::gameplayRewaded);
    t.field("gamePlayReward", &G::gamePlayReward);
    t.field("TargetTxt", &G::TargetTxt);
    t.field("ScoreTxt", &G::ScoreTxt);
    t.field("PlayerHealthBar", &G::PlayerHealthBar);
    t.field("Player", &G::Player);
    // No member stands behind this name: selectedLevelRecord is called for it, so the record is
    // the one the catalogue holds at that moment.
    t.lookup<&G::selectedLevelRecord>("_selectedLevel");
    t.field("SelectedLevel", &G::SelectedLevel);
    t.field("Testing", &G::Testing);
    t.field("_tutorialPanel", &G::_tutorialPanel);
    t.field("_levelObjectivePanel", &G::_levelObjectivePanel);
    t.field("_levelComplete", &G::_levelComplete);
    t.field("_levelFailed", &G::_levelFailed);
    t.field("_levelPaused", &G::_levelPaused);
    // Registered apart from the others because next is static and belongs to the class, not to one
    // controller.
    t.classField("next", &G::next);
    t.state("gamePaused", &G::gamePaused);
    t.field("AllLevels", &G::AllLevels);
    // The result flags are registered without the trailing underscore of their members.
    t.state("completedShown", &G::completedShown_);
    t.state("failedShown", &G::failedShown_);

    t.op("GamePause", &G::GamePause);
    t.op("OnContinueePressed", &G::OnContinueePressed);
    t.op("OnReplayPressed", &G::OnReplayPressed);
    t.op("OnHomePressed", &G::OnHomePressed);
    t.op("ShowTutorial", &G::ShowTutorial);
    t.op("SetPlayerHealth", &G::SetPlayerHealth);
    t.op("updateTargetTxt", &G::updateTargetTxt);
    t.op("LevelCompleted", &G::LevelCompleted);
    t.op("LevelFailed", &G::LevelFailed);
    t.op("updateScoreTxt", &G::updateScoreTxt);
    t.op("StartGame", &G::StartGame);
    t.op("ShowLevelObjective", &G::ShowLevelObjective);
    t.op("ActivateLevel", &G::ActivateLevel);
    // The same name that SetPlayerHealth passes to schedule.
    t.op("Delay", &G::Delay);
}

}  // namespace game
