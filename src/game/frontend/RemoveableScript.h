#pragma once

#include <cstdint>

#include "game/frontend/IntroLookups.h"
#include "platform/core/Component.h"
#include "platform/core/Contact.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// The falling body of the intro: held boost falls faster (less drag), and the first touch of
// the ground ("Terrain") lands it: the landed figure (child 0 of "Flyer") plays its landing,
// then the pre-level screen loads, or on the first level the landing panel (child 4 of the
// "Canvas") comes up. Later touches of the ground (a bounce) do nothing.
class RemoveableScript : public rf::Component {
public:
    static constexpr float kBoostDrag = 0.3f;
    static constexpr float kDrag = 1.0f;
    static constexpr const char* kLandingScene = "Loading 1";
    static constexpr size_t kLandedFigureChild = 0;
    static constexpr size_t kLandingPanelChild = 4;

    bool boost = false;   // state: the boost button is held
    bool landed = false;  // state: the ground was reached

    void onFrame();
    void onCollisionEnter(const rf::Contact& contact);

    void OnPointerDown();
    void OnPointerUp();

    static void describe(rf::TypeBuilder<RemoveableScript>& t);

private:
    void setDrag(float drag);
    void land();

    IntroLookups find_;
};

}  // namespace game
