/*
 * Fetches a single promoted app and reveals its splash only once the reply has been read. The
 * first frame switches the kids off and starts LoadPost, which fills the model, starts the picture
 * download and switches them on again. A failure on the way ends the routine early and leaves them
 * off.
 */
#include "game/monetization/crossPromo_splashAd.h"

#include "game/monetization/crosspromo.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/web/WebAddress.h"
#include "platform/web/WebRequests.h"

namespace game {

void crossPromo_splashAd::onFirstFrame() {
    setKids(false);
    startRoutine(LoadPost());
}

rf::Routine crossPromo_splashAd::LoadPost() {
    const std::string address = crosspromoHelper::splashAddress(world());
    // An empty address means the feed is off, which the helper has already logged.
    if (address.empty()) co_return;
    world().log().info(address);
    rf::WebRequest request = world().service<rf::WebRequests>().get(address, rf::WebBody::Text);
    co_await rf::done(request.operation());
    const rf::WebReply& reply = request.reply();
    if (!reply.ok()) co_return;
    // The reply is read into a local record, so a refused one leaves the model as it was.
    AdModel read;
    std::string why;
    std::string issues;
    if (crosspromoHelper::readSplash(reply.text, &read, &why, &issues) != FeedStatus::Ok) {
        world().log().warning("cross-promotion: splash reply from " +
                              rf::printableForLog(reply.url) + " refused: " + why);
        co_return;
    }
    if (!issues.empty()) {
        world().log().warning("cross-promotion: splash reply from " +
                              rf::printableForLog(reply.url) + ": " + issues +
                              "; those take their defaults");
    }
    model = std::move(read);
    // Must be set before showbuttonimage(), which does nothing without it.
    hasModel = true;
    showbuttonimage();
    setKids(true);
}

void crossPromo_splashAd::showbuttonimage() {
    if (hasModel) startRoutine(downloadPicture(model.url, kPixelsPerUnit, [] { return true; }));
}

// A press is reported even when no model has arrived or its package name is empty; only the store
// page depends on them.
void crossPromo_splashAd::BannerClick() {
    if (hasModel && !model.pakagenname.empty())
        crosspromoHelper::openStorePage(world(), model.pakagenname);
    crosspromo(world()).LogEvent(kPressEvent);
}

void crossPromo_splashAd::describe(rf::TypeBuilder<crossPromo_splashAd>& t) {
    describeView(t);
    t.state("model", &crossPromo_splashAd::model);
    t.state("hasModel", &crossPromo_splashAd::hasModel);
    t.op("showbuttonimage", &crossPromo_splashAd::showbuttonimage);
    t.op("BannerClick", &crossPromo_splashAd::BannerClick);
}

}  // namespace game
