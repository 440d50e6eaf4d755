// A scenario script of any text, parsed and played as `ridgefire --script` plays it: every
// command the executable has, against a headless engine on the virtual clock with a small
// scene set of its own (fuzz/scenes, with the real templates, animators, sounds and
// pictures). A run is cut off after a bounded number of frames, so a long legal wait costs
// no more than a short one; a screenshot is checked but never written.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayBot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/testrange/TestRangeTypes.h"

namespace {

namespace fs = std::filesystem;

// A few seconds of game time: enough to load each scene of the set and play a while.
constexpr uint64_t kFrameLimit = 240;

void registerAllTypes(rf::TypeRegistry& registry) {
    rf::registerPlatformTypes(registry);
    rf::registerTestRangeTypes(registry);
    game::registerTypes(registry);
}

// The scene set's own scenes beside links to the real assets they use.
const std::string& assetsDir() {
    static const std::string dir = [] {
        const fs::path root = rf::fuzz::scratch().path() / "assets";
        const fs::path real = RIDGEFIRE_ASSETS_DIR;
        fs::create_directories(root / "scenes");
        for (const auto& entry : fs::directory_iterator(fs::path(RIDGEFIRE_FUZZ_DIR) / "scenes"))
            fs::copy_file(entry.path(), root / "scenes" / entry.path().filename());
        fs::create_directory_symlink(real / "scenes" / "templates", root / "scenes" / "templates");
        for (const char* folder : {"animators", "audio", "models", "ui"})
            fs::create_directory_symlink(real / folder, root / folder);
        return root.string();
    }();
    return dir;
}

rf::ScriptCommand screenshotWithoutFile() {
    return {"screenshot",
            "screenshot FILE",
            1,
            1,
            false,
            nullptr,
            [](rf::ScenarioRunner&, const rf::ScriptStep&) { return rf::Outcome::success(); }};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Baked navigation meshes stay in memory: nothing goes to the user's cache folder.
    setenv("RIDGEFIRE_NO_NAV_CACHE", "1", 1);
    (void)assetsDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rf::EngineConfig config;
    config.fps = 60;
    config.prefsPath = ":memory:";
    config.assetsDir = assetsDir();
    config.headless = true;
    config.echoLog = false;
    game::AutoPlayBot::engaged = false;  // a script may have turned it on
    rf::Engine engine(config, registerAllTypes);
    rf::ScenarioRunner runner(engine, rf::fuzz::nowhere(), rf::fuzz::nowhere());
    game::addGameCommands(runner);
    runner.addCommand(screenshotWithoutFile());
    runner.setFrameLimit(kFrameLimit);
    runner.runText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.scn");
    return 0;
}
