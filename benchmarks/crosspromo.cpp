// The cross-promotion feed: a 100-entry list reply read through the feed's reader (limits,
// shape and string checks, members mapped by name) against nlohmann-json parsing the same text.
#include <string>
#include <vector>

#include "bench_support.h"
#include "game/monetization/crosspromoHelper.h"

namespace ridgefire_bench {
namespace {

constexpr int kFeedSamples = 200;
constexpr int kFeedWarmup = 20;
constexpr int kParsesPerSample = 20;  // one parse is a few tens of microseconds

// What the service sends for a maker with 100 apps: each with its package, two picture
// addresses and a few members the game does not read.
const std::string& feedReply() {
    static const std::string text = [] {
        std::string t = "[";
        for (int i = 0; i < 100; ++i) {
            const std::string n = std::to_string(i);
            t += (i ? "," : "");
            t += "{\"Package\":\"com.maker.game" + n +
                 "\",\"HeaderImage\":\"https://cdn.maker.example/"
                 "promo/headers/game" +
                 n +
                 "_1024x500.png\",\"icon\":\"https://cdn.maker.example/"
                 "promo/icons/game" +
                 n + "_512.png\",\"title\":\"Game number " + n + "\",\"rating\":4." +
                 std::to_string(i % 10) + ",\"installs\":" + std::to_string(100000 + i * 37) +
                 ",\"tags\":[\"action\",\"offline\"]}";
        }
        return t + "]";
    }();
    return text;
}

void feedParse(benchmark::State& state) {
    const std::string& text = feedReply();
    state.counters["bytes"] = static_cast<double>(text.size());
    Problem problem;
    runPaired(
        state, kFeedWarmup,
        [&] {
            std::vector<game::inappmodel> apps;
            std::string why;
            std::string issues;
            return secondsOf([&] {
                for (int i = 0; i < kParsesPerSample; ++i) {
                    if (game::crosspromoHelper::readAppList(text, &apps, &why, &issues) !=
                            game::FeedStatus::Ok ||
                        apps.size() != 100) {
                        problem.note("the feed reply was refused: " + why);
                    }
                }
            });
        },
        [&] {
            return secondsOf([&] {
                for (int i = 0; i < kParsesPerSample; ++i) {
                    rf::Json doc = rf::Json::parse(text, nullptr, false);
                    if (doc.is_discarded() || doc.size() != 100) problem.note("bad feed text");
                }
            });
        });
    problem.report(state);
}

[[maybe_unused]] const bool kRegistered = [] {
    add("feed_parse", feedParse, kFeedSamples);
    return true;
}();

}  // namespace
}  // namespace ridgefire_bench
