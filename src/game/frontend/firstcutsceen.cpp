/*
 * Plays a timed picture sequence as a routine started on the first frame; skip loads another
 * scene, and nothing here loads one when the pictures end.
 */
#include "game/frontend/firstcutsceen.h"

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace game {

void firstcutsceen::onFirstFrame() {
    startRoutine(Images());
}

rf::Routine firstcutsceen::Images() {
    show(Image1, "Image1", true);
    co_await rf::seconds(kFirstSeconds);
    show(Image1, "Image1", false);
    show(Image2, "Image2", true);
    co_await rf::seconds(kSecondSeconds);
    show(Image2, "Image2", false);
    // Comes on after 6 + 7 = 13 seconds and stays, as the routine ends here.
    show(Image3, "Image3", true);
}

void firstcutsceen::skip() {
    world().scenes().load(kSkipScene);
}

// A picture the scene does not give is reported when it is due and the show goes on.
void firstcutsceen::show(rf::ObjectRef image, const char* field, bool shown) {
    if (rf::Object* o = world().get(image)) {
        o->setActive(shown);
    } else if (shown) {
        // Hiding a missing picture stays silent, since the call meant to show it has already
        // logged the error.
        log().error("firstcutsceen on \"" + object().path() + "\": " + field +
                    " is not set (or its object is gone)");
    }
}

void firstcutsceen::describe(rf::TypeBuilder<firstcutsceen>& t) {
    t.field("Image1", &firstcutsceen::Image1);
    t.field("Image2", &firstcutsceen::Image2);
    t.field("Image3", &firstcutsceen::Image3);
    t.op("skip", &firstcutsceen::skip);
}

}  // namespace game
