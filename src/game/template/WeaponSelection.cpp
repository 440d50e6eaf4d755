/*
 * Steps a gun carousel by one position per press. A press plays the click, raises gunChange,
 * starts the strip's slide clip and moves counterTodo; the next onFrame then updates the two
 * buttons and, because gunChange is raised, shows the gun at the new position and hides the rest.
 */
#include "game/template/WeaponSelection.h"

#include "game/progress/StoredCounters.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/WidgetAnimation.h"

namespace game {

void WeaponSelection::onFirstFrame() {
    audi = parts_.ownAudio();
}

// An unset or dead handle is reported through reportOnce, keyed by the field name, because this
// runs for both buttons every frame.
void WeaponSelection::setInteractable(rf::Ref<rf::Button> button, const char* field, bool on) {
    if (rf::Button* b = world().get(button)) {
        b->interactable = on;
        return;
    }
    parts_.reportOnce(field, parts_.where() + ": " + field + " is not set (or its object is gone)");
}

void WeaponSelection::onFrame() {
    setInteractable(down, "down", counterTodo != kLastGun);
    setInteractable(up, "up", counterTodo != 0);
    // The buttons are set before this check, so they match counterTodo from the first frame, while
    // the guns keep the scene's state until a press raises gunChange.
    if (!gunChange) return;
    for (size_t i = 0; i < guns.size(); ++i) {
        parts_.setActive(guns, "guns", static_cast<int64_t>(i),
                         static_cast<int64_t>(i) == counterTodo);
    }
    gunChange = false;
}

// A missing strip or animation only skips the slide; the caller still moves counterTodo, so the
// shown gun changes anyway.
void WeaponSelection::slide(const char* clip) {
    rf::Object* strip = parts_.object(todo, "todo");
    if (!strip) return;
    rf::WidgetAnimation* animation = strip->get<rf::WidgetAnimation>();
    if (!animation) {
        parts_.reportOnce("todo animation", parts_.where() + ": todo \"" + strip->path() +
                                                "\" has no WidgetAnimation; the guns do not slide");
        return;
    }
    animation->play(clip);
}

void WeaponSelection::UpMoveButton() {
    parts_.playClip(audi, selectSound);
    gunChange = true;
    // The clip depends on the position being left, so it is chosen before counterTodo moves:
    // leaving 0 plays "up", leaving 1 plays "up0-600".
    if (counterTodo == 1) {
        slide("up0-600");
    } else if (counterTodo == 0) {
        slide("up");
    }
    counterTodo = counters::saturatingAdd(counterTodo, 1);
}

void WeaponSelection::DownMoveButton() {
    parts_.playClip(audi, selectSound);
    gunChange = true;
    // The way back mirrors UpMoveButton: leaving 2 plays "down", leaving 1 plays "down0-n600".
    if (counterTodo == 1) {
        slide("down0-n600");
    } else if (counterTodo == 2) {
        slide("down");
    }
    counterTodo = counters::saturatingAdd(counterTodo, -1);
}

void WeaponSelection::describe(rf::TypeBuilder<WeaponSelection>& t) {
    using W = WeaponSelection;
    t.field("up", &W::up);
    t.field("down", &W::down);
    t.field("selectSound", &W::selectSound);
    t.state("audi", &W::audi);
    t.field("guns", &W::guns);
    t.field("todo", &W::todo);
    t.field("counterTodo", &W::counterTodo);
    t.state("gunChange", &W::gunChange);

    t.op("UpMoveButton", &W::UpMoveButton);
    t.op("DownMoveButton", &W::DownMoveButton);
}

}  // namespace game
