/*
 * Answers a press on the panel by asking for the store page first, then reporting the press
 * whatever came of that.
 */
#include "game/monetization/crossPromo_pannel.h"

#include "game/monetization/crosspromo.h"

namespace game {

void crossPromo_pannel::BannerClick() {
    openShownApp();
    crosspromo(world()).LogEvent(kPressEvent);
}

void crossPromo_pannel::describe(rf::TypeBuilder<crossPromo_pannel>& t) {
    describeAppView(t);
    t.op("BannerClick", &crossPromo_pannel::BannerClick);
}

}  // namespace game
