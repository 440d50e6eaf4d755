#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class SmoothMouseLook;
class Slider;
class Text;
}  // namespace rf

namespace game {

// The pause panel: shows the aim sensitivity and lets the slider change it. Opening it marks the
// level as paused for the game manager; the controller that opens it stops the clock.
class LevelPause : public rf::Component {
public:
    rf::Ref<rf::SmoothMouseLook> mouseLook;  // found each time the panel opens
    rf::Ref<rf::Slider> SenSlider;
    rf::Ref<rf::Text> senTxt;
    float currentSen = 0.0f;

    // Bound in the scene to the slider's value listener.
    void updateSliderValue(float value);
    // Called by the gameplay controller when the level starts: a saved sensitivity holds from
    // then on, on the slider and in the aim, before the panel is ever opened.
    void applyStoredSensitivity();

    void onEnable();

    static void describe(rf::TypeBuilder<LevelPause>& t);

    // The one-decimal form the panel shows: 3 reads "3.0", halves round away from zero.
    static std::string formatSensitivity(float value);

private:
    void showSensitivity();
    float storedSensitivity();

    bool reportedText_ = false;
    bool reportedStored_ = false;
};

}  // namespace game
