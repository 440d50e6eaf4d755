#pragma once

#include <cstdint>
#include <memory>

#include "game/monetization/Reporting.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// The object the ads facade talks to ("AdsController"). At start it readies analytics and the
// interstitial adapter; it loads and shows interstitials through the adapter, tries once more
// 5 s later when one is still on its way, and puts the cross-promotion panel up instead when
// the last load failed. Banner requests go to the banner adapter.
//
// Two interstitials never follow each other: a show asked for while one is open does nothing,
// and a delayed show goes ahead only if nothing was shown since it was asked for. At most one
// fallback panel is up at a time; it needs a template and a "Canvas" to live under.
class AdsController : public rf::Component {
public:
    static constexpr float kRetryDelay = 5.0f;
    static constexpr const char* kCanvasName = "Canvas";

    // Class-wide, made by the first controller that starts and shared by every later one.
    static inline std::unique_ptr<game::Reporting> Reporting;

    rf::ObjectRef crosspromo;  // the fallback template, set in the scene
    rf::ObjectRef fallback;    // state: the fallback panel up now, if any

    void onFirstFrame();

    void LoadAd();
    void ShowAd();
    void ShowBannerAd();
    void HideBannerAd();
    rf::Routine DelayInAds();

    static void describe(rf::TypeBuilder<AdsController>& t);

private:
    void showFallback();
};

// The rewarded-video button's behaviour. The game has no rewarded video: it only makes sure the
// counter exists and keeps a copy; the button does nothing.
class VideoTasks : public rf::Component {
public:
    rf::ObjectRef watchVideoObj;
    rf::ObjectRef watchBtn;
    rf::ObjectRef rewardTxt;
    int32_t counterValue = 0;
    int32_t currentTask = 0;

    void onFirstFrame();
    void WatchVideo() {}

    static void describe(rf::TypeBuilder<VideoTasks>& t);
};

}  // namespace game
