/*
 * Logs a press on the icon, then asks the base view to open the app on show.
 */
#include "game/monetization/crossPromo_IconAd.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace game {

void crossPromo_IconAd::BannerClick() {
    world().log().info("clicks");
    openShownApp();
}

void crossPromo_IconAd::describe(rf::TypeBuilder<crossPromo_IconAd>& t) {
    describeAppView(t);
    t.op("BannerClick", &crossPromo_IconAd::BannerClick);
}

}  // namespace game
