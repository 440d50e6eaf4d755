/*
 * Answers the game's questions about its host and carries out its requests, with a headless path
 * that only records and an SDL path that acts. Vibrations and addresses are checked and recorded
 * before the two paths part, so the counters and the list read the same in both. The app.json
 * getters go through loadAppInfo, which reads the file once, sorts its members by name into
 * mutable fields and leaves bad ones out. The assets folder must therefore be set before the first
 * such getter runs. The static checks return false with an optional reason, which their callers
 * put into the log.
 */
#include "platform/input/Device.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/JsonReader.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/web/WebAddress.h"

namespace rf {
namespace {

constexpr float kRumbleStrength = 0.75f;
constexpr size_t kMaxLoggedUrl = 200;
// Lower case, because isOpenableUrl compares it with a scheme already folded by lowerAscii.
constexpr std::string_view kOpenableScheme = "https";
constexpr std::string_view kUrlSuffix = "Url";
constexpr std::string_view kApiSuffix = "Api";

// The cast matters where char is signed: the bytes of UTF-8 text from 0x80 up would be negative
// there, pass the test against 0x20 and count as control characters.
bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Says nothing about position: a scheme must also start with a letter, which isOpenableUrl tests
// separately.
bool isSchemeChar(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// An address as it can go into the log: control characters shown as \xNN, long ones cut, so a
// refused address cannot forge log lines.
std::string printable(std::string_view address) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // The cut counts characters of the input, not of the output: 200 control characters come out
    // as 800, since each takes four.
    for (char c : address.substr(0, kMaxLoggedUrl)) {
        if (!isControl(c)) {
            out += c;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        out += "\\x";
        // High half first, then low: a line feed is 0x0a, so the digits are kHex[0] and kHex[10],
        // giving \x0a.
        out += kHex[u >> 4];
        out += kHex[u & 0xf];
    }
    if (address.size() > kMaxLoggedUrl) out += "...";
    return out;
}

// Returns false so that a check can store its reason and fail in one statement. A null `why` means
// the caller wants only the answer.
bool refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

}  // namespace

// The first haptic device, opened on the first windowed vibration.
struct Device::Haptics {
    struct Closer {
        void operator()(SDL_Haptic* h) const { SDL_HapticClose(h); }
    };
    bool subsystem = false;  // ours to shut down
    std::unique_ptr<SDL_Haptic, Closer> device;

    // Each failure leaves `device` null and the object alive. Device keeps that object, so a
    // machine without rumble is probed once and not at every vibration.
    explicit Haptics(Log& log) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            log.warning(std::string("vibrate: no haptics: ") + SDL_GetError());
            return;
        }
        // Set before the returns below, so the destructor balances the init even when no device
        // gets opened.
        subsystem = true;
        if (SDL_NumHaptics() < 1) return;
        device.reset(SDL_HapticOpen(0));
        if (!device) {
            log.warning(std::string("vibrate: cannot open the haptic device: ") + SDL_GetError());
            return;
        }
        // SDL plays a rumble only on a device whose rumble was initialised, so one that fails here
        // is closed at once and counts as absent.
        if (SDL_HapticRumbleSupported(device.get()) != SDL_TRUE ||
            SDL_HapticRumbleInit(device.get()) != 0) {
            log.warning("vibrate: the haptic device cannot rumble");
            device.reset();
        }
    }
    ~Haptics() {
        // Members are destroyed after this body has run, so without the explicit reset the device
        // would be closed only after its subsystem had been shut down.
        device.reset();
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;
};

Device::Device(World& world) : world_(world) {}

// Defined here and not in the header because unique_ptr needs the complete Haptics type to delete
// it.
Device::~Device() = default;

// --- screen ----------------------------------------------------------------------------------

void Device::setHeadlessScreen(int32_t width, int32_t height) {
    // One bad side rejects both, so the earlier width and height stay together as a pair.
    if (width <= 0 || height <= 0) {
        world_.log().warning("device: ignored a screen size of " + std::to_string(width) + "x" +
                             std::to_string(height));
        return;
    }
    headlessWidth_ = width;
    headlessHeight_ = height;
}

int32_t Device::screenWidth() const {
    // A windowed run whose window is null also gets the headless size, so callers have a usable
    // number before a window is set and after it goes.
    if (headless_ || !window_) return headlessWidth_;
    int w = 0;
    SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}

int32_t Device::screenHeight() const {
    if (headless_ || !window_) return headlessHeight_;
    int h = 0;
    SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}

float Device::dpi() const {
    if (headless_ || !window_) return kHeadlessDpi;
    float diagonal = 0.0f;
    int display = SDL_GetWindowDisplayIndex(window_);
    // The index is tested first so that SDL is not asked about display -1. A reported value of 0
    // also falls back, which keeps the result positive.
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 ||
        diagonal <= 0.0f)
        return kHeadlessDpi;
    return diagonal;
}

// --- vibration and quitting ------------------------------------------------------------------

void Device::vibrate(int32_t milliseconds) {
    if (milliseconds <= 0) {
        world_.log().warning("vibrate: ignored a duration of " + std::to_string(milliseconds) +
                             " ms");
        return;
    }
    // Cut before recording, so lastVibrationMs is the length asked of the device: 25000 is stored
    // and played as 10000. The count rises even if no device can rumble.
    milliseconds = std::min(milliseconds, kMaxVibrationMs);
    ++vibrationCount_;
    lastVibrationMs_ = milliseconds;
    if (headless_) {
        world_.log().info("vibrate " + std::to_string(milliseconds) + " ms (headless)");
        return;
    }
    rumble(milliseconds);
}

void Device::rumble(int32_t milliseconds) {
    if (!haptics_) haptics_ = std::make_unique<Haptics>(world_.log());
    SDL_Haptic* h = haptics_->device.get();
    if (!h) {
        world_.log().info("vibrate " + std::to_string(milliseconds) + " ms (no rumble device)");
        return;
    }
    // The cast to unsigned cannot wrap, as vibrate passes on only 1 to kMaxVibrationMs.
    if (SDL_HapticRumblePlay(h, kRumbleStrength, static_cast<Uint32>(milliseconds)) != 0)
        world_.log().warning(std::string("vibrate: rumble failed: ") + SDL_GetError());
}

void Device::quit() {
    if (world_.hasPrefs()) world_.prefs().save();
    world_.requestQuit();
}

// --- addresses -------------------------------------------------------------------------------

bool Device::isOpenableUrl(std::string_view address, std::string* why) {
    if (address.empty()) return refuse(why, "the address is empty");
    if (address.size() > kMaxUrlLength)
        return refuse(why, "longer than " + std::to_string(kMaxUrlLength) + " characters");
    if (std::any_of(address.begin(), address.end(), isControl))
        return refuse(why, "it holds control characters");
    const size_t colon = address.find(':');
    // Without a colon the scheme is empty and the next test refuses it, so `colon + 1` further
    // down is reached only with a real position. "example.com:8080" does have a scheme by these
    // rules, "example.com", and is refused for not being https.
    const std::string_view scheme = address.substr(0, colon == std::string_view::npos ? 0 : colon);
    if (scheme.empty() || !isAsciiLetter(scheme[0]) ||
        !std::all_of(scheme.begin(), scheme.end(), isSchemeChar))
        return refuse(why, "it has no scheme (use https://)");
    const std::string lower = lowerAscii(scheme);
    if (lower != kOpenableScheme) return refuse(why, "the scheme \"" + lower + "\" is not https");
    const std::string_view rest = address.substr(colon + 1);
    if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/')
        return refuse(why, "expected https://HOST...");
    return true;
}

bool Device::openUrl(std::string_view address) {
    std::string why;
    if (!isOpenableUrl(address, &why)) {
        world_.log().warning("openUrl: refused \"" + printable(address) + "\": " + why);
        return false;
    }
    // At 256 entries the oldest goes before the new one is added, so the list never exceeds its
    // limit.
    if (openedUrls_.size() >= kMaxRecordedUrls) openedUrls_.erase(openedUrls_.begin());
    openedUrls_.emplace_back(address);
    // Taken after the insertion, which may move the strings. The stored copy also gives SDL the
    // terminated text a string_view lacks, and as control characters were refused, no zero byte
    // can cut it short. An address SDL then fails to open stays recorded.
    const std::string& url = openedUrls_.back();
    if (headless_) {
        world_.log().info("openUrl " + printable(url) + " (headless: not opened)");
        return true;
    }
    // SDL hands the address to the desktop's opener as one argument of its own, never
    // through a shell, so nothing in it is interpreted on the way.
    if (SDL_OpenURL(url.c_str()) != 0) {
        world_.log().error("openUrl " + printable(url) + ": " + SDL_GetError());
        return false;
    }
    world_.log().info("openUrl " + printable(url));
    return true;
}

// --- who the app is --------------------------------------------------------------------------

bool Device::isPackageId(std::string_view id) {
    if (id.empty() || id.size() > kMaxPackageIdLength) return false;
    size_t parts = 0;
    size_t start = 0;
    // The `<=` lets a trailing dot be seen: "com.example." has 12 characters, its last dot sets
    // start to 12, and the empty part found there is refused. Without such a dot, start ends at
    // size + 1 and the loop stops.
    while (start <= id.size()) {
        size_t dot = id.find('.', start);
        if (dot == std::string_view::npos) dot = id.size();
        const std::string_view part = id.substr(start, dot - start);
        if (part.empty() || !isAsciiLetter(part[0])) return false;
        for (char c : part) {
            if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
        }
        ++parts;
        start = dot + 1;
    }
    return parts >= 2;
}

const std::string& Device::packageId() const {
    loadAppInfo();
    return packageId_;
}

const std::string& Device::productName() const {
    loadAppInfo();
    return productName_;
}

bool Device::isServiceAddress(std::string_view address, std::string* why) {
    if (!isFetchableUrl(address, why)) return false;
    const size_t hostStart = address.find("://") + 3;
    if (address.find_first_of("?#", hostStart) != std::string_view::npos)
        return refuse(why, "it has a query or fragment");
    if (address.back() == '/') return refuse(why, "it ends in a slash");
    return true;
}

const std::string& Device::appApi(std::string_view key) const {
    // Static, so the returned reference outlives the call. References to found entries hold too,
    // because the list does not change after the one load.
    static const std::string none;
    loadAppInfo();
    for (const auto& [name, address] : appApis_) {
        if (name == key) return address;
    }
    return none;
}

const std::string& Device::appUrl(std::string_view key) const {
    static const std::string kNone;
    loadAppInfo();
    for (const auto& [name, url] : appUrls_) {
        if (name == key) return url;
    }
    return kNone;
}

const Json* Device::appSetting(std::string_view key) const {
    loadAppInfo();
    auto it = gameSettings_.find(key);
    // Points into gameSettings_, which is filled only during the load. A member written as null in
    // the file gives a pointer to a null value, not a null pointer.
    return it == gameSettings_.end() ? nullptr : &*it;
}

std::string Device::appFile() const {
    return world_.scenes().assetsDir() + "/app.json";
}

void Device::loadAppInfo() const {
    if (appInfoLoaded_) return;
    // Set before reading, so a missing or broken file is reported once and not by every getter
    // call.
    appInfoLoaded_ = true;
    // Set ahead of the early returns, so the name is filled in even when the file cannot be used.
    productName_ = kDefaultProductName;
    const std::string path = appFile();
    const std::string off =
        std::string("; no package id or addresses, productName \"") + kDefaultProductName + "\"";
    Json doc;
    if (JsonReadResult read = readJsonFile(path, &doc); !read.ok()) {
        world_.log().error(read.message + off);
        return;
    }
    if (!doc.is_object()) {
        world_.log().error(path + ": expected {\"packageId\": \"...\", \"productName\": \"...\"}" +
                           off);
        return;
    }
    // The order of the branches decides: a name ending in Url is taken as an address before
    // kGameSettings is consulted. Suffixes are case-sensitive and need something in front, so a
    // bare "Url" ends up as an unknown setting.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const std::string where = path + ": \"" + printable(key) + "\"";
        const bool text = it->is_string() && !it->get_ref<const std::string&>().empty();
        const std::string value = text ? it->get<std::string>() : std::string();
        if (key == "packageId") {
            if (text && isPackageId(value)) {
                packageId_ = value;
            } else {
                world_.log().error(where +
                                   " must be names of letters, digits and underscores joined by "
                                   "dots (\"com.example.game\"); what needs it is off");
            }
        } else if (key == "productName") {
            if (text) {
                productName_ = value;
            } else {
                world_.log().error(where + " must be a non-empty string; using \"" + productName_ +
                                   "\"");
            }
        } else if (key.size() > kUrlSuffix.size() && key.ends_with(kUrlSuffix)) {
            std::string why = "it is not a string";
            if (text && isOpenableUrl(value, &why)) {
                appUrls_.emplace_back(key, value);
            } else {
                world_.log().error(where + " is not an address to open (" + why +
                                   "); what opens it is off");
            }
        } else if (std::find(std::begin(kGameSettings), std::end(kGameSettings), key) !=
                   std::end(kGameSettings)) {
            // Stored unchecked, whatever its JSON type, for the reader of appSetting to judge.
            gameSettings_[key] = *it;
        } else if (key.size() > kApiSuffix.size() && key.ends_with(kApiSuffix)) {
            std::string why = "it is not a string";
            if (it->is_string() && it->get_ref<const std::string&>().empty()) {
                // Off by choice: whatever uses it says so when it is used.
            } else if (it->is_string() && isServiceAddress(it->get<std::string>(), &why)) {
                appApis_.emplace_back(key, it->get<std::string>());
            } else {
                world_.log().error(where + " is not a web service address (" + why +
                                   "); what uses it is off");
            }
        } else if (key != "comment") {
            world_.log().warning(where +
                                 " is not a setting (packageId, productName, ...Url, ...Api)");
        }
    }
    // Covers only an absent member; one that is present but bad was already reported in the loop.
    if (!doc.contains("packageId"))
        world_.log().error(path + ": no \"packageId\"; what needs it is off");
}

}  // namespace rf
