// The engine's own fields whose cost grows with their value refuse scenes that go past their
// limits, naming the field, while the scene that was running goes on.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/render/Particles.h"
#include "platform/shooter/Weapon.h"
#include "platform/ui/Text.h"
#include "support/QuietEngine.h"
#include "support/TempDir.h"

namespace rf {
namespace {

using Fields = Json;

// Builds the smallest scene that can hold the field. The name Holder and the type come back in the
// error texts the tests look for.
Json sceneWith(const std::string& type, const Fields& fields) {
    return {{"objects",
             {{{"name", "Holder"}, {"components", {{{"type", type}, {"fields", fields}}}}}}}};
}

class SceneLimitsTest : public ::testing::Test {
protected:
    // The engine is already built when this body runs, on a folder still without scenes, so both
    // files have to be written before the load. Before is then running, and a refused scene has
    // something to leave untouched.
    SceneLimitsTest() {
        assets_.write("scenes/build.json", R"({"scenes": ["Before"]})");
        assets_.write("scenes/Before.json", R"({"objects": [{"name": "StillHere"}]})");
        EXPECT_TRUE(engine_.world().scenes().load("Before"));
        engine_.runFrames(1);
    }
    // Loads a scene of one object holding `type` with `fields`; empty when it loaded.
    std::string load(const std::string& type, const Fields& fields) {
        // Each call overwrites the same file, so one test can try many scenes in a row, and what
        // is read is always the latest one.
        assets_.write("scenes/Limits.json", sceneWith(type, fields).dump());
        std::string error;
        const bool loaded = engine_.world().scenes().load("Limits", false, &error);
        // A frame runs whether or not the load succeeded, so the checks that follow see the world
        // after any scene change has had its turn.
        engine_.runFrames(1);
        return loaded ? std::string() : error;
    }
    // Looks for the object as well as the name, since a scene could still be called active after
    // its objects were gone.
    bool beforeStillRuns() {
        return engine_.world().scenes().activeName() == "Before" &&
               engine_.world().findByName("StillHere") != nullptr;
    }

    // Must stay declared before engine_, whose config takes this folder's path. Members are
    // destroyed in reverse order, so the engine also goes before the folder does.
    test::TempDir assets_{"rf-limits"};
    Engine engine_{test::quietEngineConfig(assets_.str()), registerPlatformTypes};
};

TEST_F(SceneLimitsTest, PastTheLimitIsBadContent) {
    // One element past the limit, 1024 + 1 = 1025, and each an empty object, so the count is what
    // stands out.
    const Json clicks = Json(std::vector<Json>(FieldLimits::kDefaultMaxCount + 1, Json::object()));
    struct Case {
        const char* name;
        const char* type;
        Fields fields;
        std::string why;
    };
    // The expected texts spell out the limits as numbers, so changing a constant such as
    // kMaxTextBytes means changing its text here too. Zero is refused for pellets, whose range
    // starts at 1, but lies within the range for a particle count.
    const Case cases[] = {
        {"text length",
         "Text",
         {{"text", std::string(Text::kMaxTextBytes + 1, 'x')}},
         "field \"text\": a string of 4097 bytes is too long: at most 4096 allowed"},
        {"pellets",
         "Weapon",
         {{"pellets", 1'000'000}},
         "field \"pellets\": 1000000 is out of bounds: from 1 to 64 allowed"},
        {"no pellets", "Weapon", {{"pellets", 0}}, "field \"pellets\": 0 is out of bounds"},
        {"particles per burst",
         "Particles",
         {{"count", Particles::kMaxParticles + 1}},
         "field \"count\": 513 is out of bounds: from 0 to 512 allowed"},
        {"negative burst", "Particles", {{"count", -5}}, "field \"count\": -5 is out of bounds"},
        {"particle rate",
         "Particles",
         {{"rate", 1e30}},
         "field \"rate\": 1e+30 is out of bounds: from 0 to 10000 allowed"},
        {"array size",
         "Button",
         {{"onClick", clicks}},
         "field \"onClick\": an array of 1025 elements is too long: at most 1024 allowed"},
    };
    // The cases share one engine and rely on each other's refusal: if one scene loaded, Before
    // would be gone and the later cases would fail as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = load(c.type, c.fields);
        EXPECT_NE(error.find(assets_.file("scenes/Limits.json")), std::string::npos) << error;
        // The message has to lead an author from the file to the object, its component and finally
        // the field.
        EXPECT_NE(error.find("object \"Holder\": component \"" + std::string(c.type) + "\": "),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_TRUE(beforeStillRuns());
    }
}

// The other side of the boundary: the limits are inclusive, so 4096 bytes of text load where 4097
// are refused.
TEST_F(SceneLimitsTest, AtTheLimitLoads) {
    struct Case {
        const char* type;
        Fields fields;
    };
    const Case cases[] = {
        {"Text", {{"text", std::string(Text::kMaxTextBytes, 'x')}}},
        {"Weapon", {{"pellets", Weapon::kMaxPellets}}},
        {"Particles", {{"count", Particles::kMaxParticles}, {"rate", Particles::kMaxRate}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(load(c.type, c.fields), "");
        EXPECT_EQ(engine_.world().scenes().activeName(), "Limits");
    }
}

}  // namespace
}  // namespace rf
