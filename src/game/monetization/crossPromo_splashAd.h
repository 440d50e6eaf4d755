#pragma once

#include "game/monetization/CrossPromoView.h"
#include "game/monetization/crosspromoHelper.h"

namespace game {

// A one-off splash for the app the service's splash request names.
class crossPromo_splashAd : public CrossPromoView {
public:
    static constexpr float kPixelsPerUnit = 100.0f;
    static constexpr const char* kPressEvent = "visit app from big banner";

    AdModel model;
    bool hasModel = false;

    void onFirstFrame();
    rf::Routine LoadPost();
    void showbuttonimage();
    void BannerClick();

    static void describe(rf::TypeBuilder<crossPromo_splashAd>& t);
};

}  // namespace game
