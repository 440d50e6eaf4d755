#pragma once

#include <cstdint>

#include "game/frontend/LoadingBar.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Image;
class Text;
}  // namespace rf

namespace game {

// The screen before a level: an interstitial is prepared as it opens, three timed steps of 17%
// each, 4 s apart, then the ad is shown and the level scene loads on the upper half of the bar.
class loding1 : public rf::Component {
public:
    static constexpr int32_t kSteps = 3;
    static constexpr float kStepFill = 0.17f;
    static constexpr float kStepSeconds = 4.0f;
    static constexpr int32_t kNextScene = 3;

    rf::Ref<rf::Image> slider;
    rf::Ref<rf::Text> progressText;

    bool loadStarted = false;  // state: the real load has begun

    void onFirstFrame();
    // Begins the real load of `sceneIndex` now; once a load has begun, another is ignored.
    void LoadLevel(int32_t sceneIndex);

    rf::Routine Delay();

    static void describe(rf::TypeBuilder<loding1>& t);

private:
    LoadingBar bar() const { return {slider, progressText}; }
    void beginLoad(int32_t sceneIndex);

    rf::RoutineId delay_;
};

}  // namespace game
