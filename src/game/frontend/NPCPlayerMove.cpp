/*
 * Steers an agent to its target each frame until a tagged trigger starts a timed hand-over from
 * one set of scene objects to another. onFirstFrame finds the agent and starts the running
 * animation, onTriggerEnter stops that animation and opens the door, and faidImageDelay does the
 * swap. Missing objects are reported through find_ and cost just their own step.
 */
#include "game/frontend/NPCPlayerMove.h"

#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"

namespace game {

void NPCPlayerMove::onFirstFrame() {
    if (rf::NavMeshAgent* own = object().get<rf::NavMeshAgent>()) {
        agent = world().refTo(*own);
    } else {
        find_.reportOnce(*this, "its object has no NavMeshAgent; the runner stays put");
    }
    rf::Object* runner = find_.field(*this, player1, "player1");
    find_.setBool(*this, runner, "idle", true);
    find_.setBool(*this, runner, "run", true);
}

void NPCPlayerMove::onFrame() {
    rf::NavMeshAgent* own = world().get(agent);
    // Set again every frame, so a moving target is followed. A missing agent or target is passed
    // over quietly here.
    rf::Object* goal = world().get(target);
    if (own && goal) own->setDestination(goal->position());
}

// The door is reached once: the runner cannot go through it again.
void NPCPlayerMove::onTriggerEnter(const rf::Contact& contact) {
    const rf::Object* other = world().get(contact.otherObject);
    if (!other || !other->compareTag("stopeAgent") || arrived) return;
    // Set before the routine starts, so a second contact with the trigger cannot start another
    // fade.
    arrived = true;
    find_.setBool(*this, find_.field(*this, player1, "player1"), "run", false);
    rf::Object* door = find_.tagged(*this, "doorOpen", "the helicopter's door");
    // The door is opened by enabling its Animator; no parameter is set.
    if (rf::Animator* opening = find_.animator(*this, door, "the door opening"))
        opening->setEnabled(true);
    startRoutine(faidImageDelay());
}

rf::Routine NPCPlayerMove::faidImageDelay() {
    find_.setBool(*this, find_.field(*this, fadeImage, "fadeImage"), "fade", true);
    co_await rf::seconds(kFadeSeconds);
    // From here on there is no further wait, so the whole swap happens in one step and no frame
    // shows it half done. Each newcomer is activated before the one it replaces is switched off.
    find_.setActive(*this, player2, "player2", true);
    find_.setActive(*this, player1, "player1", false);
    find_.setBool(*this, find_.field(*this, fadeImage, "fadeImage"), "fade", false);
    find_.setActive(*this, helicopterCamera, "helicopterCamera", true);
    find_.setActive(*this, startCamera, "startCamera", false);
    find_.setBool(*this, find_.field(*this, helicopter, "helicopter"), "flyNow", true);
}

void NPCPlayerMove::describe(rf::TypeBuilder<NPCPlayerMove>& t) {
    using N = NPCPlayerMove;
    t.field("target", &N::target);
    t.state("agent", &N::agent);
    t.field("player1", &N::player1);
    t.field("player2", &N::player2);
    t.field("helicopter", &N::helicopter);
    t.field("helicopterCamera", &N::helicopterCamera);
    t.field("fadeImage", &N::fadeImage);
    t.field("startCamera", &N::startCamera);
    t.state("arrived", &N::arrived);
}

}  // namespace game
