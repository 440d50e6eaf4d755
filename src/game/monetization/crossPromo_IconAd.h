#pragma once

#include "game/monetization/CrossPromoAppView.h"

namespace game {

// An app icon that changes to the next app every swipedelay seconds; a press opens the app's
// store page.
class crossPromo_IconAd : public CrossPromoAppView {
public:
    static constexpr float kPixelsPerUnit = 200.0f;

    crossPromo_IconAd() : CrossPromoAppView({&inappmodel::icon, kPixelsPerUnit}) {}

    void BannerClick();

    static void describe(rf::TypeBuilder<crossPromo_IconAd>& t);
};

}  // namespace game
