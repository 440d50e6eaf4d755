// A cross-promotion reply as the web service might send it: read as the app list and as the
// splash record, any bytes at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/monetization/crosspromoHelper.h"

namespace {

bool fits(const std::string& text) {
    return text.size() <= game::crosspromoHelper::kMaxTextBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    using game::crosspromoHelper;
    using game::FeedStatus;

    // A list read is whole and within its limits; a refused one leaves the list untouched and
    // says why.
    std::vector<game::inappmodel> apps(1);
    std::string why;
    std::string issues;
    if (crosspromoHelper::readAppList(reply, &apps, &why, &issues) == FeedStatus::Ok) {
        if (apps.size() > crosspromoHelper::kMaxApps || !why.empty()) std::abort();
        for (const game::inappmodel& app : apps) {
            if (!fits(app.Package) || !fits(app.HeaderImage) || !fits(app.icon)) std::abort();
        }
    } else if (apps.size() != 1 || why.empty()) {
        std::abort();
    }

    game::AdModel splash;
    splash.bit = 7;
    why.clear();
    if (crosspromoHelper::readSplash(reply, &splash, &why, &issues) == FeedStatus::Ok) {
        if (!fits(splash.pakagenname) || !fits(splash.url) || !why.empty()) std::abort();
    } else if (splash.bit != 7 || why.empty()) {
        std::abort();
    }
    return 0;
}
