/*
 * Sends analytics events and opens pages outside the game: the store page, the privacy policy and
 * the share sheet. The page actions first work out and check their address, and log a warning and
 * stop if there is none. Only then do they use the bridge to build an Android intent and start it
 * from the current activity. SocialLinks is the scene's way in: each of its operations passes its
 * own world to the one shared EventLogger.
 */
#include "game/monetization/EventLogger.h"

#include <utility>
#include <vector>

#include "game/monetization/AdsConfig.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Device.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Bridge.h"

namespace game {

using rf::Bridge;
using rf::BridgeValue;

EventLogger& EventLogger::Instance() {
    // Made on first use and kept in the class-wide pointer, so later callers share the same
    // logger.
    if (!local) local = std::make_unique<EventLogger>();
    return *local;
}

void EventLogger::ini() {
    rf::Analytics& analytics = rf::Analytics::shared();
    // Two ways to one activation: straight away when analytics is already up, otherwise from the
    // callback passed to initialise. Every controller that starts calls this, so it must cope with
    // being repeated.
    if (analytics.isInitialised()) {
        analytics.activateApp(kAnalyticsAppId);
        return;
    }
    analytics.initialise([] { rf::Analytics::shared().activateApp(kAnalyticsAppId); });
}

void EventLogger::logEvent(std::string _event) {
    rf::Analytics::shared().logAppEvent(_event);
}

// Builds the game's own store address, or returns an empty string and puts the reason in why.
// Callers test for empty, so each failing branch must set why before it returns; the pointer is
// written without a check and must not be null.
std::string EventLogger::storePage(rf::World& world, std::string* why) {
    const rf::Device& device = world.service<rf::Device>();
    const std::string& details = device.appUrl("appDetailsPageUrl");
    const std::string& package = device.packageId();
    if (package.empty()) {
        *why = "app.json has no valid packageId";
        return {};
    }
    if (details.empty()) {
        *why = "app.json has no appDetailsPageUrl";
        return {};
    }
    // The package id is appended as it stands, so the address must end exactly where the query
    // value begins. If the key were "?id=", "page?id=" and "a.b" would give "page?id=a.b", while
    // "page" alone would run into the id and is refused.
    if (!details.ends_with(kDetailsQueryKey)) {
        *why = std::string("appDetailsPageUrl does not end in \"") + kDetailsQueryKey + "\"";
        return {};
    }
    return details + package;
}

std::string EventLogger::shareText(std::string_view product, std::string_view storePage) {
    // The product name and the page go on separate lines: "Foo" gives "Check out Foo? ", a line
    // break, then the address.
    return "Check out " + std::string(product) + "? " + "\n" + std::string(storePage);
}

void EventLogger::MoreApps(rf::World& world) {
    std::string why;
    const std::string page = storePage(world, &why);
    if (page.empty()) {
        world.log().warning("EventLogger.MoreApps: " + why + "; nothing opened");
        return;
    }
    // The name passed here is used only in the warning; it does not affect what is opened.
    openThroughBridge(world, "MoreApps", page);
}

void EventLogger::RateUS(rf::World& world) {
    std::string why;
    const std::string page = storePage(world, &why);
    if (page.empty()) {
        world.log().warning("EventLogger.RateUS: " + why + "; nothing opened");
        return;
    }
    openThroughBridge(world, "RateUS", page);
}

void EventLogger::PrivacyPolicy(rf::World& world) {
    const std::string& link = AdsConfig::privacyLink;
    // Stands for the empty case, where the URL check is skipped; otherwise that check supplies the
    // reason. The link is a public class-wide value, so it is checked again here and not only when
    // loaded.
    std::string why = "the privacy link is empty";
    if (link.empty() || !rf::Device::isOpenableUrl(link, &why)) {
        world.log().warning("EventLogger.PrivacyPolicy: " + why + "; nothing opened");
        return;
    }
    openThroughBridge(world, "PrivacyPolicy", link);
}

// A view intent for the address, started from the current activity.
void EventLogger::openThroughBridge(rf::World& world, const char* what,
                                    const std::string& address) {
    Bridge& bridge = world.service<Bridge>();
    // Both classes are looked up before any object is made, so the early return leaves nothing to
    // release.
    const rf::BridgeClass intentClass = bridge.findClass(Bridge::kIntentClass);
    const rf::BridgeClass uriClass = bridge.findClass(Bridge::kUriClass);
    if (intentClass.empty() || uriClass.empty()) {
        world.log().warning(std::string("EventLogger.") + what +
                            ": no intents here; nothing opened");
        return;
    }
    const rf::BridgeObject intent = bridge.newObject(intentClass);
    const std::vector<BridgeValue> action{bridge.staticField(intentClass, "ACTION_VIEW")};
    bridge.call(intent, "setAction", action);
    const std::vector<BridgeValue> parse{address};
    // The intent takes a Uri object as its data, not a string, so the address has to be parsed
    // first.
    const BridgeValue uri = bridge.callStatic(uriClass, "parse", parse);
    bridge.call(intent, "setData", std::vector<BridgeValue>{uri});
    // Action and data must both be set by now, as the activity is started with the intent as it
    // stands.
    bridge.call(bridge.currentActivity(), "startActivity", std::vector<BridgeValue>{intent});
    // Released only after the start call, which still needs the intent and the data it carries.
    bridge.release(uri);
    bridge.release(intent);
}

void EventLogger::ShareAapp(rf::World& world) {
    std::string why;
    const std::string page = storePage(world, &why);
    if (page.empty()) {
        world.log().warning("EventLogger.ShareAapp: " + why + "; nothing shared");
        return;
    }
    // Built only after the page check, so a message without an address is never shared.
    const std::string text = shareText(world.service<rf::Device>().productName(), page);
    Bridge& bridge = world.service<Bridge>();
    const rf::BridgeClass intentClass = bridge.findClass(Bridge::kIntentClass);
    if (intentClass.empty()) {
        world.log().warning("EventLogger.ShareAapp: no intents here; nothing shared");
        return;
    }
    const rf::BridgeObject intent = bridge.newObject(intentClass);
    bridge.call(intent, "setAction",
                std::vector<BridgeValue>{bridge.staticField(intentClass, "ACTION_SEND")});
    bridge.call(intent, "putExtra",
                std::vector<BridgeValue>{bridge.staticField(intentClass, "EXTRA_TEXT"), text});
    // The type tells Android which apps can take the message; plain text matches the EXTRA_TEXT
    // content.
    bridge.call(intent, "setType", std::vector<BridgeValue>{std::string("text/plain")});
    // The chooser is a second intent wrapped around the first, and it is the one started, so the
    // player picks the receiving app. Both are released once the activity has been asked for.
    const BridgeValue chooser = bridge.callStatic(
        intentClass, "createChooser", std::vector<BridgeValue>{intent, std::string("Share")});
    bridge.call(bridge.currentActivity(), "startActivity", std::vector<BridgeValue>{chooser});
    bridge.release(chooser);
    bridge.release(intent);
}

void SocialLinks::ShareAapp() {
    EventLogger::Instance().ShareAapp(world());
}

void SocialLinks::MoreApps() {
    EventLogger::Instance().MoreApps(world());
}

void SocialLinks::RateUS() {
    EventLogger::Instance().RateUS(world());
}

void SocialLinks::PrivacyPolicy() {
    EventLogger::Instance().PrivacyPolicy(world());
}

void SocialLinks::describe(rf::TypeBuilder<SocialLinks>& t) {
    t.op("ShareAapp", &SocialLinks::ShareAapp);
    t.op("MoreApps", &SocialLinks::MoreApps);
    t.op("RateUS", &SocialLinks::RateUS);
    t.op("PrivacyPolicy", &SocialLinks::PrivacyPolicy);
}

}  // namespace game
