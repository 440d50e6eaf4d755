/*
 * Drives the main menu from its first frame to the moment it leaves for another scene.
 * onFirstFrame reads saved progress, picks the opening panel and fills the level buttons; after
 * that OpenMenu chooses the panel, onFrame fades it in, and Back decides where Escape leads from
 * currentMenu. SelectLevel checks saved progress against the catalogue, types a message through a
 * routine and, for a playable level, schedules the loading scene. Scene references are resolved
 * through the world at each use, and most missing ones are logged once while the rest of the menu
 * carries on.
 */
#include "game/frontend/UIManager.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/frontend/SoundController.h"
#include "game/level/GameplayController.h"
#include "game/monetization/EventLogger.h"
#include "game/monetization/Monotization.h"
#include "game/progress/GameData.h"
#include "game/progress/PersistedKeys.h"
#include "game/progress/StoredCounters.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Utf8.h"
#include "platform/core/World.h"
#include "platform/input/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

// Panel names are compared exactly with the names of the PanelGroup objects in OpenMenu and with
// currentMenu in Back, so renaming a panel in the scene means changing its constant too.
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kLevelSelection = "LevelSelection";
constexpr const char* kSettings = "Settings";
constexpr const char* kStore = "Store";
constexpr const char* kExitMenu = "ExitMenu";
constexpr const char* kGunStore = "GunStore";
constexpr const char* kOpenSubmenu = "OpenSubmenu";
constexpr const char* kCurrentSubmenu = "currentSubmenu";
constexpr const char* kCutScene = "CutScene";
constexpr const char* kDetailsQueryKey = "id=";
const rf::Color kUnlockedTint{1.0f, 1.0f, 1.0f, 1.0f};
// Half brightness at full alpha: a locked button looks darker but stays opaque.
const rf::Color kLockedTint{0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace

// --- first frame -----------------------------------------------------------------------------

void UIManager::onFirstFrame() {
    // The search passes over a copy of the controller that is removing itself this frame.
    if (SoundController* found = world().findFirst<SoundController>()) {
        soundController = world().refTo(*found);
    }
    Monotization::LoadAds(world());
    // The stored counter runs two ahead of the number of overlays to remove: a stored 5 gives 3,
    // which hides overlays 0, 1 and 2. Saturating keeps a very low stored value from wrapping
    // round to a large count.
    unlockLevels = counters::saturatingAdd(keys::read(prefs(), keys::UnLockLevels), -2);
    log().info("lock btns" + std::to_string(unlockLevels));
    hideLocks();
    // A level left paused or in slow motion must not leave the menu frozen.
    time().clearScale(rf::TimeOwner::Pause);
    time().clearScale(rf::TimeOwner::SlowMotion);
    time().requestScale(rf::TimeOwner::Normal, 1.0f);
    // next is set when the player comes back from a level to pick another one; the routine then
    // opens level selection itself, so the main menu is not opened first.
    if (GameplayController::next) {
        startRoutine(waitForlevelSelection());
    } else {
        OpenMenu(kMainMenu);
    }
    // These defaults must be in place before UpdateLevelsUI reads TotalLevels below. Values
    // already saved are kept.
    keys::storeIfAbsent(prefs(), keys::TotalLevels, 1);
    keys::storeIfAbsent(prefs(), keys::SelectedLevel, 0);
    // UpdateLevelsUI walks LevelButtons, so the list has to be collected before it is tinted.
    collectLevelButtons();
    showMission();
    UpdateLevelsUI();
    if (SoundController* s = sound()) s->MenuMusicPlay();
}

// Overlays 0 to unlockLevels - 1 go; none when it is 0 or below, never past the array.
void UIManager::hideLocks() {
    // A negative count must become 0 before the cast, or it would turn into a huge unsigned number
    // and hide every overlay.
    const size_t count = static_cast<size_t>(std::max(unlockLevels, 0));
    for (size_t i = 0; i < std::min(count, lockButtons.size()); ++i) {
        if (rf::Object* lock = world().get(lockButtons[i])) lock->setActive(false);
    }
}

// The buttons under LevelParent in child order, all but the last child. A child without a
// button keeps its place (so the index stays the level's) and is reported.
void UIManager::collectLevelButtons() {
    LevelButtons.clear();
    rf::Object* parent = world().get(LevelParent);
    if (!parent) {
        log().error(where() + ": LevelParent is not set (or its object is gone); no level buttons");
        return;
    }
    if (parent->childCount() == 0) {
        log().error(where() + ": LevelParent \"" + parent->path() +
                    "\" has no children; no level buttons");
        return;
    }
    // Written as i + 1 < count to leave out the last child without subtracting from an unsigned
    // count: five children give indexes 0 to 3.
    for (size_t i = 0; i + 1 < parent->childCount(); ++i) {
        rf::Object* child = parent->child(i);
        rf::Button* button = child ? child->get<rf::Button>() : nullptr;
        if (!button) {
            log().error(where() + ": LevelParent's child " + std::to_string(i) +
                        (child ? " \"" + child->path() + "\"" : std::string()) +
                        " has no Button; level " + std::to_string(i + 1) + " has no button");
        }
        // An empty reference is pushed for a child without a button. Skipping it would shift later
        // buttons down and tint them by the wrong level.
        LevelButtons.push_back(button ? world().refTo(*button) : rf::Ref<rf::Button>{});
    }
}

void UIManager::showMission() {
    GameData* data = GameData::instance(world());
    if (!data) {
        log().error(where() +
                    ": no catalogue (GameData) in this scene or kept from an earlier "
                    "one; the mission and level texts stay empty");
        // The texts are cleared explicitly so that whatever the scene had in them does not show as
        // a mission.
        setText(MissionTitleTxt, "MissionTitleTxt", "");
        setText(MissionDescriptionTxt, "MissionDescriptionTxt", "");
        return;
    }
    // Index 0 is the same mission that levelRecord and catalogueLevelCount use; the menu shows one
    // mission only.
    const Mission* mission = data->getSelectedMission(0);
    setText(MissionTitleTxt, "MissionTitleTxt", mission ? mission->getName() : "");
    setText(MissionDescriptionTxt, "MissionDescriptionTxt",
            mission ? mission->getDescription() : "");
}

// --- panels ----------------------------------------------------------------------------------

void UIManager::OpenMenu(std::string Name) {
    // The click belongs to opening a panel by whatever route, so Back and the opening on the first
    // frame sound it too, subject to the sound switch.
    if (SoundController* s = sound()) s->ButtonClickPlay();
    for (size_t i = 0; i < Menues.size(); ++i) {
        rf::PanelGroup* group = world().get(Menues[i]);
        if (!group) {
            // The index is part of the key, so each broken entry is reported once instead of the
            // first one hiding the others.
            reportOnce(
                "Menues[" + std::to_string(i) + "]",
                where() + ": Menues[" + std::to_string(i) + "] is not set (or its object is gone)");
            continue;
        }
        if (group->object().name() == Name) {
            // The matching panel is only marked here; onFrame raises its opacity over the
            // following frames. The others are hidden at once, so there is no cross-fade.
            CurrentMenuCG = Menues[i];
            currentMenu = Name;
            canChange = true;
        } else {
            group->hide();
        }
    }
    // On the return from a level, next is still true while waitForlevelSelection opens this panel,
    // and that routine has already asked for an ad. The test prevents a second one.
    if (Name == kLevelSelection && !GameplayController::next) {
        EventLogger::Instance().logEvent("ZQ Lets play");
        Monotization::ShowAds(world());
    }
}

void UIManager::onFrame() {
    if (canChange) {
        rf::PanelGroup* group = world().get(CurrentMenuCG);
        // The fade advances by time, not by frame: at changeSpeed 2 and a frame of 0.02 s the step
        // is 0.04, so a full fade takes about half a second. The flag drops when fadeIn reports
        // true or the panel is gone, which ends the per-frame work.
        if (!group || group->fadeIn(changeSpeed * time().deltaTime())) canChange = false;
    }
    if (world().service<rf::InputSystem>().wasKeyPressed("escape")) Back();
}

// Goes by currentMenu, which OpenMenu sets. Exit and settings lead to the main menu, while the
// main menu leads to the exit panel, so repeated presses there alternate between the two. A name
// not listed here does nothing.
void UIManager::Back() {
    if (currentMenu == kExitMenu || currentMenu == kSettings) {
        OpenMenu(kMainMenu);
    } else if (currentMenu == kMainMenu) {
        OpenMenu(kExitMenu);
    } else if (currentMenu == kLevelSelection) {
        Monotization::LoadAds(world());
        OpenMenu(kMainMenu);
    } else if (currentMenu == kStore) {
        leaveStore();
    }
}

// The store is found through its panel by what it offers (its current sub-panel and a way to
// open another) and spoken to by name: it may be absent, and the menu needs nothing else of it.
rf::Component* UIManager::activeStore() const {
    // Walks the panel's tree depth first with an explicit stack and returns the first enabled
    // component that has both the operation and the field. Inactive branches are skipped whole.
    // Null means no store is open, or none that fits.
    rf::Object* panel = world().get(StorePanel);
    if (!panel || !panel->activeInHierarchy()) return nullptr;
    std::vector<rf::Object*> pending{panel};
    while (!pending.empty()) {
        rf::Object* o = pending.back();
        pending.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (rf::ComponentId id : o->componentIds()) {
            rf::Component* c = world().get(id);
            if (c && c->isActiveAndEnabled() && c->type().findOperation(kOpenSubmenu) &&
                c->type().findField(kCurrentSubmenu))
                return c;
        }
        // Pushed last to first so that they come off the stack in child order: for children A and
        // B, B is pushed, then A, and A is visited next.
        for (size_t i = o->childCount(); i-- > 0;) {
            if (rf::Object* child = o->child(i)) pending.push_back(child);
        }
    }
    return nullptr;
}

// The store takes two steps to leave. From another sub-panel the first Back returns to GunStore
// and the menu stays put; from GunStore, or with no active store, it opens the main menu.
void UIManager::leaveStore() {
    if (rf::Component* store = activeStore()) {
        const rf::TypeInfo* owner = nullptr;
        // The field may be declared by a base type of the store. The lookup also gives the
        // declaring type, and the address is taken relative to that part of the object. The result
        // needs no null check because activeStore accepted only a component that has this field.
        const rf::FieldInfo* field = store->type().findField(kCurrentSubmenu, &owner);
        const rf::Json current = rf::writeValue(world().registry(), *field->desc,
                                                field->address(owner->instanceIn(*store)), nullptr);
        // The type is tested before get, which would throw on a value that is not a string. Such a
        // value counts as not being on GunStore.
        if (!current.is_string() || current.get<std::string>() != kGunStore) {
            const rf::Json argument = kGunStore;
            world().call(*store, kOpenSubmenu, std::span<const rf::Json>(&argument, 1));
            return;
        }
    }
    OpenMenu(kMainMenu);
}

// --- levels ----------------------------------------------------------------------------------

int32_t UIManager::catalogueLevelCount() const {
    // Counts the levels of the first mission, and gives 0 without a catalogue or missions, which
    // makes playable refuse every level.
    const GameData* data = GameData::instance(world());
    if (!data || data->Missions.empty()) return 0;
    return static_cast<int32_t>(data->Missions[0].Levels.size());
}

const Level* UIManager::levelRecord(int32_t lvl) const {
    const GameData* data = GameData::instance(world());
    return data ? data->findLevel(0, lvl) : nullptr;
}

// The smaller of the two counts is the limit: with 5 unlocked and 3 in the catalogue, levels 0 to
// 2 are playable. TotalLevels is read afresh, so a level unlocked by rewardedVideo counts straight
// away.
bool UIManager::playable(int32_t lvl) const {
    const int32_t total = keys::read(prefs(), keys::TotalLevels);
    return lvl >= 0 && lvl < std::min(total, catalogueLevelCount());
}

void UIManager::UpdateLevelsUI() {
    const int32_t total = keys::read(prefs(), keys::TotalLevels);
    for (size_t i = 0; i < LevelButtons.size(); ++i) {
        rf::Button* button = world().get(LevelButtons[i]);
        if (!button) continue;
        // A button may name a separate image to tint; without one, the image on its own object is
        // used.
        rf::Image* image = button->targetImage.empty() ? button->object().get<rf::Image>()
                                                       : world().get(button->targetImage);
        // Only the colour changes, so a locked button can still be pressed and SelectLevel does
        // the refusing. With TotalLevels at 4, indexes 0 to 3 get the unlocked tint.
        if (image) image->color = static_cast<int64_t>(i) < total ? kUnlockedTint : kLockedTint;
    }
}

void UIManager::SelectLevel(int32_t lvl) {
    // Levels count from 0 in code and from 1 for people. Widening before the addition keeps the
    // largest int32 value from overflowing.
    EventLogger::Instance().logEvent("Level Start No" +
                                     std::to_string(static_cast<int64_t>(lvl) + 1));
    // Set before the typing starts and also for a refused level, because typeMyMessage reads it at
    // its end for the level number and reward.
    currentLevel = lvl;
    if (playable(lvl)) {
        // Only a playable level is stored, so a press on a locked one leaves the previous
        // selection in place.
        keys::write(prefs(), keys::SelectedLevel, lvl);
        const Level* level = levelRecord(lvl);
        levelDescription = level ? level->getObjective() : std::string();
        // Scheduled by name, which must match the operation registered in describe. The delay runs
        // independently of the typing, so a long objective does not hold up the scene change.
        schedule("LoadingPanel_On", kSelectionLeaveSeconds);
        typing_.push_back(startRoutine(typeMyMessage(levelDescription, true)));
    } else {
        // A locked level that exists is ordinary play and is not logged. The warning is for a
        // number the catalogue lacks, and only when there is a catalogue to ask.
        if (!levelRecord(lvl) && GameData::instance(world())) {
            log().warning(where() + ": SelectLevel(" + std::to_string(lvl) +
                          "): the catalogue has no such level");
        }
        levelDescription = kLockedMessage;
        typing_.push_back(startRoutine(typeMyMessage(levelDescription, false)));
    }
}

// Ids of finished routines can remain in typing_, so each is checked instead of returning the
// list's size.
size_t UIManager::typingCount() const {
    size_t n = 0;
    for (rf::RoutineId id : typing_) n += isRoutineRunning(id) ? 1 : 0;
    return n;
}

// The message is taken by value because the routine outlives the call: a reference to
// levelDescription would change under it at the next selection. Despite its name, isLocked becomes
// the active state of GameStartPanel at the end, true for a playable level.
rf::Routine UIManager::typeMyMessage(std::string _message, bool isLocked) {
    setText(DescriptionTxt, "DescriptionTxt", "");
    setText(LevelTxt, "LevelTxt", "");
    setText(RewardTxt, "RewardTxt", "");
    if (rf::Object* start = world().get(GameStartPanel); start && start->activeSelf()) {
        start->setActive(false);
    }
    // A character is a whole UTF-8 sequence, so no half-glyph ever shows.
    for (size_t at = 0; at < _message.size();) {
        // At least one byte is consumed even if the sequence length comes back as 0, or the loop
        // would never end. A two-byte character is appended whole and moves the position by 2.
        const size_t length = std::max<size_t>(rf::utf8SequenceAt(_message, at), 1);
        // Looked up again for each character, since the text object may disappear during a wait;
        // the routine then runs on without showing anything.
        if (rf::Text* text = world().get(DescriptionTxt)) text->text += _message.substr(at, length);
        at += length;
        co_await rf::seconds(typingSpeed);
    }
    setText(LevelTxt, "LevelTxt",
            "Level: " + std::to_string(static_cast<int64_t>(currentLevel) + 1));
    const Level* level = levelRecord(currentLevel);
    setText(RewardTxt, "RewardTxt", level ? std::to_string(level->getReward()) : std::string());
    setActive(GameStartPanel, "GameStartPanel", isLocked);
    // The other typings stop; the return wait and a background load go on.
    const std::vector<rf::RoutineId> typing = std::exchange(typing_, {});
    for (rf::RoutineId id : typing) {
        if (isRoutineRunning(id)) stopRoutine(id);
    }
}

void UIManager::LoadingPanel_On() {
    world().scenes().load(kLoadingScene);
}

void UIManager::PlayGame() {
    std::string error;
    // Asks for the scene by name and collects the reason for a refusal, which goes into the
    // warning.
    if (!world().scenes().load(kCutScene, false, &error)) {
        log().warning(where() + ": PlayGame: the intro is not here yet (" + error + ")");
    }
}

// The panel covers seven seconds in all: six before the ad is requested and one after it. next is
// cleared last because OpenMenu must still see it as true.
rf::Routine UIManager::waitForlevelSelection() {
    setActive(loadingPanel2, "loadingPanel2", true);
    co_await rf::seconds(kReturnWaitSeconds);
    EventLogger::Instance().logEvent("ZQ loading after Gameplay Next Btn");
    Monotization::ShowAds(world());
    co_await rf::seconds(kReturnAdSeconds);
    setActive(loadingPanel2, "loadingPanel2", false);
    OpenMenu(kLevelSelection);
    GameplayController::next = false;
}

// Unlocks one more level and keeps the two stored counters in step. From TotalLevels 3 it stores 4
// and UnLockLevels 5, and unlockLevels becomes 3. Levels 0 to 3 then count as unlocked and
// overlays 0 to 2, which cover levels 1 to 3, are gone.
void UIManager::rewardedVideo() {
    log().info("LevelCompelte");
    rf::PrefsStore& store = prefs();
    const int32_t total = counters::saturatingAdd(keys::read(store, keys::TotalLevels), 1);
    keys::write(store, keys::TotalLevels, total);
    const int32_t unlocked = counters::saturatingAdd(total, 1);
    keys::write(store, keys::UnLockLevels, unlocked);
    unlockLevels = counters::saturatingAdd(unlocked, -2);
    log().info("lock btns" + std::to_string(unlockLevels));
    // Overlays and tints are separate displays of the same progress, so both are refreshed.
    hideLocks();
    UpdateLevelsUI();
}

rf::Routine UIManager::loadAsynchronously(int32_t sceneIndex) {
    setActive(loadingPanel, "loadingPanel", true);
    co_await rf::seconds(kAsyncLoadDelaySeconds);
    rf::AsyncOperation op = world().scenes().loadAsync(std::to_string(sceneIndex));
    while (!op.done()) {
        // Progress is doubled and capped: 0.3 shows as 0.6, and the bar is full from 0.5 on. The
        // slider is optional and is looked up each frame.
        if (rf::Slider* bar = world().get(slider))
            bar->setValue(std::clamp(2.0f * op.progress(), 0.0f, 1.0f));
        co_await rf::nextFrame();
    }
    if (op.failed()) {
        log().error(where() + ": the load of scene " + std::to_string(sceneIndex) +
                    " failed: " + world().scenes().lastError());
    }
}

// --- popups, store and links -------------------------------------------------------------------

void UIManager::popup(rf::ObjectRef ref, const char* field, bool shown) {
    setActive(ref, field, shown);
    if (SoundController* s = sound()) s->PlayButtonClickPlay();
}

void UIManager::settingsPanel_On() {
    popup(settingsPanel, "settingsPanel", true);
}

void UIManager::settingsPanel_Off() {
    popup(settingsPanel, "settingsPanel", false);
}

void UIManager::exitPanel_On() {
    popup(exitPanel, "exitPanel", true);
}

void UIManager::exitPanel_Off() {
    popup(exitPanel, "exitPanel", false);
}

// Shows the store panel without a sound or a change of currentMenu. Its active state is what
// activeStore looks at first.
void UIManager::EnableGuns() {
    setActive(StorePanel, "StorePanel", true);
}

void UIManager::DisableGuns() {
    setActive(StorePanel, "StorePanel", false);
}

// Button names are matched exactly, and one that is not listed does nothing.
void UIManager::OnButtonClick(std::string typeOfButton) {
    const rf::Device& device = world().service<rf::Device>();
    if (typeOfButton == "MoreGames") {
        openAddress(typeOfButton, device.appUrl("developerPageUrl"));
    } else if (typeOfButton == "Privacy") {
        openAddress(typeOfButton, device.appUrl("privacyPolicyUrl"));
    } else if (typeOfButton == "Rateus") {
        const std::string& details = device.appUrl("appDetailsPageUrl");
        const std::string& package = device.packageId();
        if (package.empty()) {
            log().warning(where() + ": Rateus: app.json has no valid packageId; nothing opened");
            return;
        }
        // The package id is appended as it stands, so a non-empty address must end in the query
        // key. An empty one passes this test on purpose and is reported by openAddress.
        if (!details.empty() && !details.ends_with(kDetailsQueryKey)) {
            log().warning(where() + ": Rateus: appDetailsPageUrl does not end in \"" +
                          kDetailsQueryKey + "\"; nothing opened");
            return;
        }
        openAddress(typeOfButton, details.empty() ? details : details + package);
    }
}

void UIManager::openAddress(const std::string& typeOfButton, const std::string& address) {
    if (address.empty()) {
        log().warning(where() + ": " + typeOfButton +
                      ": app.json has no address for it; nothing opened");
        return;
    }
    world().service<rf::Device>().openUrl(address);
}

void UIManager::quitApplication() {
    world().service<rf::Device>().quit();
}

// --- helpers ---------------------------------------------------------------------------------

SoundController* UIManager::sound() const {
    return world().get(soundController);
}

std::string UIManager::where() const {
    return "UIManager on \"" + object().path() + "\"";
}

void UIManager::setText(rf::Ref<rf::Text> ref, const char* field, const std::string& value) {
    if (rf::Text* text = world().get(ref)) {
        text->text = value;
        return;
    }
    reportOnce(field, where() + ": " + field + " is not set (or its object is gone)");
}

// As with setText, a missing target is not fatal: the call does nothing but report. The field name
// is the key, so later calls on the same field stay quiet.
void UIManager::setActive(rf::ObjectRef ref, const char* field, bool active) {
    if (rf::Object* target = world().get(ref)) {
        target->setActive(active);
        return;
    }
    reportOnce(field, where() + ": " + field + " is not set (or its object is gone)");
}

void UIManager::reportOnce(const std::string& key, const std::string& message) {
    // insert tells whether the key was new, so the lookup and the recording are one step.
    if (reported_.insert(key).second) log().error(message);
}

// Members registered with state are the ones this class assigns while running; those registered
// with field are only read here. The operation names are plain strings, so renaming a method does
// not rename its entry.
void UIManager::describe(rf::TypeBuilder<UIManager>& t) {
    using U = UIManager;
    t.state("currentMenu", &U::currentMenu);
    t.field("changeSpeed", &U::changeSpeed, rf::FieldLimits::range(0.0, 1000.0));
    t.field("Menues", &U::Menues);
    t.field("StorePanel", &U::StorePanel);
    t.state("canChange", &U::canChange);
    t.state("CurrentMenuCG", &U::CurrentMenuCG);
    t.field("DescriptionTxt", &U::DescriptionTxt);
    t.field("LevelTxt", &U::LevelTxt);
    t.field("typingSpeed", &U::typingSpeed, rf::FieldLimits::range(0.0, 10.0));
    t.field("MissionTitleTxt", &U::MissionTitleTxt);
    t.field("MissionDescriptionTxt", &U::MissionDescriptionTxt);
    t.field("GameStartPanel", &U::GameStartPanel);
    t.state("levelDescription", &U::levelDescription);
    t.field("RewardTxt", &U::RewardTxt);
    t.field("LevelParent", &U::LevelParent);
    t.state("LevelButtons", &U::LevelButtons);
    t.field("settingsPanel", &U::settingsPanel);
    t.field("exitPanel", &U::exitPanel);
    t.field("loadingPanel", &U::loadingPanel);
    t.field("slider", &U::slider);
    t.state("unlockLevels", &U::unlockLevels);
    t.field("lockButtons", &U::lockButtons);
    t.state("soundController", &U::soundController);
    t.field("loadingPanel2", &U::loadingPanel2);
    t.state("currentLevel", &U::currentLevel);

    t.op("OpenMenu", &U::OpenMenu);
    t.op("Back", &U::Back);
    t.op("SelectLevel", &U::SelectLevel);
    t.op("PlayGame", &U::PlayGame);
    t.op("LoadingPanel_On", &U::LoadingPanel_On);
    t.op("settingsPanel_On", &U::settingsPanel_On);
    t.op("settingsPanel_Off", &U::settingsPanel_Off);
    t.op("exitPanel_On", &U::exitPanel_On);
    t.op("exitPanel_Off", &U::exitPanel_Off);
    t.op("EnableGuns", &U::EnableGuns);
    t.op("DisableGuns", &U::DisableGuns);
    t.op("OnButtonClick", &U::OnButtonClick);
    t.op("quitApplication", &U::quitApplication);
    t.op("rewardedVideo", &U::rewardedVideo);
    t.op("UpdateLevelsUI", &U::UpdateLevelsUI);
}

}  // namespace game
