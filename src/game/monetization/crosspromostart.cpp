/*
 * Requests the interstitial on the first frame, then schedules showAd by name, the same string
 * describe registers for the method.
 */
#include "game/monetization/crosspromostart.h"

#include "game/monetization/crosspromo.h"

namespace game {

void crosspromostart::onFirstFrame() {
    crosspromo(world()).LoadAdsInters();
    schedule("showAd", kDisplayDelay);
}

void crosspromostart::showAd() {
    crosspromo(world()).DisplayAds();
}

void crosspromostart::describe(rf::TypeBuilder<crosspromostart>& t) {
    t.op("showAd", &crosspromostart::showAd);
}

}  // namespace game
