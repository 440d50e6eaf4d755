/*
 * Answers requests for music and interface sounds by checking a saved player switch, resolving an
 * audio source from its handle and handing it a clip name. Music requests go through startMusic,
 * which replaces the clip on the looping source; short sounds go through playOnce, which layers
 * them on the effects source. Both helpers use source and hasClip, which turn missing scene
 * content into silence plus a single log entry, tracked as bits in reported_. onCreate has to
 * settle which instance survives scene loads before others look it up through instance_.
 */
#include "game/frontend/SoundController.h"

#include "game/frontend/Constant.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"

namespace game {

namespace {

constexpr float kOneShotVolume = 1.0f;

}  // namespace

rf::Ref<SoundController> SoundController::instance_;

// The static handle is resolved through the world, so one whose target is gone reads as null and
// the next instance created takes over. A second live instance finds the first and removes itself;
// finding itself changes nothing.
void SoundController::onCreate() {
    SoundController* survivor = world().get(instance_);
    if (!survivor) {
        world().keepAcrossLoads(object());
        instance_ = world().refTo(*this);
    } else if (survivor != this) {
        // This destroys the whole object, so other components on the duplicate, such as audio
        // sources, go with it.
        world().destroy(object());
    }
}

// --- music -----------------------------------------------------------------------------------

void SoundController::MenuMusicPlay() {
    if (Constant::IsMusicOn(prefs())) startMusic(menuMusic, "menuMusic", kMenuMusic);
}

// The stop comes before the switch is checked, so menu music ends even when music is off or
// ingameMusic has no clip.
void SoundController::InGamePlay() {
    StopMusicPlay();
    if (Constant::IsMusicOn(prefs())) startMusic(ingameMusic, "ingameMusic", kIngameMusic);
}

// No switch is consulted here: music must still be stoppable after the player has turned it off.
void SoundController::StopMusicPlay() {
    if (rf::AudioSource* music = source(audioLoop, "audioLoop", kLoopSource)) music->stop();
}

// The source is checked first, so with both source and clip missing only the source is reported on
// that call. The clip must be assigned before play, which takes no clip argument.
void SoundController::startMusic(const std::string& clip, const char* field, Part part) {
    rf::AudioSource* music = source(audioLoop, "audioLoop", kLoopSource);
    if (!music || !hasClip(clip, field, part)) return;
    music->clip = clip;
    music->play();
}

// --- one-shots -------------------------------------------------------------------------------

void SoundController::ButtonClickPlay() {
    if (Constant::IsSoundOn(prefs())) playOnce(btnClickSound, "btnClickSound", kBtnClick);
}

void SoundController::PlayButtonClickPlay() {
    if (Constant::IsSoundOn(prefs())) {
        playOnce(playButtonClick, "playButtonClick", kPlayButtonClick);
    }
}

void SoundController::RewardSoundPlay() {
    if (Constant::IsSoundOn(prefs())) playOnce(rewardSound, "rewardSound", kReward);
}

void SoundController::CashCountSound() {
    if (Constant::IsMusicOn(prefs())) playOnce(cashCountSound, "cashCountSound", kCashCount);
}

void SoundController::CheckPointSound() {
    if (Constant::IsMusicOn(prefs())) playOnce(checkPointSound, "checkPointSound", kCheckPoint);
}

void SoundController::GameOverSound() {
    if (Constant::IsMusicOn(prefs())) playOnce(gameOverMusic, "gameOverMusic", kGameOver);
}

void SoundController::GameComplete() {
    if (Constant::IsMusicOn(prefs())) playOnce(gameComplete, "gameComplete", kGameComplete);
}

// Unlike startMusic this leaves the source's own clip alone, passing the name with the call.
void SoundController::playOnce(const std::string& clip, const char* field, Part part) {
    rf::AudioSource* effects = source(audioPlayOneShoot, "audioPlayOneShoot", kOneShotSource);
    if (effects && hasClip(clip, field, part)) effects->playOneShot(clip, kOneShotVolume);
}

// --- settings --------------------------------------------------------------------------------

void SoundController::SetPlayerPrefValue(const std::string& instrument, int32_t isEnable) {
    if (instrument.empty()) {
        log().error(object().path() +
                    ": SoundController.SetPlayerPrefValue: no key given; "
                    "nothing is stored");
        return;
    }
    // Only the stored value changes. If the key is one of the switches, the next play request sees
    // it; music already playing is not stopped here.
    prefs().setInt(instrument, isEnable, rf::PrefOrigin::Player);
}

// --- scene content ---------------------------------------------------------------------------

bool SoundController::hasClip(const std::string& clip, const char* field, Part part) {
    if (!clip.empty()) return true;
    if (firstReport(part)) {
        log().warning(object().path() + ": SoundController." + field +
                      " has no clip; it plays nothing");
    }
    return false;
}

rf::AudioSource* SoundController::source(rf::Ref<rf::AudioSource> ref, const char* field,
                                         Part part) {
    if (rf::AudioSource* found = world().get(ref)) return found;
    if (firstReport(part)) {
        log().error(object().path() + ": SoundController." + field +
                    " is not set; what it would play stays silent");
    }
    return nullptr;
}

// Tests and sets in one step. With reported_ at 0, kReward (256) returns true and leaves 256; a
// second kReward finds the bit and returns false, while kBtnClick (2) still gets through and
// leaves 258. Each instance has its own mask.
bool SoundController::firstReport(Part part) {
    if ((reported_ & part) != 0) return false;
    reported_ |= part;
    return true;
}

void SoundController::describe(rf::TypeBuilder<SoundController>& t) {
    t.field("menuMusic", &SoundController::menuMusic);
    t.field("btnClickSound", &SoundController::btnClickSound);
    t.field("ingameMusic", &SoundController::ingameMusic);
    t.field("gameOverMusic", &SoundController::gameOverMusic);
    t.field("gameComplete", &SoundController::gameComplete);
    t.field("cashCountSound", &SoundController::cashCountSound);
    t.field("checkPointSound", &SoundController::checkPointSound);
    t.field("playButtonClick", &SoundController::playButtonClick);
    t.field("rewardSound", &SoundController::rewardSound);
    t.field("audioLoop", &SoundController::audioLoop);
    t.field("audioPlayOneShoot", &SoundController::audioPlayOneShoot);
    t.classField("instance_", &SoundController::instance_);
    t.op("MenuMusicPlay", &SoundController::MenuMusicPlay);
    t.op("InGamePlay", &SoundController::InGamePlay);
    t.op("StopMusicPlay", &SoundController::StopMusicPlay);
    t.op("ButtonClickPlay", &SoundController::ButtonClickPlay);
    t.op("PlayButtonClickPlay", &SoundController::PlayButtonClickPlay);
    t.op("RewardSoundPlay", &SoundController::RewardSoundPlay);
    t.op("CashCountSound", &SoundController::CashCountSound);
    t.op("CheckPointSound", &SoundController::CheckPointSound);
    t.op("GameOverSound", &SoundController::GameOverSound);
    t.op("GameComplete", &SoundController::GameComplete);
    t.op("SetPlayerPrefValue", &SoundController::SetPlayerPrefValue);
}

}  // namespace game
