#pragma once

#include <cstdint>
#include <string>

#include "game/monetization/CrossPromoView.h"
#include "game/monetization/crosspromoHelper.h"

namespace game {

// The icon and panel views: on their first frame they take the shared list (fetching it when
// none is held), show an app and rotate to the next one every crosspromoHelper::swipedelay
// seconds of game time. They differ only in the picture they show and what a press does.
class CrossPromoAppView : public CrossPromoView {
public:
    inappmodel model;
    bool hasModel = false;

    void onFirstFrame();

    rf::Routine LoadPost();
    void IniUi();
    void UpdateUi();
    rf::Routine rotation();
    void showbuttonimage();

protected:
    struct Look {
        std::string inappmodel::*picture;
        float pixelsPerUnit;
    };
    explicit CrossPromoAppView(Look look) : look_(look) {}

    // The press shared by both: the store page of the app shown, when it has a package.
    void openShownApp();

    template <class V>
    static void describeAppView(rf::TypeBuilder<V>& t) {
        describeView(t);
        t.state("model", static_cast<inappmodel V::*>(&V::model));
        t.state("hasModel", static_cast<bool V::*>(&V::hasModel));
        t.classField("counter", &crosspromoHelper::counter);
        t.op("IniUi", static_cast<void (V::*)()>(&V::IniUi));
        t.op("UpdateUi", static_cast<void (V::*)()>(&V::UpdateUi));
        t.op("showbuttonimage", static_cast<void (V::*)()>(&V::showbuttonimage));
    }

private:
    // Takes the next app; an empty list leaves the one shown (or none) in place.
    bool takeNext();

    Look look_;
    uint64_t shown_ = 0;  // which hand-out the view shows, for its downloads
};

}  // namespace game
