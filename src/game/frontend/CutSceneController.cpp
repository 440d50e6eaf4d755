#include "game/frontend/CutSceneController.h"

#include <string>

#include "game/frontend/RemoveableScript.h"
#include "game/progress/PersistedKeys.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"

namespace game {

namespace {

constexpr const char* kHelicopterTag = "helicop";
constexpr const char* kFlyerTag = "Flyer";
constexpr const char* kDropSuffix = " Drop";

// A falling body: the scene's own (switched off until now) when it has one, else a new one.
rf::Rigidbody& fallingBody(rf::Object& o) {
    rf::Rigidbody* body = o.get<rf::Rigidbody>();
    if (!body) body = &o.add<rf::Rigidbody>();
    body->drag = CutSceneController::kFallDrag;
    body->setEnabled(true);
    return *body;
}

void enableScript(rf::Object& o) {
    RemoveableScript* script = o.get<RemoveableScript>();
    if (!script) script = &o.add<RemoveableScript>();
    script->setEnabled(true);
}

}  // namespace

void CutSceneController::onFirstFrame() {
    selectedLevel = keys::read(prefs(), keys::SelectedLevel);
    startRoutine(openParachute());
    offerSkip();
}

void CutSceneController::offerSkip() {
    rf::PrefsStore& store = prefs();
    if (keys::read(store, keys::SelectedLevel) == 0) {
        find_.setActive(*this, skipButton, "skipButton", false);
    } else if (keys::read(store, keys::Skip) == 1) {
        find_.setActive(*this, skipButton, "skipButton", true);
    }
    keys::write(store, keys::Skip, 1);
}

rf::Routine CutSceneController::openParachute() {
    co_await rf::seconds(kFlightSeconds);
    find_.setBool(*this, find_.field(*this, fadeImage, "fadeImage"), "fade", true);
    co_await rf::seconds(kFadeSeconds);
    find_.setBool(*this, find_.field(*this, fadeImage, "fadeImage"), "fade", false);
    placeDropHelicopter();
    find_.setActive(*this, jumpButton, "jumpButton", true);
    rf::Object* helicop = find_.tagged(*this, kHelicopterTag, "the jump helicopter");
    find_.setBool(*this, find_.child(*this, helicop, kJumperChild, "the jumper"), "idle", true);
    find_.setActive(*this, helicopterCamera, "helicopterCamera", false);
    find_.setActive(*this, helicopter, "helicopter", false);
    find_.setActive(*this, camera1, "camera1", false);
}

// The stored level picks the entry; one the scene has no drop point for falls back to the
// first, as the level scene falls back to the first level.
rf::Object* CutSceneController::dropPoint() {
    const bool inRange =
        selectedLevel >= 0 && static_cast<size_t>(selectedLevel) < playerPositions.size();
    if (!inRange) {
        find_.reportOnce(*this, "SelectedLevel " + std::to_string(selectedLevel) +
                                    " has no entry in playerPositions (" +
                                    std::to_string(playerPositions.size()) +
                                    " entries); entry 0 is used");
    }
    if (playerPositions.empty()) return nullptr;
    const size_t index = inRange ? static_cast<size_t>(selectedLevel) : 0;
    return find_.field(*this, playerPositions[index],
                       "playerPositions[" + std::to_string(index) + "]");
}

// The template stays switched off and only its copy flies, so there is one jump helicopter
// and every "helicop" look-up finds the copy.
void CutSceneController::placeDropHelicopter() {
    rf::Object* original = find_.field(*this, flyHelicopter, "flyHelicopter");
    if (!original) return;
    rf::Object* point = dropPoint();
    original->setActive(false);
    rf::Object& copy = point ? world().copy(*original, point->position(), point->rotation())
                             : world().copy(*original);
    // Named apart from the template, so a path names the one that flies.
    copy.setName(original->name() + kDropSuffix);
    copy.setActive(true);
    dropHelicopter = copy.ref();
}

void CutSceneController::jumpNow() {
    if (jumped) return;
    jumped = true;
    find_.setActive(*this, jumpButton, "jumpButton", false);
    find_.setActive(*this, openParachuteBtn, "openParachuteBtn", true);
    startRoutine(jumpAndFly());
}

void CutSceneController::takeOff(rf::Object* jumper) {
    if (!jumper) return;
    fallingBody(*jumper);
    enableScript(*jumper);
    find_.setBool(*this, jumper, "jump", true);
}

rf::Routine CutSceneController::jumpAndFly() {
    // Everything the jump touches, as it is now: the parachute may open before the later steps
    // (it hides the helicopter, takes the jumper out of it and takes the jumper's tag).
    rf::Object* helicop = find_.tagged(*this, kHelicopterTag, "the jump helicopter");
    rf::Object* jumper = find_.child(*this, helicop, kJumperChild, "the jumper");
    rf::Object* hidden = find_.child(*this, helicop, kHiddenOnJumpChild, "hidden on the jump");
    rf::Object* view = find_.child(*this, jumper, kFallViewChild, "shown in the fall");
    const rf::ObjectRef jumperRef = jumper ? jumper->ref() : rf::ObjectRef{};
    const rf::ObjectRef hiddenRef = hidden ? hidden->ref() : rf::ObjectRef{};
    const rf::ObjectRef viewRef = view ? view->ref() : rf::ObjectRef{};
    takeOff(jumper);
    co_await rf::seconds(kTakeOffSeconds);
    if (rf::Object* j = world().get(jumperRef)) find_.setBool(*this, j, "helifly", true);
    co_await rf::seconds(kLeaveSeconds);
    if (rf::Object* h = world().get(hiddenRef)) h->setActive(false);
    if (rf::Object* v = world().get(viewRef)) v->setActive(true);
    co_await rf::seconds(kFreeFallSeconds);
    if (!openParachuteClick) openParachuteButton();
}

void CutSceneController::openParachuteButton() {
    if (openParachuteClick) return;
    openParachuteClick = true;
    find_.setActive(*this, openParachuteBtn, "openParachuteBtn", false);
    find_.setActive(*this, boost, "boost", true);
    rf::Object* flyer = find_.tagged(*this, kFlyerTag, "the jumper");
    if (flyer) flyer->setParent(nullptr, true);
    if (rf::Object* helicop = find_.tagged(*this, kHelicopterTag, "the jump helicopter"))
        helicop->setActive(false);
    rf::Object* parachute = find_.child(*this, flyer, kParachuteChild, "the parachute");
    if (parachute) {
        parachute->setActive(true);
        parachute->setParent(nullptr, true);
    }
    if (flyer) flyer->setActive(false);
    if (parachute) releaseParachute(*parachute);
}

// From here on the parachute is what falls and lands: it takes the jumper's body, its landing
// script and its tag.
void CutSceneController::releaseParachute(rf::Object& parachute) {
    parachute.setTag(kFlyerTag);
    fallingBody(parachute);
    enableScript(parachute);
}

void CutSceneController::parachuteController() {
    if (!openParachuteClick) openParachuteButton();
}

void CutSceneController::SkipButton() {
    world().scenes().load(kSkipScene);
}

void CutSceneController::describe(rf::TypeBuilder<CutSceneController>& t) {
    using C = CutSceneController;
    t.field("playerPositions", &C::playerPositions);
    t.field("flyHelicopter", &C::flyHelicopter);
    t.field("fadeImage", &C::fadeImage);
    t.field("helicopterCamera", &C::helicopterCamera);
    t.field("helicopter", &C::helicopter);
    t.field("jumpButton", &C::jumpButton);
    t.field("openParachuteBtn", &C::openParachuteBtn);
    t.field("camera1", &C::camera1);
    t.field("skipButton", &C::skipButton);
    t.field("boost", &C::boost);
    t.state("openParachuteClick", &C::openParachuteClick);
    t.state("selectedLevel", &C::selectedLevel);
    t.state("jumped", &C::jumped);
    t.state("dropHelicopter", &C::dropHelicopter);
    t.op("jumpNow", &C::jumpNow);
    t.op("openParachuteButton", &C::openParachuteButton);
    t.op("parachuteController", &C::parachuteController);
    t.op("SkipButton", &C::SkipButton);
}

}  // namespace game
