#pragma once

#include "game/template/ScreenParts.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Image;
}

namespace game {

// Switches the player between walking and riding a horse. Mounting moves the scene's walking
// rig ("FPS Camera", "FPS Player", "FPS Weapons", found by name) under holders of its own and
// hides it, with its touch controls, behind the horse's camera and controls; dismounting shows
// the rig again at "PlayerPosition", brings the walking controls back, stops the horse and
// shows the look hint for three seconds. A missing holder or name is logged once and skipped.
class HorseController : public rf::Component {
public:
    static constexpr float kHintSeconds = 3.0f;
    static constexpr const char* kRig[3] = {"FPS Camera", "FPS Player", "FPS Weapons"};
    static constexpr const char* kPlayerPosition = "PlayerPosition";

    rf::ObjectRef fpsCanvas;
    rf::ObjectRef HorseCamera;
    rf::ObjectRef HorseControlls;
    rf::ObjectRef rideButton;
    rf::ObjectRef jumpButton;
    rf::ObjectRef fpsMainCam;
    rf::ObjectRef fpsPlayer;
    rf::ObjectRef fpsWeapons;
    rf::ObjectRef horseRider;
    rf::ObjectRef HorseModel;
    rf::ObjectRef miniPlayerCam;
    rf::ObjectRef miniHorseCam;
    rf::Ref<rf::Image> mouseLookImg;  // its object's WidgetAnimation is the look hint
    static bool horseSelect;          // true while riding

    void HorseControlsEnable();
    void HorseControlsDisable();

    // For the ride trigger, which shows and hides the ride button.
    ScreenParts& parts() { return parts_; }

    static void describe(rf::TypeBuilder<HorseController>& t);

private:
    rf::Routine fade();
    rf::Object* holder(size_t index, bool report);
    void setHintRunning(bool on);

    ScreenParts parts_{*this};
};

}  // namespace game
