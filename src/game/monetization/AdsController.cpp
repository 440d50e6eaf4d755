/*
 * Turns the scene's ad requests into calls on the shared interstitial and banner adapters. A show
 * request takes one of four ways: ignored while an interstitial is open, shown when one is ready,
 * retried after a wait when none is ready but no error stands, or replaced by a cross-promotion
 * panel after an error. The adapters are shared, so the checks also see shows that other callers
 * asked for.
 */
#include "game/monetization/AdsController.h"

#include "game/monetization/AdsConfig.h"
#include "game/monetization/EventLogger.h"
#include "game/monetization/N_Mediation.h"
#include "game/progress/PersistedKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace game {

void AdsController::onFirstFrame() {
    // Configuration comes first, so the application key has been checked before the adapter is
    // initialised below.
    AdsConfig::load(world());
    if (!Reporting) Reporting = std::make_unique<game::Reporting>();
    EventLogger::Instance().ini();
    N_Mediation::Instance().ini();
}

void AdsController::LoadAd() {
    EventLogger::Instance().logEvent("loadAd");
    N_Mediation::Instance().LoadAds();
}

void AdsController::ShowAd() {
    if (N_Mediation::interstitialOpen()) {
        log().info("AdsController: an interstitial is open; this show asks for nothing");
        return;
    }
    EventLogger::Instance().logEvent("displayad");
    N_Mediation& ads = N_Mediation::Instance();
    if (ads.IsAviableIntersitial()) {
        ads.ShowAds();
        return;
    }
    if (!ads.hasError()) {
        startRoutine(DelayInAds());
        return;
    }
    showFallback();
}

rf::Routine AdsController::DelayInAds() {
    // Snapshot for the check after the wait. If two shows are delayed while the count is 3 and the
    // first to wake raises it to 4, the second finds 4 against its own 3 and drops out.
    const uint64_t shownBefore = N_Mediation::Instance().showsRequested();
    co_await rf::seconds(kRetryDelay);
    N_Mediation& ads = N_Mediation::Instance();
    if (ads.showsRequested() != shownBefore || N_Mediation::interstitialOpen()) {
        log().info("AdsController: an interstitial was shown since; the delayed show is dropped");
        co_return;
    }
    // One retry only: if still nothing is ready, the request ends here without a fallback panel.
    if (ads.IsAviableIntersitial()) ads.ShowAds();
}

void AdsController::showFallback() {
    // The handle stops resolving once the panel is destroyed, so a later failure can put up a new
    // one.
    if (world().get(fallback)) {
        log().info("AdsController: the cross-promotion panel is up already");
        return;
    }
    const rf::Object* tmpl = world().get(crosspromo);
    if (!tmpl) {
        log().warning(object().path() +
                      ": AdsController.crosspromo is not set; no cross-promotion shown");
        return;
    }
    rf::Object* canvas = world().findByName(kCanvasName);
    if (!canvas) {
        log().warning(object().path() + ": no \"" + kCanvasName +
                      "\" in the scene; no cross-promotion shown");
        return;
    }
    // The template itself is only read; the copy is placed and parented first and switched on
    // last, so it does not appear before it is in position.
    rf::Object& copy = world().copy(*tmpl);
    copy.setLocalPosition(tmpl->position());
    copy.setLocalRotation(rf::Quat::identity());
    world().setParent(copy, canvas, false);
    copy.setActive(true);
    fallback = {copy.id()};
}

void AdsController::ShowBannerAd() {
    N_Mediation_Banner::Instance().ShowBanner();
}

void AdsController::HideBannerAd() {
    N_Mediation_Banner::Instance().HideBanner();
}

void AdsController::describe(rf::TypeBuilder<AdsController>& t) {
    t.field("crosspromo", &AdsController::crosspromo);
    t.state("fallback", &AdsController::fallback);
    t.op("LoadAd", &AdsController::LoadAd);
    t.op("ShowAd", &AdsController::ShowAd);
    t.op("ShowBannerAd", &AdsController::ShowBannerAd);
    t.op("HideBannerAd", &AdsController::HideBannerAd);
}

void VideoTasks::onFirstFrame() {
    // Storing 0 when the counter is absent makes the read below well defined: 0 on a first run,
    // the saved number afterwards.
    keys::storeIfAbsent(prefs(), keys::AdsCounter, 0);
    counterValue = keys::read(prefs(), keys::AdsCounter);
}

void VideoTasks::describe(rf::TypeBuilder<VideoTasks>& t) {
    t.field("watchVideoObj", &VideoTasks::watchVideoObj);
    t.field("watchBtn", &VideoTasks::watchBtn);
    t.field("rewardTxt", &VideoTasks::rewardTxt);
    t.state("counterValue", &VideoTasks::counterValue);
    t.state("currentTask", &VideoTasks::currentTask);
    t.op("WatchVideo", &VideoTasks::WatchVideo);
}

}  // namespace game
