#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Text;
}  // namespace rf

namespace game {

class SoundController;

// The level-complete panel. The controller has already paid and shown the banner when it opens
// it; the panel paces what follows: an interstitial 2 s after its first frame, then its buttons
// and the reward sound 2 s later. The waits run on scaled time, so a pause holds them.
class LevelComplete : public rf::Component {
public:
    static constexpr float kAdsDelay = 2.0f;
    static constexpr float kButtonsDelay = 2.0f;

    rf::Ref<rf::Text> CashReward;  // filled by the scene, not by the panel
    rf::ObjectRef Button1;
    rf::ObjectRef Button2;
    rf::Ref<SoundController> soundController;  // found on the first frame

    void Delayads();
    void Delaybuttons();

    void onFirstFrame();

    static void describe(rf::TypeBuilder<LevelComplete>& t);

private:
    void showButton(rf::ObjectRef button, uint32_t bit, const char* field);

    uint32_t reported_ = 0;
};

}  // namespace game
