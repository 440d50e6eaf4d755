/*
 * Alerts a terrorist when the player enters its trigger: the first frame finds the terrorist on
 * this object or above it, and each later contact uses that reference.
 */
#include "game/enemies/PlayerDetector.h"

#include "game/enemies/TerroristAI.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace game {

namespace {

constexpr const char* kPlayerTag = "Player";

}  // namespace

void PlayerDetector::onFirstFrame() {
    if (TerroristAI* found = object().getInParent<TerroristAI>()) {
        _parent = world().refTo(*found);
        return;
    }
    log().error("PlayerDetector on \"" + object().path() +
                "\": no TerroristAI on this sight trigger or above it; it alerts nobody");
}

void PlayerDetector::onTriggerEnter(const rf::Contact& contact) {
    const rf::Object* other = world().get(contact.otherObject);
    if (!other || !other->compareTag(kPlayerTag)) return;
    TerroristAI* terrorist = world().get(_parent);
    // The reference may resolve to nothing, either because none was found or because the terrorist
    // has been destroyed.
    if (terrorist && !terrorist->isAlerted) terrorist->setAlert();
}

void PlayerDetector::describe(rf::TypeBuilder<PlayerDetector>& t) {
    t.state("_parent", &PlayerDetector::_parent);
}

}  // namespace game
