#pragma once

#include <cstdint>
#include <vector>

#include "game/frontend/IntroLookups.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Object;
}

namespace game {

// The intro's flight and jump: 25 s of flight from the scene's start, a one-second fade, then
// a copy of the jump helicopter over the chosen level's drop point with the Jump button. The
// jump falls freely, and the parachute opens on its button or by itself 21.4 s after Jump. The
// skip button is offered once an intro has been started before, never on the first level.
//
// Scene contract: the helicopter that carries the jumper is tagged "helicop"; its child 1 is
// the jumper, tagged "Flyer", and its child 2 is hidden as the jumper leaves. The jumper's
// child 0 is shown as it falls, its child 1 is the parachute.
class CutSceneController : public rf::Component {
public:
    static constexpr float kFlightSeconds = 25.0f;
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr float kTakeOffSeconds = 0.4f;
    static constexpr float kLeaveSeconds = 1.0f;
    static constexpr float kFreeFallSeconds = 20.0f;
    static constexpr float kFallDrag = 1.0f;
    static constexpr const char* kSkipScene = "Loading 1";
    static constexpr size_t kJumperChild = 1;
    static constexpr size_t kHiddenOnJumpChild = 2;
    static constexpr size_t kFallViewChild = 0;
    static constexpr size_t kParachuteChild = 1;

    std::vector<rf::ObjectRef> playerPositions;  // index = level
    rf::ObjectRef flyHelicopter;                 // the template of the jump helicopter
    rf::ObjectRef fadeImage;
    rf::ObjectRef helicopterCamera;
    rf::ObjectRef helicopter;
    rf::ObjectRef jumpButton;
    rf::ObjectRef openParachuteBtn;
    rf::ObjectRef camera1;
    rf::ObjectRef skipButton;
    rf::ObjectRef boost;

    bool openParachuteClick = false;  // state: the parachute is open
    int32_t selectedLevel = 0;        // state: "SelectedLevel" as read on the first frame
    bool jumped = false;              // state: Jump was taken
    rf::ObjectRef dropHelicopter;     // state: the copy over the drop point

    void onFirstFrame();

    void jumpNow();
    void openParachuteButton();
    void parachuteController();
    void SkipButton();

    rf::Routine openParachute();
    rf::Routine jumpAndFly();

    static void describe(rf::TypeBuilder<CutSceneController>& t);

private:
    void offerSkip();
    rf::Object* dropPoint();
    void placeDropHelicopter();
    void takeOff(rf::Object* jumper);
    void releaseParachute(rf::Object& parachute);

    IntroLookups find_;
};

}  // namespace game
