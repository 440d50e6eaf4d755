/*
 * Controls the drag of a falling body and runs the landing sequence at its first contact with the
 * ground. The pointer handlers set `boost`, and onFrame turns it into drag again on every frame.
 * onCollisionEnter lets a single contact through to land, which plays the animation and then
 * either changes scene or opens a panel.
 */
#include "game/frontend/RemoveableScript.h"

#include "game/progress/PersistedKeys.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"

namespace game {

void RemoveableScript::setDrag(float drag) {
    if (rf::Rigidbody* body = object().get<rf::Rigidbody>()) {
        body->drag = drag;
    } else {
        find_.reportOnce(*this, "its object has no Rigidbody; the boost changes nothing");
    }
}

void RemoveableScript::onFrame() {
    // Rewritten every frame, so `boost` decides the drag and a value set elsewhere lasts no longer
    // than the next frame.
    setDrag(boost ? kBoostDrag : kDrag);
}

void RemoveableScript::OnPointerDown() {
    // Applied at once as well, so the press takes effect without waiting for onFrame.
    setDrag(kBoostDrag);
    boost = true;
    log().info("OnPointerDown called.");
}

void RemoveableScript::OnPointerUp() {
    setDrag(kDrag);
    boost = false;
    log().info("OnPointerUp called.");
}

void RemoveableScript::onCollisionEnter(const rf::Contact& contact) {
    const rf::Object* other = world().get(contact.otherObject);
    if (!other || !other->compareTag("Terrain")) return;
    if (landed) return;
    // Set before land runs, so later contacts stop at the check above.
    landed = true;
    land();
}

void RemoveableScript::land() {
    // The figure is animated before the level is looked at, so both outcomes get the landing. If
    // "Flyer" is missing, the two look-ups after it stay silent and the scene or panel step still
    // runs.
    rf::Object* flyer = find_.tagged(*this, "Flyer", "the landed jumper");
    rf::Object* figure = find_.child(*this, flyer, kLandedFigureChild, "the landed figure");
    if (rf::Animator* animator = find_.animator(*this, figure, "the landing")) {
        animator->setEnabled(true);
        animator->setBool("idle", true);
        animator->setBool("jump", true);
    }
    // Read again: the level is the stored one at the moment of landing.
    if (keys::read(prefs(), keys::SelectedLevel) != 0) {
        // Any level but 0 leaves for the next scene; level 0 stays here and gets the panel.
        world().scenes().load(kLandingScene);
        return;
    }
    rf::Object* canvas = find_.named(*this, "Canvas", "the landing panel's canvas");
    if (rf::Object* panel = find_.child(*this, canvas, kLandingPanelChild, "the landing panel"))
        panel->setActive(true);
}

void RemoveableScript::describe(rf::TypeBuilder<RemoveableScript>& t) {
    t.state("boost", &RemoveableScript::boost);
    t.state("landed", &RemoveableScript::landed);
    t.op("OnPointerDown", &RemoveableScript::OnPointerDown);
    t.op("OnPointerUp", &RemoveableScript::OnPointerUp);
}

}  // namespace game
