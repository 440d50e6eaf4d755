// A scene file of any text: read by the JSON reader, then built object by object against a
// world that knows every type the game registers (the engine's, the test range's, the game's),
// with the real templates to include. Building stops short of the switch: nothing wakes up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/GameTypes.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/World.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/testrange/TestRangeTypes.h"

namespace {

const rf::TypeRegistry& types() {
    static const std::unique_ptr<rf::TypeRegistry> registry = [] {
        auto r = std::make_unique<rf::TypeRegistry>();
        rf::registerPlatformTypes(*r);
        rf::registerTestRangeTypes(*r);
        game::registerTypes(*r);
        return r;
    }();
    return *registry;
}

// The reader's promises, under limits small enough for a fuzzed text to reach: a refused
// text leaves the document as it was and says where, naming the file.
void readWithinSmallLimits(std::string_view text) {
    rf::JsonLimits limits;
    limits.maxBytes = 4096;
    limits.maxDepth = 6;
    limits.maxValues = 200;
    rf::Json doc = "untouched";
    const rf::JsonReadResult read = rf::readJsonText(text, "fuzz.json", &doc, limits);
    if (read.ok() != read.message.empty()) std::abort();
    if (!read.ok() && (doc != "untouched" || !read.message.starts_with("fuzz.json: ")))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readWithinSmallLimits(std::string_view(reinterpret_cast<const char*>(data), size));

    const std::string file = rf::fuzz::scratch().file("Fuzzed.json");
    rf::fuzz::writeFile(file, data, size);
    rf::Log log;
    log.setEcho(false);
    rf::World world(types(), log);
    // In small steps, as an asynchronous load builds; the staged objects go with the builder.
    rf::SceneBuilder builder(world, RIDGEFIRE_ASSETS_DIR, file);
    if (!builder.parse()) {
        if (builder.error().empty()) std::abort();
        return 0;
    }
    while (!builder.step(7)) {
    }
    return 0;
}
