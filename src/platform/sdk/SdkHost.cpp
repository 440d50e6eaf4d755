/*
 * Ties the process-wide ad and analytics singletons to one world and lets an open interstitial
 * take over that world's frame.
 */
#include "platform/sdk/SdkHost.h"

#include "platform/core/World.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Analytics.h"

namespace rf {

void attachSdks(World& world) {
    AdNetwork::shared().attach(&world);
    Analytics::shared().attach(&world.log());
}

void detachSdks(World& world) {
    AdNetwork::shared().detach(world);
    Analytics::shared().detach(world.log());
}

bool runSdkFrame(World& world, double unscaledSeconds) {
    Analytics::shared().advance(unscaledSeconds);
    AdNetwork& ads = AdNetwork::shared();
    ads.advance(unscaledSeconds);
    // Asked after advance, so a change made there already decides who gets this frame.
    if (!ads.interstitialOpen()) return false;
    world.runServices(FramePhase::BeforeRender);
    world.runServices(FramePhase::EndOfFrame);
    return true;
}

}  // namespace rf
