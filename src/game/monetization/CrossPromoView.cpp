/*
 * Gives the cross-promotion views their common actions: switching children on or off, closing, and
 * fetching a picture for the button. A download suspends its routine until the reply is in, then
 * checks again what may have changed meanwhile before it touches the image.
 */
#include "game/monetization/CrossPromoView.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/web/WebRequests.h"

namespace game {

void CrossPromoView::setKids(bool status) {
    for (size_t i = 0; i < object().childCount(); ++i) {
        if (rf::Object* child = object().child(i)) child->setActive(status);
    }
}

void CrossPromoView::close() {
    world().destroy(object());
}

rf::Routine CrossPromoView::downloadPicture(std::string address, float pixelsPerUnit,
                                            std::function<bool()> stillShown) {
    rf::WebRequest request = world().service<rf::WebRequests>().get(address, rf::WebBody::Picture);
    co_await rf::done(request.operation());
    const rf::WebReply& reply = request.reply();
    if (!reply.ok()) co_return;
    // Asked after the wait, because the view may have moved on while the picture was loading.
    if (!stillShown()) {
        world().log().debug("cross-promotion: a picture for an app no longer shown is dropped");
        co_return;
    }
    // The button is looked up only now, since one found before the wait could be gone; a missing
    // button and a button without an image end the same way.
    rf::Button* b = world().get(button);
    rf::Image* image = b ? b->object().get<rf::Image>() : nullptr;
    if (!image) {
        world().log().warning("cross-promotion: " + world().componentPath(*this) +
                              " has no button image to show the picture on");
        co_return;
    }
    image->showPicture(reply.picture, {0.0f, 0.0f}, pixelsPerUnit);
}

}  // namespace game
