#pragma once

#include <string>
#include <string_view>

namespace rf {
class Bridge;
class World;
}  // namespace rf

namespace game {

// The three calls to the maker's own native-ads class on the phone's side, each a static
// method taking the host activity first. Made on demand; it holds nothing but the world.
class crosspromo {
public:
    static constexpr const char* kDefaultBridgeClass = "com.ridgefire.promo.NativeAds";
    // The bridge class's fully qualified name: dot-separated names of letters, digits and
    // underscores, each starting with a letter. A bad one turns the calls off (logged once).
    static std::string bridgeClass;

    explicit crosspromo(rf::World& world) : world_(world) {}

    void LoadAdsInters();
    void DisplayAds();
    void LogEvent(std::string_view name);

    // On the desktop the phone's side is stood in for: the class records its calls.
    static void addDesktopStandIn(rf::Bridge& bridge);
    // Back to the process's start: default class, nothing logged yet (tests).
    static void reset();

private:
    void callStatic(std::string_view method, std::string_view text, bool withText);

    rf::World& world_;
};

}  // namespace game
