#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// Loads the native interstitial when its object starts and shows it kDisplayDelay seconds of
// game time later, loaded or not. Destroyed sooner, it shows nothing.
class crosspromostart : public rf::Component {
public:
    static constexpr float kDisplayDelay = 3.0f;

    void onFirstFrame();
    void showAd();

    static void describe(rf::TypeBuilder<crosspromostart>& t);
};

}  // namespace game
