// The graphics quality: what the store asks for at start-up, what the command line overrides,
// and the picker's buttons, which store the choice and show it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../GameTestSupport.h"
#include "game/frontend/GraphicsQualityPicker.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"

namespace {

using game::GraphicsQualityPicker;
using game_test::quietEngineConfig;
using game_test::registerAll;
using rf::RenderQuality;

// These tests drive GraphicsQualityPicker against a real engine and check the renderer's quality,
// the stored preference and the button tints. Start-up only reads: a command-line quality beats
// the stored name, and with neither usable the result is Medium. A button press goes the other
// way, writing its choice to the store and the renderer together. All cases within a test share
// one engine, so each must reset or compare against what the previous one left.
class GraphicsQualityTest : public ::testing::Test {
protected:
    rf::Renderer& renderer() { return engine.world().service<rf::Renderer>(); }
    // The log keeps its lines from case to case, so a caller needs the count from before its
    // action to tell what that action added.
    size_t errorsNaming(const std::string& text) {
        return engine.world().log().countContaining(text);
    }
    rf::Engine engine{quietEngineConfig(), registerAll};
};

TEST_F(GraphicsQualityTest, StartUpTakesTheStoredNameTheCommandLineOrMedium) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::optional<RenderQuality> commandLine;
        RenderQuality expected;
        bool complaint;
    };
    // Names match exactly in lower case: "LOW" is treated like "ultra", giving Medium and a
    // complaint in the log.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, RenderQuality::Medium, false},
        {"low stored", "low", std::nullopt, RenderQuality::Low, false},
        {"high stored", "high", std::nullopt, RenderQuality::High, false},
        {"the command line wins", "high", RenderQuality::Low, RenderQuality::Low, false},
        {"a name that is none of them", "ultra", std::nullopt, RenderQuality::Medium, true},
        {"the wrong case", "LOW", std::nullopt, RenderQuality::Medium, true},
    };
    for (const Case& c : cases) {
        rf::PrefsStore& prefs = engine.prefs();
        // Without this, a name stored by one case would still be there for a later case that
        // stores none.
        prefs.deleteAll();
        if (c.stored) prefs.setString("GraphicsQuality", *c.stored);
        // Starting from High means a Low or Medium result can only have been set by applyAtStart.
        renderer().setQuality(RenderQuality::High);
        const size_t before = errorsNaming("\"GraphicsQuality\"");
        GraphicsQualityPicker::applyAtStart(engine.world(), prefs, c.commandLine);
        EXPECT_EQ(renderer().quality(), c.expected) << c.name;
        EXPECT_EQ(errorsNaming("\"GraphicsQuality\"") > before, c.complaint) << c.name;
        // The key exists afterwards only if the case put it there, so falling back to Medium or
        // obeying the command line leaves no trace in the store.
        EXPECT_EQ(prefs.hasKey("GraphicsQuality"), c.stored.has_value())
            << c.name << ": start-up stores nothing";
    }
}

TEST_F(GraphicsQualityTest, AButtonStoresItsChoiceSetsTheRendererAndTintsItself) {
    rf::World& world = engine.world();
    rf::Object& panel = world.createObject("Panel");
    GraphicsQualityPicker& picker = panel.add<GraphicsQualityPicker>();
    // The index in this array is also the index in names and the value of Step::chosen: 0 low, 1
    // medium, 2 high.
    rf::Image* buttons[3];
    const char* names[] = {"Low", "Medium", "High"};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = &world.createObject(names[i], &panel).add<rf::Image>();
    }
    picker.lowButton = world.refTo(*buttons[0]);
    picker.mediumButton = world.refTo(*buttons[1]);
    picker.highButton = world.refTo(*buttons[2]);
    struct Step {
        void (GraphicsQualityPicker::*press)();
        RenderQuality quality;
        const char* stored;
        int chosen;
    };
    // Every step picks a different button from the one before, so the earlier tint has to be taken
    // back as well as the new one given.
    for (const Step& s :
         {Step{&GraphicsQualityPicker::SetLow, RenderQuality::Low, "low", 0},
          Step{&GraphicsQualityPicker::SetHigh, RenderQuality::High, "high", 2},
          Step{&GraphicsQualityPicker::SetMedium, RenderQuality::Medium, "medium", 1}}) {
        (picker.*s.press)();
        EXPECT_EQ(renderer().quality(), s.quality) << s.stored;
        EXPECT_EQ(engine.prefs().getString("GraphicsQuality"), s.stored);
        EXPECT_EQ(picker.shown, s.stored);
        for (int i = 0; i < 3; ++i) {
            // After SetHigh, chosen is 2: button 2 must carry chosenColor, and button 0, tinted by
            // the previous step, must be back to otherColor.
            const rf::Color want = i == s.chosen ? picker.chosenColor : picker.otherColor;
            EXPECT_EQ(buttons[i]->color.r, want.r) << s.stored << " button " << names[i];
        }
    }
}

}  // namespace
