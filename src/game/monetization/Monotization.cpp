#include "game/monetization/Monotization.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace game {

void Monotization::pass(rf::World& world, const char* operation) {
    world.log().info(std::string("Monotization: ") + operation);
    if (rf::Object* ads = world.findByName(kAdsControllerName)) {
        world.sendMessage(*ads, operation, {}, false);
    }
}

void Monotization::LoadAds(rf::World& world) {
    pass(world, "LoadAds");
}

void Monotization::ShowAds(rf::World& world) {
    pass(world, "ShowAds");
}

void Monotization::ShowBannerAd(rf::World& world) {
    pass(world, "ShowBannerAd");
}

void Monotization::HideBannerAd(rf::World& world) {
    pass(world, "HideBannerAd");
}

}  // namespace game
