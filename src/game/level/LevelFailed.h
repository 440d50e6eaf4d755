#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Text;
}  // namespace rf

namespace game {

// The level-failed panel: shows half the level's reward (shown only, never paid), then asks for
// an interstitial 2 s after it opens and shows its buttons 2 s later. Opening an already open
// panel again starts nothing new, so repeated failure calls give one chain.
class LevelFailed : public rf::Component {
public:
    static constexpr float kAdsDelay = 2.0f;
    static constexpr float kButtonsDelay = 2.0f;

    rf::Ref<rf::Text> CashReward;
    rf::ObjectRef Button1;
    rf::ObjectRef Button2;

    void Delayads();
    void Delaybuttons();

    void onEnable();

    static void describe(rf::TypeBuilder<LevelFailed>& t);

private:
    void showHalfReward();
    void showButton(rf::ObjectRef button, uint32_t bit, const char* field);
    void reportOnce(uint32_t bit, const std::string& message);

    uint32_t reported_ = 0;
};

}  // namespace game
