#pragma once

#include "game/frontend/IntroLookups.h"
#include "platform/core/Component.h"
#include "platform/core/Contact.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class NavMeshAgent;
}

namespace game {

// The run to the helicopter: the runner heads for `target` on the navigation mesh; at the
// helicopter's door (a trigger tagged "stopeAgent") it stops, the door opens, and behind a
// two-second fade the seated figure, the helicopter's camera and the take-off take over.
class NPCPlayerMove : public rf::Component {
public:
    static constexpr float kFadeSeconds = 2.0f;

    rf::ObjectRef target;
    rf::Ref<rf::NavMeshAgent> agent;  // state: the runner's agent, found on the first frame
    rf::ObjectRef player1;            // the running figure
    rf::ObjectRef player2;            // the figure seated in the helicopter
    rf::ObjectRef helicopter;
    rf::ObjectRef helicopterCamera;
    rf::ObjectRef fadeImage;
    rf::ObjectRef startCamera;

    bool arrived = false;  // state: the door was reached

    void onFirstFrame();
    void onFrame();
    void onTriggerEnter(const rf::Contact& contact);

    rf::Routine faidImageDelay();

    static void describe(rf::TypeBuilder<NPCPlayerMove>& t);

private:
    IntroLookups find_;
};

}  // namespace game
