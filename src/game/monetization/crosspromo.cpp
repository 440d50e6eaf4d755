/*
 * Calls static methods on a class of the phone's side through the bridge. The three public calls
 * all pass through callStatic, which checks the class name, finds the class and hands over the
 * current activity, with a text where there is one. The class name and the memory of a failure are
 * process-wide, so they outlast the short-lived objects that make the calls.
 */
#include "game/monetization/crosspromo.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Device.h"
#include "platform/sdk/Bridge.h"
#include "platform/web/WebAddress.h"

namespace game {

std::string crosspromo::bridgeClass = crosspromo::kDefaultBridgeClass;

namespace {

// The class name whose failure was last logged: a missing class is said once, not at every
// press, and later calls skip the look-up the phone's side would refuse again.
std::string& failedClass() {
    static std::string name;
    return name;
}

}  // namespace

void crosspromo::LoadAdsInters() {
    callStatic("LoadAds", {}, false);
}

void crosspromo::DisplayAds() {
    callStatic("Call", "q", true);
}

void crosspromo::LogEvent(std::string_view name) {
    callStatic("LogEvent", name, true);
}

void crosspromo::callStatic(std::string_view method, std::string_view text, bool withText) {
    // The failure is remembered by name, so giving bridgeClass a different name makes the next
    // call try again.
    if (failedClass() == bridgeClass) return;
    rf::Log& log = world_.log();
    if (!rf::Device::isPackageId(bridgeClass)) {
        failedClass() = bridgeClass;
        // This name failed the check and may hold any characters, so it is made printable and cut
        // for the log; the one in the later message has passed and is written as it is.
        log.error("cross-promotion: the native bridge class \"" +
                  rf::printableForLog(bridgeClass, 64) +
                  "\" is not a class name (names of letters, digits and underscores joined by "
                  "dots); native ads and press events are off");
        return;
    }
    rf::Bridge& bridge = world_.service<rf::Bridge>();
    const rf::BridgeClass cls = bridge.findClass(bridgeClass);
    if (cls.empty()) {
        failedClass() = bridgeClass;
        log.error("cross-promotion: no native bridge class \"" + bridgeClass +
                  "\"; native ads and press events are off");
        return;
    }
    std::vector<rf::BridgeValue> args;
    args.emplace_back(bridge.currentActivity());
    if (withText) args.emplace_back(std::string(text));
    bridge.callStatic(cls, method, args);
    // Starts at 1 so that only the text is released here, not the activity in args[0]. Without a
    // text the loop does not run.
    for (size_t i = 1; i < args.size(); ++i) bridge.release(args[i]);
}

// The class is registered under the current value of bridgeClass, so a different name must be set
// before this call. The three methods listed are the ones the calls above use.
void crosspromo::addDesktopStandIn(rf::Bridge& bridge) {
    rf::Bridge::ClassDefinition definition;
    definition.name = bridgeClass;
    definition.staticMethods = {"LoadAds", "Call", "LogEvent"};
    bridge.addClass(std::move(definition));
}

void crosspromo::reset() {
    bridgeClass = kDefaultBridgeClass;
    failedClass().clear();
}

}  // namespace game
