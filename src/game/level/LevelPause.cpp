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
    std::snprintf(buffer, sizeof buffer, "%.1f", tenths / 10.0 + 0.0);
    return buffer;
}

void LevelPause::onEnable() {
    rf::SmoothMouseLook* look = world().findFirst<rf::SmoothMouseLook>();
    mouseLook = look ? world().refTo(*look) : rf::Ref<rf::SmoothMouseLook>{};
    keys::storeIfAbsent(prefs(), keys::SensAim, kFirstUseSensitivity);
    currentSen = keys::read(prefs(), keys::SensAim);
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
}

}  // namespace game
