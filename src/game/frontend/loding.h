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

// The start-up screen: three timed steps of 17% each, 2 s apart, then the real load of the main
// menu on the upper half of the bar.
class loding : public rf::Component {
public:
    static constexpr int32_t kSteps = 3;
    static constexpr float kStepFill = 0.17f;
    static constexpr float kStepSeconds = 2.0f;
    static constexpr int32_t kNextScene = 1;

    rf::Ref<rf::Image> slider;  // its fill is the bar
    rf::Ref<rf::Text> progressText;
    static bool adscall;  // cleared as the screen starts; nothing reads it

    bool loadStarted = false;  // state: the real load has begun

    void onFirstFrame();
    // Begins the real load of `sceneIndex` now; once a load has begun, another is ignored.
    void LoadLevel(int32_t sceneIndex);

    rf::Routine Delay();

    static void describe(rf::TypeBuilder<loding>& t);

private:
    LoadingBar bar() const { return {slider, progressText}; }
    void beginLoad(int32_t sceneIndex);

    rf::RoutineId delay_;
};

}  // namespace game
