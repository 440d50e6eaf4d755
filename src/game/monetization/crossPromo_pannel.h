#pragma once

#include "game/monetization/CrossPromoAppView.h"

namespace game {

// A panel with the app's header picture, rotating like the icon; a press opens the app's
// store page and reports the press through the native bridge.
class crossPromo_pannel : public CrossPromoAppView {
public:
    static constexpr float kPixelsPerUnit = 100.0f;
    static constexpr const char* kPressEvent = "visit app from big banner";

    crossPromo_pannel() : CrossPromoAppView({&inappmodel::HeaderImage, kPixelsPerUnit}) {}

    void BannerClick();

    static void describe(rf::TypeBuilder<crossPromo_pannel>& t);
};

}  // namespace game
