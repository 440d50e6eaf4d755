#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/monetization/CrossPromoView.h"
#include "game/monetization/crosspromoHelper.h"

namespace game {

// A banner that cycles its own background pictures every kRotationSeconds and points at the
// next app each time. It always fetches the list afresh and downloads no pictures.
class crosspromobanner : public CrossPromoView {
public:
    static constexpr float kRotationSeconds = 5.0f;
    static constexpr const char* kPressEvent = "visit app from banner";

    // Declared beside the views' records; no request fills it.
    struct AdModel {
        std::string pakagenname;
        std::string url;
        int32_t bit = 0;
    };

    rf::ObjectRef banner;
    int32_t bg = 0;
    std::vector<std::string> bgs;  // pictures under ui/
    inappmodel model;
    bool hasModel = false;

    void onFirstFrame();
    rf::Routine LoadPost();
    void IniUi();
    // False when there is no background to show (the rotation then ends).
    bool UpdateUi();
    rf::Routine rotation();
    void BannerClick();

    static void describe(rf::TypeBuilder<crosspromobanner>& t);

private:
    void takeNext();
};

}  // namespace game
