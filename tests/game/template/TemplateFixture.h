// What the template screens' tests share: an engine on an assets folder of its own (the button
// clips, silent, and empty scenes under every name of the build list, so a screen may load the
// next), objects built inactive and switched on whole as a scene load does, and what the log and
// the audio recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../GameTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "support/TempDir.h"

namespace game_test {

inline const char* const kBuildList[] = {"Startup", "MainMenu",  "Loading 1",
                                         "Level",   "TestRange", "Kestrelwood"};

inline rf::EngineConfig templateConfig(const rf::test::TempDir& assets) {
    writeSilentClips(assets);
    rf::Json names = rf::Json::array();
    for (const char* name : kBuildList) {
        names.push_back(name);
        assets.write(std::string("scenes/") + name + ".json",
                     rf::Json{{"name", name}, {"objects", rf::Json::array()}}.dump());
    }
    assets.write("scenes/build.json", rf::Json{{"scenes", names}}.dump());
    return quietEngineConfig(assets.str());
}

class TemplateTest : public ::testing::Test {
protected:
    TemplateTest() { resetSharedState(); }
    ~TemplateTest() override { resetSharedState(); }

    rf::World& world() { return engine.world(); }
    rf::PrefsStore& prefs() { return engine.prefs(); }
    void frames(int n) { engine.runFrames(n); }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    // An object built switched off: fill in its component, then wake() it.
    rf::Object& make(const std::string& name, rf::Object* parent = nullptr, bool active = true) {
        rf::Object& o = world().createObject(name, parent);
        o.setActive(active);
        return o;
    }
    rf::Object& asleep(const std::string& name) { return make(name, nullptr, false); }

    size_t plays(std::string_view clip) { return playsOf(world(), clip); }
    // Log lines holding `text`, of any level.
    size_t logged(std::string_view text) {
        size_t n = 0;
        for (const rf::Log::Line& line : engine.log().lines())
            n += line.text.find(text) != std::string::npos;
        return n;
    }
    size_t errors(std::string_view text) {
        size_t n = 0;
        for (const rf::Log::Line& line : engine.log().lines())
            n += line.level == rf::LogLevel::Error && line.text.find(text) != std::string::npos;
        return n;
    }
    std::string sceneName() { return world().scenes().activeName(); }

    rf::test::TempDir assets;
    rf::Engine engine{templateConfig(assets), registerAll};
};

}  // namespace game_test
