/*
 * Drives a view that shows one app at a time from a list shared with other views. The first frame
 * hides the children, then uses the list already held or downloads it; either way the view takes
 * an app, requests its picture and starts the rotation. Without a usable list the children stay
 * hidden.
 */
#include "game/monetization/CrossPromoAppView.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/web/WebRequests.h"

namespace game {

void CrossPromoAppView::onFirstFrame() {
    setKids(false);
    // The list may be missing altogether or present but empty; both lead to a download.
    if (crosspromoHelper::allapps && !crosspromoHelper::allapps->empty()) {
        IniUi();
    } else {
        startRoutine(LoadPost());
    }
}

rf::Routine CrossPromoAppView::LoadPost() {
    const std::string address = crosspromoHelper::listAddress(world());
    if (address.empty()) co_return;
    world().log().info("www called");
    rf::WebRequest request = world().service<rf::WebRequests>().get(address, rf::WebBody::Text);
    co_await rf::done(request.operation());
    if (!crosspromoHelper::takeListReply(request.reply(), world().log())) co_return;
    IniUi();
}

void CrossPromoAppView::IniUi() {
    if (takeNext()) {
        showbuttonimage();
        setKids(true);
    }
    startRoutine(rotation());
}

void CrossPromoAppView::UpdateUi() {
    if (!takeNext()) return;
    showbuttonimage();
    setKids(true);
}

rf::Routine CrossPromoAppView::rotation() {
    for (;;) {
        UpdateUi();
        co_await rf::seconds(crosspromoHelper::swipedelay);
    }
}

void CrossPromoAppView::showbuttonimage() {
    if (!hasModel) return;
    // Ties the download to the current hand-out: a picture requested at 4 that arrives when shown_
    // is 5 is dropped, so a slow reply cannot cover a newer app.
    const uint64_t requestedFor = shown_;
    startRoutine(downloadPicture(model.*look_.picture, look_.pixelsPerUnit,
                                 [this, requestedFor] { return shown_ == requestedFor; }));
}

bool CrossPromoAppView::takeNext() {
    std::optional<inappmodel> next = crosspromoHelper::Model();
    if (!next) return false;
    model = std::move(*next);
    hasModel = true;
    // Counts hand-outs rather than apps, so the same app coming round again still gets a new
    // number.
    ++shown_;
    return true;
}

void CrossPromoAppView::openShownApp() {
    if (hasModel && !model.Package.empty()) crosspromoHelper::openStorePage(world(), model.Package);
}

}  // namespace game
