#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/World.h"

struct SDL_Window;

namespace rf {

// What the game asks of the device it runs on: the screen, vibration, quitting, opening a web
// or store page, and who the app is. Headless (the default; tests and servers), nothing
// leaves the process: vibrations and opened addresses are only recorded and logged.
class Device : public WorldService {
public:
    static constexpr int32_t kHeadlessWidth = 1280;
    static constexpr int32_t kHeadlessHeight = 720;
    static constexpr float kHeadlessDpi = 160.0f;
    static constexpr int32_t kMaxVibrationMs = 10'000;
    static constexpr size_t kMaxUrlLength = 2048;
    static constexpr size_t kMaxRecordedUrls = 256;
    static constexpr size_t kMaxPackageIdLength = 255;
    static constexpr const char* kDefaultProductName = "Ridgefire";

    explicit Device(World& world);
    ~Device() override;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    void setHeadless(bool headless) { headless_ = headless; }
    bool headless() const { return headless_; }
    // The window the game shows in (not owned; null when it goes). Windowed, its size and its
    // display's DPI are the screen's.
    void setWindow(SDL_Window* window) { window_ = window; }
    // The screen a headless run pretends to have (kHeadlessWidth x kHeadlessHeight unless set).
    void setHeadlessScreen(int32_t width, int32_t height);

    int32_t screenWidth() const;
    int32_t screenHeight() const;
    float dpi() const;

    // Rumbles the first haptic device when windowed and one exists; otherwise a log line.
    // Durations of 0 or less are ignored, long ones cut to kMaxVibrationMs.
    void vibrate(int32_t milliseconds);
    int32_t vibrationCount() const { return vibrationCount_; }
    int32_t lastVibrationMs() const { return lastVibrationMs_; }

    // Writes what the preferences hold to storage, then ends the main loop after this frame: a
    // phone may kill a quitting app before the frame's own commit.
    void quit();

    // Opens a web or store page: only https:// addresses, with a host; anything else is refused
    // with a log line. Windowed, the address goes to the desktop's opener as a single argument;
    // headless it is only recorded. True when accepted (and opened).
    bool openUrl(std::string_view address);
    // Accepted addresses, oldest first (the last kMaxRecordedUrls).
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // Whether openUrl would take `address`; `why` says why not.
    static bool isOpenableUrl(std::string_view address, std::string* why);

    // The app's settings, from <assets>/app.json, read and checked on first use:
    //   "packageId"    the store's identifier, dot-separated names of letters, digits and
    //                  underscores, each starting with a letter, two at least ("com.example.x")
    //   "productName"  the name shown to players (kDefaultProductName when missing or bad)
    //   "...Url"       any member whose name ends in Url: an address openUrl takes (https)
    //   "...Api"       any member whose name ends in Api: the base address of a web service,
    //                  http or https, no path end slash, query or fragment; "" turns it off
    // A bad value is logged naming the file and the member, and reads as empty, so whatever
    // needs it stays off; so is everything when the file is missing or not a JSON object.
    const std::string& packageId() const;
    const std::string& productName() const;
    // The address under `key` ("privacyPolicyUrl"); empty when absent or bad.
    const std::string& appUrl(std::string_view key) const;
    // The web service base address under `key` ("crosspromoApi"); empty when absent, off or bad.
    const std::string& appApi(std::string_view key) const;
    static bool isServiceAddress(std::string_view address, std::string* why);
    static bool isPackageId(std::string_view id);
    // A member of app.json that the game's own parts read and check (kGameSettings); null
    // when absent, or when the file is missing or not an object.
    const Json* appSetting(std::string_view key) const;
    // The settings file, for messages that name it.
    std::string appFile() const;
    static constexpr const char* kGameSettings[] = {"adsApplicationKey", "privacyLink"};
    std::string_view platform() const { return "linux"; }

private:
    struct Haptics;

    void loadAppInfo() const;
    void rumble(int32_t milliseconds);

    World& world_;
    bool headless_ = true;
    SDL_Window* window_ = nullptr;
    int32_t headlessWidth_ = kHeadlessWidth;
    int32_t headlessHeight_ = kHeadlessHeight;
    std::unique_ptr<Haptics> haptics_;
    int32_t vibrationCount_ = 0;
    int32_t lastVibrationMs_ = 0;
    std::vector<std::string> openedUrls_;
    // Read lazily: the engine sets the assets folder after the world (and so this) exists.
    mutable bool appInfoLoaded_ = false;
    mutable std::string packageId_;
    mutable std::string productName_;
    mutable std::vector<std::pair<std::string, std::string>> appUrls_;
    mutable Json gameSettings_ = Json::object();
    mutable std::vector<std::pair<std::string, std::string>> appApis_;
};

}  // namespace rf
