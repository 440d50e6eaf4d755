/*
 * Runs short scripts through a ScenarioRunner and checks how the click command finds a widget,
 * taps it and reports trouble. The fixture builds an engine with a canvas and two buttons whose
 * listeners call an operation on a counting component, so a click is judged by whether the count
 * in the world moved. Scripts read that count back by name, while the tests compare the runner's
 * result code and the text in its output and error streams.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTypes.h"
#include "support/QuietEngine.h"

namespace rf {
namespace {

class ClickCounter : public Component {
public:
    int32_t clicks = 0;
    void clicked() { ++clicks; }
    // Scripts read "clicks" and the button listeners invoke "clicked", both through strings, so a
    // rename here is not caught by the compiler.
    static void describe(TypeBuilder<ClickCounter>& t) {
        t.state("clicks", &ClickCounter::clicks).op("clicked", &ClickCounter::clicked);
    }
};

void registerTypes(TypeRegistry& registry) {
    registerUiTypes(registry);
    registry.addComponent<ClickCounter>("ClickCounter");
}

// A canvas with a "Play" button at the centre whose scene listener counts clicks on
// "Counter", and a "Settings" button in the corner.
class UiCommandsTest : public ::testing::Test {
protected:
    // The canvas and the counter come first because button() parents to canvas_ and takes a
    // reference from counter_, and both are null until assigned here.
    UiCommandsTest() {
        World& w = engine_.world();
        canvas_ = &w.createObject("Canvas");
        canvas_->add<Canvas>();
        counter_ = &w.createObject("Counter").add<ClickCounter>();
        play_ = &button("Play", {0, 0});
        button("Settings", {500, 300});
    }

    Button& button(const std::string& name, Vec2 at) {
        Object& o = engine_.world().createObject(name, canvas_);
        Image& image = o.add<Image>();
        image.anchoredPosition = at;
        image.sizeDelta = {200, 80};
        Button& b = o.add<Button>();
        // Every button made here feeds the same counter, so the count shows that a click arrived
        // but not which button took it.
        b.onClick = {{counter_->object().ref(), "clicked", nullptr}};
        return b;
    }

    int run(const std::string& script) { return runner_.runText(script, "ui.scn"); }
    std::string report() const { return "out:\n" + out_.str() + "err:\n" + err_.str(); }

    std::ostringstream out_;
    std::ostringstream err_;
    Engine engine_{test::quietEngineConfig(), registerTypes};
    // Declared after the engine and both streams because members are constructed in declaration
    // order and the runner is given all three.
    ScenarioRunner runner_{engine_, out_, err_};
    Object* canvas_ = nullptr;
    ClickCounter* counter_ = nullptr;
    Button* play_ = nullptr;
};

TEST_F(UiCommandsTest, ClickTapsTheWidgetThroughTheEventSystem) {
    EXPECT_EQ(run("click Canvas/Play\n"
                  "expect Counter:ClickCounter clicks == 1\n"
                  "click Canvas/Settings\n"
                  "expect Counter:ClickCounter clicks == 2\n"),
              ScenarioRunner::kPassed)
        << report();
}

TEST_F(UiCommandsTest, ClickFailsWhenAPanelAboveTakesTheTap) {
    Object& cover = engine_.world().createObject("Cover", canvas_);
    Image& image = cover.add<Image>();
    // Anchors in opposite corners with a zero sizeDelta stretch the image over the whole canvas,
    // so it covers Play whatever the canvas size. It has no Button, hence it takes the touch
    // without being clickable.
    image.anchorMin = {0, 0};
    image.anchorMax = {1, 1};
    image.sizeDelta = {};
    EXPECT_EQ(run("click Canvas/Play\n"), ScenarioRunner::kFailed) << report();
    EXPECT_NE(out_.str().find("ui.scn:1: click Canvas/Play: nothing clickable at (640, 360): "
                              "\"Canvas/Cover\" takes touches there"),
              std::string::npos)
        << report();
    EXPECT_EQ(counter_->clicks, 0);
}

// Another button over the one named would take the tap: the script names what it clicked.
// A label inside the button, or the button a named label sits in, is the same control.
TEST_F(UiCommandsTest, ClickFailsWhenAnotherButtonCoversTheOneNamed) {
    Object& over = button("Over", {0, 0}).object();
    // With raycastTarget off, a tap on the label falls through to the button beneath it.
    engine_.world().createObject("Label", &over).add<Image>().raycastTarget = false;
    EXPECT_EQ(run("click Canvas/Play\n"), ScenarioRunner::kFailed) << report();
    EXPECT_NE(out_.str().find("\"Canvas/Play\" is covered at (640, 360): a tap there clicks "
                              "\"Canvas/Over\""),
              std::string::npos)
        << report();
    // Over's listener would raise this same counter, so zero proves that the refused click was not
    // delivered to the covering button either.
    EXPECT_EQ(counter_->clicks, 0);
    EXPECT_EQ(run("click Canvas/Over\nclick Canvas/Over/Label\n"
                  "expect Counter:ClickCounter clicks == 2\n"),
              ScenarioRunner::kPassed)
        << report();
}

TEST_F(UiCommandsTest, ClickFailsOnWhatCannotBeClicked) {
    play_->interactable = false;
    engine_.world().createObject("Loose");
    struct Case {
        const char* script;
        const char* message;
    };
    for (const Case& c : {Case{"click Canvas/Play\n", "nothing clickable at (640, 360)"},
                          Case{"click Canvas/Nowhere\n", "no active object \"Canvas/Nowhere\""},
                          Case{"click Loose\n", "\"Loose\" is not on a canvas"}}) {
        SCOPED_TRACE(c.script);
        // Emptied for each case, so a message left by the previous script cannot satisfy the
        // search.
        out_.str("");
        EXPECT_EQ(run(c.script), ScenarioRunner::kFailed) << report();
        EXPECT_NE(out_.str().find(c.message), std::string::npos) << report();
    }
    EXPECT_EQ(counter_->clicks, 0);
}

// A malformed command gives kError and prints its usage to the error stream, unlike a click that
// finds no target, which gives kFailed and writes to the output stream.
TEST_F(UiCommandsTest, ClickNeedsExactlyOnePath) {
    EXPECT_EQ(run("click\n"), ScenarioRunner::kError);
    EXPECT_EQ(run("click Canvas/Play Canvas/Settings\n"), ScenarioRunner::kError);
    EXPECT_NE(err_.str().find("click OBJECTPATH"), std::string::npos) << report();
}

}  // namespace
}  // namespace rf
