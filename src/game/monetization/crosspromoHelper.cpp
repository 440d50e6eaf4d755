/*
 * Reads the cross-promotion feed and hands its apps out in turn. Addresses are built from the
 * feed's base and the game's own package id; replies are parsed under size limits into local
 * records, and an accepted list becomes the static allapps. The list and the counter are shared by
 * the whole process, and Model() has nothing to give until takeListReply has accepted a list with
 * entries. It also opens an app's store page, after checking the package name.
 */
#include "game/monetization/crosspromoHelper.h"

#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Device.h"
#include "platform/web/JsonRecord.h"
#include "platform/web/WebAddress.h"
#include "platform/web/WebRequests.h"

namespace game {

// No value means no list has been accepted yet, while an accepted list may still be empty. Index()
// and Model() treat the two alike.
std::optional<std::vector<inappmodel>> crosspromoHelper::allapps;
int32_t crosspromoHelper::counter = 0;
std::string crosspromoHelper::Api;
float crosspromoHelper::swipedelay = 7.0f;

namespace {

constexpr const char* kAppDetailsSetting = "appDetailsPageUrl";
constexpr std::string_view kAppDetailsEnd = "?id=";

// Built on the first call and shared after that. The strings are the keys looked up in the feed's
// JSON, so renaming a member must not change them.
const rf::JsonRecordReader<inappmodel>& appReader() {
    static const rf::JsonRecordReader<inappmodel> reader =
        rf::JsonRecordReader<inappmodel>()
            .text("Package", &inappmodel::Package)
            .text("HeaderImage", &inappmodel::HeaderImage)
            .text("icon", &inappmodel::icon);
    return reader;
}

const rf::JsonRecordReader<AdModel>& splashReader() {
    static const rf::JsonRecordReader<AdModel> reader =
        rf::JsonRecordReader<AdModel>()
            .text("pakagenname", &AdModel::pakagenname)
            .text("url", &AdModel::url)
            .integer("bit", &AdModel::bit);
    return reader;
}

// Callers may pass a null `why` when they don't need the reason. Returning the status lets them
// refuse in one statement.
FeedStatus refuse(FeedStatus status, std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return status;
}

// Every string of a value, keys included, within the limit. Depth is bounded by the reader.
bool textsFit(const rf::Json& value) {
    // The limit counts bytes, not characters. Numbers, booleans and nulls fall through and pass.
    if (value.is_string())
        return value.get_ref<const std::string&>().size() <= crosspromoHelper::kMaxTextBytes;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key().size() > crosspromoHelper::kMaxTextBytes || !textsFit(*it)) return false;
        }
    } else if (value.is_array()) {
        for (const rf::Json& element : value) {
            if (!textsFit(element)) return false;
        }
    }
    return true;
}

// The byte and depth limits apply while parsing, before textsFit recurses into the result. A reply
// refused for a long string leaves `doc` filled, so callers pass a local one and drop it.
FeedStatus parseReply(std::string_view reply, rf::Json* doc, std::string* why) {
    rf::JsonLimits limits;
    limits.maxBytes = crosspromoHelper::kMaxReplyBytes;
    limits.maxDepth = crosspromoHelper::kMaxReplyDepth;
    rf::JsonReadResult read = rf::readJsonText(reply, "the reply", doc, limits);
    if (!read.ok()) return refuse(FeedStatus::NotJson, why, read.message);
    if (!textsFit(*doc)) {
        return refuse(FeedStatus::TextTooLong, why,
                      "a string is longer than " + std::to_string(crosspromoHelper::kMaxTextBytes) +
                          " bytes");
    }
    return FeedStatus::Ok;
}

// A non-empty Api takes precedence over the app's setting.
const std::string& api(rf::World& world) {
    return crosspromoHelper::Api.empty()
               ? world.service<rf::Device>().appApi(crosspromoHelper::kApiSetting)
               : crosspromoHelper::Api;
}

// Joins base, path and package id: base B, path "/inapp/" and package com.a.b give
// B/inapp/com.a.b. The path brings its own leading slash. An empty result means the feed is off;
// the reason is logged here, so callers can simply stop.
std::string address(rf::World& world, std::string_view path) {
    const std::string& base = api(world);
    if (base.empty()) {
        world.log().info(std::string("cross-promotion: the feed is off (no \"") +
                         crosspromoHelper::kApiSetting + "\" address in app.json)");
        return {};
    }
    const std::string& package = world.service<rf::Device>().packageId();
    if (!crosspromoHelper::isStorePackage(package)) {
        world.log().warning("cross-promotion: the feed is off (the app has no valid packageId)");
        return {};
    }
    return base + std::string(path) + rf::percentEncode(package);
}

}  // namespace

void inappmodel::describe(rf::TypeBuilder<inappmodel>& t) {
    t.field("Package", &inappmodel::Package);
    t.field("HeaderImage", &inappmodel::HeaderImage);
    t.field("icon", &inappmodel::icon);
}

void AdModel::describe(rf::TypeBuilder<AdModel>& t) {
    t.field("pakagenname", &AdModel::pakagenname);
    t.field("url", &AdModel::url);
    t.field("bit", &AdModel::bit);
}

void crosspromoHelper::Next() {
    // Wraps instead of overflowing; a process would need centuries of rotations to get here.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
}

// The counter may be negative after wrapping, and % keeps the sign, so n is added and the
// remainder taken again: counter -1 with 3 apps gives -1, then 2, then index 2. The size is made a
// signed 64-bit number so that the sum can't overflow and the counter isn't converted to unsigned.
// A result of 0 does not prove that there is an app, as an empty list gives it too.
int32_t crosspromoHelper::Index() {
    if (!allapps || allapps->empty()) return 0;
    const auto n = static_cast<int64_t>(allapps->size());
    return static_cast<int32_t>(((counter % n) + n) % n);
}

// Returns a copy, which stays valid when the list is replaced, and moves the shared counter on.
// With two apps and the counter at 0, three calls give apps 0, 1 and 0, whichever views make them.
std::optional<inappmodel> crosspromoHelper::Model() {
    if (!allapps || allapps->empty()) return std::nullopt;
    inappmodel app = (*allapps)[static_cast<size_t>(Index())];
    Next();
    return app;
}

std::string crosspromoHelper::listAddress(rf::World& world) {
    return address(world, "/inapp/");
}

std::string crosspromoHelper::splashAddress(rf::World& world) {
    return address(world, "/scrape/");
}

// The list is taken whole or not at all: one entry that isn't an object refuses the reply, and
// `apps` is written only on success. Trouble with single fields does not refuse it and is summed
// up in `issues`.
FeedStatus crosspromoHelper::readAppList(std::string_view reply, std::vector<inappmodel>* apps,
                                         std::string* why, std::string* issues) {
    rf::Json doc;
    if (FeedStatus s = parseReply(reply, &doc, why); s != FeedStatus::Ok) return s;
    if (!doc.is_array())
        return refuse(FeedStatus::NotAnArray, why, "the reply is not a JSON array");
    // Checked before the reserve, so a reply can't make it allocate for more than kMaxApps
    // records.
    if (doc.size() > kMaxApps) {
        return refuse(FeedStatus::TooManyApps, why,
                      "the reply lists " + std::to_string(doc.size()) + " apps, more than " +
                          std::to_string(kMaxApps));
    }
    std::vector<inappmodel> read;
    read.reserve(doc.size());
    rf::JsonRecordIssues found;
    for (size_t i = 0; i < doc.size(); ++i) {
        if (!doc[i].is_object()) {
            return refuse(FeedStatus::NotAnObject, why,
                          "entry " + std::to_string(i) + " is not a JSON object");
        }
        // The new record is filled in place, and `found` gathers the issues of all entries into
        // one summary.
        appReader().read(doc[i], &read.emplace_back(), &found);
    }
    if (issues) *issues = found.summary();
    *apps = std::move(read);
    return FeedStatus::Ok;
}

// Follows the same pattern for a single object: `splash` keeps its old content unless the status
// is Ok.
FeedStatus crosspromoHelper::readSplash(std::string_view reply, AdModel* splash, std::string* why,
                                        std::string* issues) {
    rf::Json doc;
    if (FeedStatus s = parseReply(reply, &doc, why); s != FeedStatus::Ok) return s;
    if (!doc.is_object())
        return refuse(FeedStatus::NotAnObject, why, "the reply is not a JSON object");
    AdModel read;
    rf::JsonRecordIssues found;
    splashReader().read(doc, &read, &found);
    if (issues) *issues = found.summary();
    *splash = std::move(read);
    return FeedStatus::Ok;
}

// On false the previous list stays in use. A new list does not restart the counter, since Index()
// fits it to the new size: counter 5 with 3 apps continues at index 2.
bool crosspromoHelper::takeListReply(const rf::WebReply& reply, rf::Log& log) {
    if (!reply.ok()) return false;  // the web service logged why
    std::vector<inappmodel> apps;
    std::string why;
    std::string issues;
    if (readAppList(reply.text, &apps, &why, &issues) != FeedStatus::Ok) {
        log.warning("cross-promotion: list reply from " + rf::printableForLog(reply.url) +
                    " refused: " + why);
        return false;
    }
    if (!issues.empty()) {
        log.warning("cross-promotion: list reply from " + rf::printableForLog(reply.url) + ": " +
                    issues + "; those take their defaults");
    }
    allapps = std::move(apps);
    return true;
}

bool crosspromoHelper::isStorePackage(std::string_view package) {
    return rf::Device::isPackageId(package);
}

// The package is appended to the page address without encoding, so it has to pass the id check
// first. True is returned only if the device's openUrl says so.
bool crosspromoHelper::openStorePage(rf::World& world, std::string_view package) {
    if (!isStorePackage(package)) {
        world.log().warning("cross-promotion: not opening the store for \"" +
                            rf::printableForLog(package, 64) +
                            "\": not a package id (names of letters, digits and underscores "
                            "joined by dots, at most 255 characters)");
        return false;
    }
    rf::Device& device = world.service<rf::Device>();
    const std::string& page = device.appUrl(kAppDetailsSetting);
    // The ending is required because the package name is joined on directly as the value of that
    // query key.
    if (page.empty() || !page.ends_with(kAppDetailsEnd)) {
        world.log().warning(std::string("cross-promotion: not opening the store: app.json's \"") +
                            kAppDetailsSetting + "\" must be an https address ending in \"" +
                            std::string(kAppDetailsEnd) + "\"");
        return false;
    }
    return device.openUrl(page + std::string(package));
}

// The 7.0f repeats the initial value of swipedelay near the top, so the two must change together.
void crosspromoHelper::reset() {
    allapps.reset();
    counter = 0;
    Api.clear();
    swipedelay = 7.0f;
}

}  // namespace game
