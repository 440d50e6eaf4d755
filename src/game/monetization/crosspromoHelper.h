#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace rf {
class Log;
class World;
struct WebReply;
}  // namespace rf

namespace game {

// One promoted app.
struct inappmodel {
    std::string Package;
    std::string HeaderImage;
    std::string icon;

    static void describe(rf::TypeBuilder<inappmodel>& t);
};

// The shape of the list reply.
struct Rootobj {
    std::vector<inappmodel> apps;
};

// The splash reply.
struct AdModel {
    std::string pakagenname;
    std::string url;
    int32_t bit = 0;  // read, never used

    static void describe(rf::TypeBuilder<AdModel>& t);
};

// Declared beside the others; no request fills it.
struct AdMode_Icon {
    std::string pakagenname;
    std::string url;
    std::string iconurl;
};

// Why a reply was refused, or Ok.
enum class FeedStatus { Ok, NotJson, NotAnArray, NotAnObject, TooManyApps, TextTooLong };

// The cross-promotion list every view shares, the rotation over it, and the two requests of
// the maker's web service. Everything is class-wide and lives for the process.
class crosspromoHelper {
public:
    static constexpr size_t kMaxApps = 100;
    static constexpr size_t kMaxTextBytes = 2048;
    static constexpr size_t kMaxReplyBytes = 256u << 10;
    static constexpr int kMaxReplyDepth = 8;
    static constexpr const char* kApiSetting = "crosspromoApi";

    // No list until the first reply has been read; then the latest reply's list.
    static std::optional<std::vector<inappmodel>> allapps;
    static int32_t counter;  // only grows
    // The service's base address (scheme and host, no end slash): "" until read from the app's
    // settings (or set by a test), and "" while the feed is off.
    static std::string Api;
    static float swipedelay;

    static void Next();
    // counter modulo the list's length; 0 without a list or with an empty one.
    static int32_t Index();
    // The app at Index(), then Next(); nothing (and the counter stays) without apps.
    static std::optional<inappmodel> Model();

    // The list and splash addresses for the running game's package id; empty, with the reason
    // logged, while the feed is off or the id is not a valid one.
    static std::string listAddress(rf::World& world);
    static std::string splashAddress(rf::World& world);

    // A list reply, read on its own: a JSON array of at most kMaxApps objects whose strings are
    // at most kMaxTextBytes. `issues` gets the members that were missing or of the wrong type.
    static FeedStatus readAppList(std::string_view reply, std::vector<inappmodel>* apps,
                                  std::string* why, std::string* issues);
    static FeedStatus readSplash(std::string_view reply, AdModel* splash, std::string* why,
                                 std::string* issues);
    // Reads a finished list request into allapps; false (logged, allapps unchanged) when the
    // request failed or the reply is refused.
    static bool takeListReply(const rf::WebReply& reply, rf::Log& log);

    // Opens the store page of `package` (appDetailsPageUrl + package), when the id is a valid
    // one and the setting an https address ending in "?id="; otherwise logs and opens nothing.
    static bool openStorePage(rf::World& world, std::string_view package);
    static bool isStorePackage(std::string_view package);

    // Back to the state the process starts in (tests).
    static void reset();
};

}  // namespace game
