#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class World;
}

namespace game {

// The game's one door to analytics, and the holder of its outward links: more games, rate the
// game, privacy policy and share. One per process, made on first use. Events go to the
// analytics service by name, with no value; one logged before the service is initialised is
// dropped. The links go through the phone's bridge: a view intent for an address, the share
// sheet for a recommendation.
class EventLogger {
public:
    static constexpr const char* kAnalyticsAppId = "ridgefire-analytics";
    static constexpr const char* kDetailsQueryKey = "?id=";

    static inline std::unique_ptr<EventLogger> local;

    static EventLogger& Instance();

    void ini();
    void logEvent(std::string _event);

    void MoreApps(rf::World& world);
    void RateUS(rf::World& world);
    void PrivacyPolicy(rf::World& world);
    void ShareAapp(rf::World& world);

    // The store's page of the game itself; empty (with the reason in `why`) when the settings
    // give none.
    static std::string storePage(rf::World& world, std::string* why);
    // "Check out " + product + "? " + a line break + the store page.
    static std::string shareText(std::string_view product, std::string_view storePage);

private:
    void openThroughBridge(rf::World& world, const char* what, const std::string& address);
};

// The scene's buttons for the outward links (the main menu's row of links): each calls the
// logger's operation of the same name.
class SocialLinks : public rf::Component {
public:
    void ShareAapp();
    void MoreApps();
    void RateUS();
    void PrivacyPolicy();

    static void describe(rf::TypeBuilder<SocialLinks>& t);
};

}  // namespace game
