/*
 * Switches the scene between walking and riding by toggling scene objects through ScreenParts,
 * which logs missing references once and carries on. Mounting gathers the walking rig under three
 * holders and hides each holder's first child; dismounting shows those children again, places the
 * player, stops the horse's animation and starts a timed hint. The rig names, holder references
 * and holder field names are parallel arrays matched by index. The static horseSelect flag records
 * the current mode for the whole class, not for one instance.
 */
#include "game/template/HorseController.h"

#include <string>

#include "game/progress/PersistedKeys.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/WidgetAnimation.h"

namespace game {

bool HorseController::horseSelect = false;

namespace {
constexpr const char* kHolderFields[3] = {"fpsMainCam", "fpsPlayer", "fpsWeapons"};
constexpr const char* kHorseBools[4] = {"Run", "Back", "TurnRight", "TurnLeft"};
}  // namespace

// Index picks the same slot as kRig and kHolderFields. With report set, a missing holder is logged
// under its field name; without it the lookup is silent, for callers that follow a pass which has
// already reported.
rf::Object* HorseController::holder(size_t index, bool report) {
    const rf::ObjectRef refs[3] = {fpsMainCam, fpsPlayer, fpsWeapons};
    if (report) return parts_.object(refs[index], kHolderFields[index]);
    return world().get(refs[index]);
}

void HorseController::HorseControlsEnable() {
    // Reparenting runs for the whole rig before anything is hidden, since the names are looked up
    // among active objects. A missing holder or name skips that slot and leaves the others to go
    // on.
    for (size_t i = 0; i < 3; ++i) {
        rf::Object* to = holder(i, true);
        if (!to) continue;
        if (!world().reparentByName(kRig[i], *to)) {
            parts_.reportOnce(std::string("name ") + kRig[i],
                              parts_.where() + ": no active object named \"" + kRig[i] +
                                  "\" to put under " + kHolderFields[i]);
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        rf::Object* h = holder(i, false);
        // Only the holder's first child is switched off, so the holder itself stays active. An
        // empty holder gives null and is passed over.
        if (rf::Object* first = h ? h->child(0) : nullptr) first->setActive(false);
    }
    parts_.setActive(fpsCanvas, "fpsCanvas", false);
    parts_.setActive(horseRider, "horseRider", true);
    parts_.setActive(HorseCamera, "HorseCamera", true);
    parts_.setActive(HorseControlls, "HorseControlls", true);
    parts_.setActive(jumpButton, "jumpButton", true);
    parts_.setActive(rideButton, "rideButton", false);
    horseSelect = true;
}

void HorseController::HorseControlsDisable() {
    keys::write(prefs(), keys::StopRide, 1);
    parts_.setActive(horseRider, "horseRider", false);
    horseSelect = false;
    // The rig has to be active again before the search by name below, or the hidden player would
    // not be found and would stay where it was.
    for (size_t i = 0; i < 3; ++i) {
        rf::Object* h = holder(i, true);
        if (rf::Object* first = h ? h->child(0) : nullptr) first->setActive(true);
    }
    rf::Object* player = world().findByName(kRig[1]);
    rf::Object* spot = world().findByName(kPlayerPosition);
    if (player && spot) {
        player->setPosition(spot->position());
    } else {
        // The message names the player when that is missing, and the position marker otherwise; if
        // both are missing, only the player is named.
        parts_.reportOnce("PlayerPosition", parts_.where() + ": no active \"" +
                                                std::string(player ? kPlayerPosition : kRig[1]) +
                                                "\"; the player stays where it was");
    }
    parts_.setActive(fpsCanvas, "fpsCanvas", true);
    parts_.setActive(HorseCamera, "HorseCamera", false);
    parts_.setActive(HorseControlls, "HorseControlls", false);
    parts_.setActive(jumpButton, "jumpButton", false);
    if (rf::Object* horse = parts_.object(HorseModel, "HorseModel")) {
        if (rf::Animator* animator = horse->get<rf::Animator>()) {
            // Clears all four movement flags, so whichever was set when the rider got off does not
            // keep the horse running or turning.
            for (const char* name : kHorseBools) animator->setBool(name, false);
        } else {
            parts_.reportOnce(
                "HorseModel animator",
                parts_.where() + ": HorseModel has no Animator; the horse is not stopped");
        }
    }
    startRoutine(fade());
}

// Goes from the image reference to its object and then to the WidgetAnimation there; a gap at
// either step is logged under one key, so the second call of a fade adds no further message.
void HorseController::setHintRunning(bool on) {
    rf::Image* image = world().get(mouseLookImg);
    rf::WidgetAnimation* animation = image ? image->object().get<rf::WidgetAnimation>() : nullptr;
    if (!animation) {
        parts_.reportOnce("mouseLookImg", parts_.where() +
                                              ": mouseLookImg is not set or has no "
                                              "WidgetAnimation; no look hint");
        return;
    }
    animation->setEnabled(on);
}

rf::Routine HorseController::fade() {
    setHintRunning(true);
    // The routine is suspended here while frames go on, so HorseControlsDisable returns without
    // waiting for the hint to end.
    co_await rf::seconds(kHintSeconds);
    setHintRunning(false);
}

void HorseController::describe(rf::TypeBuilder<HorseController>& t) {
    using H = HorseController;
    t.field("fpsCanvas", &H::fpsCanvas);
    t.field("HorseCamera", &H::HorseCamera);
    t.field("HorseControlls", &H::HorseControlls);
    t.field("rideButton", &H::rideButton);
    t.field("jumpButton", &H::jumpButton);
    t.field("fpsMainCam", &H::fpsMainCam);
    t.field("fpsPlayer", &H::fpsPlayer);
    t.field("fpsWeapons", &H::fpsWeapons);
    t.field("horseRider", &H::horseRider);
    t.field("HorseModel", &H::HorseModel);
    t.field("miniPlayerCam", &H::miniPlayerCam);
    t.field("miniHorseCam", &H::miniHorseCam);
    t.field("mouseLookImg", &H::mouseLookImg);
    t.classField("horseSelect", &H::horseSelect);

    t.op("HorseControlsEnable", &H::HorseControlsEnable);
    t.op("HorseControlsDisable", &H::HorseControlsDisable);
}

}  // namespace game
