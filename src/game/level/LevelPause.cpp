#include "game/level/LevelPause.h"

#include <cmath>
#include <cstdio>

#include "game/progress/GameManager.h"
#include "game/progress/PersistedKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

constexpr float kFirstUseSensitivity = 3.0f;

}  // namespace

std::string LevelPause::formatSensitivity(float value) {
    // printf alone would round halves to even (0.25 -> "0.2"); players expect "0.3".
    const double tenths = std::round(static_cast<double>(value) * 10.0);
    char buffer[64];
    // The tenths are whole by now, so printf has no half left to round: 0.25 becomes 2.5, then 3,
    // and prints "0.3". Adding 0.0 turns a negative zero into a plain one, so -0.04 prints "0.0"
    // and not "-0.0".
    std::snprintf(buffer, sizeof buffer, "%.1f", tenths / 10.0 + 0.0);
    return buffer;
}

void LevelPause::onEnable() {
    rf::SmoothMouseLook* look = world().findFirst<rf::SmoothMouseLook>();
    mouseLook = look ? world().refTo(*look) : rf::Ref<rf::SmoothMouseLook>{};
    keys::storeIfAbsent(prefs(), keys::SensAim, kFirstUseSensitivity);
    currentSen = storedSensitivity();
    showSensitivity();
    if (GameManager* manager = world().get(GameManager::instance)) {
        manager->gameState = GameState::Paused;
    }
}

void LevelPause::updateSliderValue(float value) {
    keys::writeSetting(prefs(), keys::SensAim, value);
    currentSen = keys::read(prefs(), keys::SensAim);
    showSensitivity();
    if (rf::SmoothMouseLook* look = world().get(mouseLook)) look->setSens(currentSen);
}

// Nothing is stored here: a level started before the panel was ever opened keeps the scene's
// values, and the first opening stores the first-use one.
void LevelPause::applyStoredSensitivity() {
    if (!keys::has(prefs(), keys::SensAim)) return;
    const float value = storedSensitivity();
    if (rf::Slider* slider = world().get(SenSlider)) slider->restore(value);
    if (rf::SmoothMouseLook* look = world().findFirst<rf::SmoothMouseLook>()) look->setSens(value);
}

// The stored setting as the slider can hold it. A value it cannot (not a number, beyond its
// ends) is reported once and replaced by the nearest one it can; the store keeps what it has
// until the slider moves.
float LevelPause::storedSensitivity() {
    const float stored = keys::read(prefs(), keys::SensAim);
    float value = std::isfinite(stored) ? stored : kFirstUseSensitivity;
    if (const rf::Slider* slider = world().get(SenSlider)) value = slider->constrain(value);
    if (value != stored && !reportedStored_) {
        reportedStored_ = true;
        log().error(object().path() + ": LevelPause: the stored \"SensAim\" " +
                    std::to_string(stored) + " is not a sensitivity the slider offers; using " +
                    formatSensitivity(value));
    }
    return value;
}

void LevelPause::showSensitivity() {
    if (rf::Text* text = world().get(senTxt)) {
        text->text = formatSensitivity(currentSen);
        return;
    }
    if (reportedText_) return;
    reportedText_ = true;
    log().error(object().path() + ": LevelPause.senTxt is not set; the sensitivity is not shown");
}

void LevelPause::describe(rf::TypeBuilder<LevelPause>& t) {
    t.state("mouseLook", &LevelPause::mouseLook);
    t.field("SenSlider", &LevelPause::SenSlider);
    t.field("senTxt", &LevelPause::senTxt);
    t.state("currentSen", &LevelPause::currentSen);
    t.op("updateSliderValue", &LevelPause::updateSliderValue);
    t.op("applyStoredSensitivity", &LevelPause::applyStoredSensitivity);
}

}  // namespace game
