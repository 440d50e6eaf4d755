// A level frame with the ad network live, a banner up and an interstitial on its way, against
// the same frame of the same level with ads off: what the ads cost while a level plays. The
// network serves one engine (the one made last); the other's level has no ads controller, so
// nothing of it asks for ads and no banner is drawn over it. Both frames move the network's
// clock, as every turn of the main loop does.
#include <memory>
#include <string>

#include "game/monetization/Monotization.h"
#include "game_support.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/sdk/AdNetwork.h"

namespace ridgefire_bench {
namespace {

constexpr int kWarmup = 30;
constexpr int kSamples = 600;
constexpr double kSettleSeconds = 3.5;
constexpr double kBannerLatency = 0.1;
constexpr double kNeverAnswers = 1e9;  // the interstitial stays on its way for the whole run

bool startLevel(rf::Engine& engine, std::string* error) {
    engine.prefs().setInt("SelectedLevel", 0);
    rf::SceneManager& scenes = engine.world().scenes();
    if (!scenes.loadBuildList(error) || !scenes.load("3", false, error)) return false;
    engine.runSeconds(kSettleSeconds);
    return true;
}

void adsOverhead(benchmark::State& state) {
    rf::AdNetwork& ads = rf::AdNetwork::shared();
    ads.reset(kSeed);
    // The loads the levels ask for as they start stay on their way for the whole run.
    ads.settings().minLatency = ads.settings().maxLatency = kNeverAnswers;
    std::unique_ptr<rf::Engine> off = headlessGameEngine();
    std::unique_ptr<rf::Engine> on = headlessGameEngine();
    std::string error;
    if (!startLevel(*off, &error) || !startLevel(*on, &error)) {
        state.SkipWithError(("cannot load the level scene: " + error).c_str());
        return;
    }
    if (rf::Object* controller = off->world().findByName("AdsController"))
        off->world().destroy(*controller);
    off->frame();

    ads.settings().minLatency = ads.settings().maxLatency = kBannerLatency;
    game::Monotization::ShowBannerAd(on->world());
    on->runSeconds(kBannerLatency * 5);
    if (!ads.bannerShown() || ads.queuedEvents() == 0) {
        state.SkipWithError("the banner is not up or no interstitial is on its way");
        return;
    }
    runPaired(
        state, kWarmup, [&] { return secondsOf([&] { on->frame(); }); },
        [&] { return secondsOf([&] { off->frame(); }); });
    state.counters["banner_up"] = ads.bannerShown() ? 1 : 0;
    on.reset();
    off.reset();
    ads.reset();
}

[[maybe_unused]] const bool kRegistered = [] {
    add("ads_overhead", adsOverhead, kSamples);
    return true;
}();

}  // namespace
}  // namespace ridgefire_bench
