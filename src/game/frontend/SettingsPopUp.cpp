/*
 * Flips two stored switches on button clicks and redraws their pictures from the store. Each click
 * handler reads the current state, writes the opposite, tells the sound controller and then calls
 * UI_Update, so the pictures follow what was stored and not a separate copy. show does the drawing
 * and reports a missing image or picture once. The controller is looked up through sound, and the
 * switches work without one.
 */
#include "game/frontend/SettingsPopUp.h"

#include "game/frontend/Constant.h"
#include "game/frontend/SoundController.h"
#include "game/progress/PersistedKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"

namespace game {

namespace {

// Positions in btnImgList; the scene has to list its pictures in this order.
constexpr size_t kSoundOn = 0;
constexpr size_t kSoundOff = 1;
constexpr size_t kMusicOn = 2;
constexpr size_t kMusicOff = 3;

// Bits of reported_, one for each kind of problem. The list has a single bit because both switches
// draw from it.
constexpr uint32_t kSoundImage = 1u << 0;
constexpr uint32_t kMusicImage = 1u << 1;
constexpr uint32_t kPictureList = 1u << 2;

// Stored values of the inverted switches.
constexpr int32_t kStoredOn = 0;
constexpr int32_t kStoredOff = 1;

}  // namespace

void SettingsPopUp::onCreate() {
    // Finding none is allowed: the reference stays empty and sound searches again when it is
    // needed.
    SoundController* found = world().findFirst<SoundController>();
    soundController = found ? world().refTo(*found) : rf::Ref<SoundController>{};
}

void SettingsPopUp::onFirstFrame() {
    UI_Update();
}

// The controller found at creation, or the survivor when that one was a copy created in the
// same frame that has since removed itself.
SoundController* SettingsPopUp::sound() {
    if (SoundController* s = world().get(soundController)) return s;
    SoundController* found = world().findFirst<SoundController>();
    soundController = found ? world().refTo(*found) : rf::Ref<SoundController>{};
    return found;
}

void SettingsPopUp::UI_Update() {
    show(soundImg, Constant::IsSoundOn(prefs()) ? kSoundOn : kSoundOff, "soundImg", kSoundImage);
    show(musicImg, Constant::IsMusicOn(prefs()) ? kMusicOn : kMusicOff, "musicImg", kMusicImage);
}

void SettingsPopUp::SoundBtnClick() {
    // The state before the click; the value written below is its opposite.
    const bool on = Constant::IsSoundOn(prefs());
    log().info(std::string("sound == ") + (on ? "True" : "False"));
    // Written before the click sound is requested, because the controller goes by the stored
    // switch at that moment. In the other order, switching on would be silent and switching off
    // would be heard.
    keys::writeSetting(prefs(), keys::IsSoundOn, on ? kStoredOff : kStoredOn);
    // Heard only when the sound has just been switched on.
    if (SoundController* s = sound()) s->ButtonClickPlay();
    UI_Update();
}

void SettingsPopUp::MusicBtnClick() {
    SoundController* s = sound();
    if (s) s->ButtonClickPlay();
    if (!Constant::IsMusicOn(prefs())) {
        keys::writeSetting(prefs(), keys::IsMusicOn, kStoredOn);
        // Requested after the write, so the controller already finds music switched on.
        if (s) s->MenuMusicPlay();
    } else {
        keys::writeSetting(prefs(), keys::IsMusicOn, kStoredOff);
        if (s) s->StopMusicPlay();
    }
    UI_Update();
}

void SettingsPopUp::CloseBtnClick() {
    if (SoundController* s = sound()) s->ButtonClickPlay();
    object().setActive(false);
}

void SettingsPopUp::show(rf::Ref<rf::Image> image, size_t picture, const char* field,
                         uint32_t bit) {
    rf::Image* target = world().get(image);
    // The index is checked against the real list size: with three pictures, 0 to 2 still draw,
    // while 3 (music off) leaves the old sprite and is reported.
    if (target && picture < btnImgList.size()) {
        target->sprite = btnImgList[picture];
        return;
    }
    // A missing image is blamed first, under its own bit; the list is blamed only when the image
    // is there. A short list is therefore logged once, by whichever switch meets it first.
    const uint32_t which = target ? kPictureList : bit;
    if ((reported_ & which) != 0) return;
    reported_ |= which;
    if (!target) {
        log().error(object().path() + ": SettingsPopUp." + field +
                    " is not set; the switch does not show its state");
    } else {
        log().error(object().path() + ": SettingsPopUp.btnImgList holds " +
                    std::to_string(btnImgList.size()) + " pictures, not " +
                    std::to_string(kPictures) + "; the switches do not show their state");
    }
}

void SettingsPopUp::describe(rf::TypeBuilder<SettingsPopUp>& t) {
    // The declared count matches the four positions that UI_Update picks from.
    t.field("btnImgList", &SettingsPopUp::btnImgList, rf::FieldLimits::count(kPictures));
    t.field("soundImg", &SettingsPopUp::soundImg);
    t.field("musicImg", &SettingsPopUp::musicImg);
    t.state("soundController", &SettingsPopUp::soundController);
    t.op("SoundBtnClick", &SettingsPopUp::SoundBtnClick);
    t.op("MusicBtnClick", &SettingsPopUp::MusicBtnClick);
    t.op("CloseBtnClick", &SettingsPopUp::CloseBtnClick);
    t.op("UI_Update", &SettingsPopUp::UI_Update);
}

}  // namespace game
