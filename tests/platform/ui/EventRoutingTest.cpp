/*
 * Follows touches from the screen to the listeners they should reach, and checks where they must
 * stop. Part of the tests tap stacked buttons to see which one is hit, refused or let through;
 * others cover button listeners, sliders, toggles and scroll views. Touches are fed to the input
 * system and a frame must run before their effect is read, while direct calls such as press() or
 * setValue() are checked at once. The fixtures count what listeners hear, so a missing call and a
 * surplus one both fail.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "support/CaseName.h"

namespace rf::test {
namespace {

// Widgets added to the canvas with no offset cover this point, so one tap position serves nearly
// all tests.
constexpr Vec2 kCentre{640, 360};

// A full-screen button at the back, and in front of it a panel holding a second button, all
// three covering the centre of the screen.
class RoutingTest : public UiFixture {
public:
    RoutingTest() {
        // Siblings created later lie in front, so the back button has to be made before the panel.
        back = &fill<Image>(*canvasObject, "Back").object().add<Button>();
        front = &add<Image>(*canvasObject, "Front", {}, {600, 400});
        frontButton = &add<Image>(front->object(), "OK", {}, {200, 100}).object().add<Button>();
        back->addListener([this] { ++backClicks; });
        frontButton->addListener([this] { ++frontClicks; });
    }

    // Adds the group on first use and returns the same one afterwards, so a case may call it for
    // each flag it sets. Cases that never call it run without a group on the panel.
    PanelGroup& frontGroup() {
        PanelGroup* g = front->object().get<PanelGroup>();
        return g ? *g : front->object().add<PanelGroup>();
    }

    // Public, since the setUp functions of the routing cases are not members and reach the panel
    // and its button from outside.
    Button* back = nullptr;
    Image* front = nullptr;
    Button* frontButton = nullptr;
    int backClicks = 0;
    int frontClicks = 0;
};

// setUp changes the fixture before a single tap at the centre; the two counts are the clicks then
// expected. 0 and 1 means the tap went through to the back, 0 and 0 that something in front
// swallowed it.
struct RoutingCase {
    const char* name;
    std::function<void(RoutingTest&)> setUp;
    int frontClicks;
    int backClicks;
};

// Lets GoogleTest print the case by name instead of dumping the bytes of its std::function.
void PrintTo(const RoutingCase& c, std::ostream* os) {
    *os << c.name;
}

// Kept apart from RoutingTest so that the plain tests below can use the same widgets without a
// parameter.
class RoutingCases : public RoutingTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(RoutingCases, TapReachesTheExpectedButton) {
    GetParam().setUp(*this);
    tap(kCentre);
    EXPECT_EQ(frontClicks, GetParam().frontClicks);
    EXPECT_EQ(backClicks, GetParam().backClicks);
}

INSTANTIATE_TEST_SUITE_P(
    Hierarchy, RoutingCases,
    ::testing::Values(
        RoutingCase{"TopmostTakesIt", [](RoutingTest&) {}, 1, 0},
        RoutingCase{"PanelNotBlockingLetsItThrough",
                    [](RoutingTest& fx) { fx.frontGroup().blocksTouches = false; }, 0, 1},
        // Refusing is not the same as letting through: the panel still covers the back.
        RoutingCase{"PanelNotInteractableRefuses",
                    [](RoutingTest& fx) { fx.frontGroup().interactable = false; }, 0, 0},
        RoutingCase{"DisabledButtonSwallowsTheTap",
                    [](RoutingTest& fx) { fx.frontButton->interactable = false; }, 0, 0},
        RoutingCase{"InnerGroupIgnoringParentsIsInteractable",
                    [](RoutingTest& fx) {
                        // The panel's group alone would refuse the tap, as in the case above. The
                        // button's own group stops the lookup from reaching it, so the button
                        // still works.
                        fx.frontGroup().interactable = false;
                        PanelGroup& own = fx.frontButton->object().add<PanelGroup>();
                        own.ignoreParentGroups = true;
                    },
                    1, 0},
        RoutingCase{"InactivePanelIsNotThere",
                    [](RoutingTest& fx) { fx.front->object().setActive(false); }, 0, 1},
        RoutingCase{"NonTargetsDoNotBlock",
                    [](RoutingTest& fx) {
                        // Both pictures have to give way: with only the button's off, the panel's
                        // picture would still cover the back, and with only the panel's off, the
                        // button would still take the tap.
                        fx.front->raycastTarget = false;
                        fx.frontButton->object().get<Image>()->raycastTarget = false;
                    },
                    0, 1}),
    CaseName{});

// A click needs the press and the release on the same button. The front button loses the finger,
// and the back one never saw the press, so neither clicks.
TEST_F(RoutingTest, ReleaseAwayFromThePressedButtonDoesNotClick) {
    input().touchDown(1, kCentre);
    frame();
    EXPECT_TRUE(frontButton->isPressed());
    input().touchUp(1, {10, 10});  // over the back button now
    frame();
    EXPECT_FALSE(frontButton->isPressed());
    EXPECT_EQ(frontClicks, 0);
    EXPECT_EQ(backClicks, 0);
}

// Fingers on the front button, frame by frame: "d2" puts finger 2 down on it, "u1" lifts finger
// 1 there, "a1" lifts it away from it (over the back button), "|" ends a frame.
TEST_F(RoutingTest, AButtonActsOncePerPressWhateverTheNumberOfFingers) {
    struct Case {
        const char* name;
        const char* fingers;
        int clicks;
    };
    // One rule gives all the counts: fingers that overlap in time share one press, and that press
    // clicks once if at least one of them lifts on the button. So "d1 d2 | a1 | u2 |" gives 1 and
    // "d1 d2 | a1 a2 |" gives 0, while "d1 | u1 | d2 | u2 |" holds two presses and gives 2.
    const Case cases[] = {
        {"one finger", "d1 | u1 |", 1},
        {"two fingers together", "d1 d2 | u1 u2 |", 1},
        {"two fingers overlapping", "d1 | d2 | u1 | u2 |", 1},
        {"the second finger lifts first", "d1 | d2 | u2 | u1 |", 1},
        {"three fingers", "d1 d2 d3 | u3 | u1 u2 |", 1},
        {"the first slides off, the second lifts on it", "d1 d2 | a1 | u2 |", 1},
        {"the first lifts on it, the second slides off", "d1 d2 | u1 | a2 |", 1},
        {"both slide off", "d1 d2 | a1 a2 |", 0},
        {"two taps one after the other", "d1 | u1 | d2 | u2 |", 2},
        {"a new press after the first ended", "d1 d2 | u1 u2 | d1 | u1 |", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run on the same fixture, so the counts start again for each.
        frontClicks = backClicks = 0;
        std::istringstream steps(c.fingers);
        // Steps are split at white space, so the bar needs a space on either side. Steps between
        // two bars reach the input system before the same frame.
        for (std::string step; steps >> step;) {
            if (step == "|") {
                frame();
                continue;
            }
            // One digit only: '2' - '0' is finger 2.
            const int32_t finger = step[1] - '0';
            if (step[0] == 'd') input().touchDown(finger, kCentre);
            if (step[0] == 'u') input().touchUp(finger, kCentre);
            if (step[0] == 'a') input().touchUp(finger, {10, 10});
        }
        EXPECT_EQ(frontClicks, c.clicks);
        EXPECT_EQ(backClicks, 0);
        // A press left over here would also spoil the next case, which uses the same button.
        EXPECT_FALSE(frontButton->isPressed());
    }
}

TEST_F(RoutingTest, ClickTargetAndProgrammaticClickFollowTheSameRouting) {
    EXPECT_EQ(ui->clickTargetAt(kCentre), frontButton);
    // The return value tells whether the click was carried out; a refused one returns false and
    // calls no listener.
    EXPECT_TRUE(ui->click(frontButton->object()));
    EXPECT_EQ(frontClicks, 1);

    frontGroup().interactable = false;
    EXPECT_EQ(ui->clickTargetAt(kCentre), nullptr);
    // Being hit and being clickable are separate questions: the button still covers the point, so
    // the back button is not offered in its place.
    EXPECT_EQ(ui->hitTest(kCentre), &frontButton->object());
    EXPECT_FALSE(ui->click(frontButton->object()));
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
}

// The tint is compared after a single frame each time, so it has to change at once and not fade
// over several frames.
TEST_F(RoutingTest, PressedAndDisabledColoursTintTheTargetImage) {
    Image& image = *frontButton->object().get<Image>();
    input().touchDown(1, kCentre);
    frame();
    EXPECT_EQ(image.transitionTint(), frontButton->pressedColor);
    input().touchUp(1, kCentre);
    frame();
    EXPECT_EQ(image.transitionTint(), frontButton->normalColor);
    // No finger is involved here: the group's flag alone must reach the button's colour by the
    // next frame.
    frontGroup().interactable = false;
    frame();
    EXPECT_EQ(image.transitionTint(), frontButton->disabledColor);
}

// --- button listeners ------------------------------------------------------------------------

class ButtonTest : public UiFixture {
protected:
    ButtonTest() {
        // Fills the canvas, so a tap at the centre always lands on it.
        button = &fill<Image>(*canvasObject, "Button").object().add<Button>();
        Object& target = world->createObject("Target");
        receiver = &target.add<Receiver>();
    }

    // Binds by object reference and operation name, so a wrong name shows only when the listener
    // is called. The null default suits operations that take no argument, such as "hit".
    UiListener listener(const std::string& operation, Json argument = nullptr) {
        return {receiver->object().ref(), operation, std::move(argument)};
    }

    Button* button = nullptr;
    Receiver* receiver = nullptr;
};

TEST_F(ButtonTest, ClickCallsSceneOperationsWithTheirArgumentsThenCodeListeners) {
    std::vector<std::string> order;
    button->onClick = {listener("say", "hello"), listener("hit")};
    // Records the hit count at the moment of the call: "code 0" would mean it ran before the
    // scene's listeners.
    button->addListener([&] { order.push_back("code " + std::to_string(receiver->hits)); });
    tap(kCentre);
    EXPECT_EQ(receiver->said, std::vector<std::string>{"hello"});
    EXPECT_EQ(receiver->hits, 1);
    EXPECT_EQ(order, std::vector<std::string>{"code 1"});  // after the scene listeners
}

TEST_F(ButtonTest, BrokenSceneListenersAreLoggedAndSkipped) {
    Object& gone = world->createObject("Gone");
    // The reference is taken while the object lives and then outlives it. The working listener
    // comes last, so its hit proves that the two broken ones did not end the call.
    button->onClick = {{gone.ref(), "hit", nullptr}, listener("nosuch"), listener("hit")};
    world->destroy(gone);
    frame();
    tap(kCentre);
    EXPECT_EQ(receiver->hits, 1);
    // The message gives the list and the index in it, so changing the order above changes the text
    // expected here.
    EXPECT_GE(log.countContaining("onClick[0]: the listener has no live target"), 1u);
    EXPECT_GE(log.countContaining("nosuch"), 1u);
}

TEST_F(ButtonTest, CodeListenersCanBeRemovedEvenWhileBeingCalled) {
    int first = 0, second = 0, late = 0;
    const int32_t a = button->addListener([&] { ++first; });
    // Declared first and captured by reference, because the id is known only once addListener()
    // has returned.
    int32_t b = 0;
    b = button->addListener([&] {
        ++second;
        // The body goes on using its captures after removing itself, so the button has to keep a
        // running listener alive until it returns.
        button->removeListener(b);  // once only
        button->addListener([&] { ++late; });
    });
    button->press();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(late, 0);  // added during the call: heard from the next one

    EXPECT_TRUE(button->removeListener(a));
    EXPECT_FALSE(button->removeListener(a));
    // The first two listeners are gone by now; only the one added during the previous press is
    // left to hear this.
    button->press();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(late, 1);
}

// What a row that binds its button again does: every earlier code listener goes, the scene's
// stay, and the one added afterwards keeps what it captured.
TEST_F(ButtonTest, RemovingAllCodeListenersLeavesTheScenesAndTakesNewOnes) {
    button->onClick = {listener("hit")};
    std::vector<int> heard;
    for (int price : {100, 200}) button->addListener([&heard, price] { heard.push_back(price); });
    // The count covers code listeners only; the scene's "hit" is not among the two.
    EXPECT_EQ(button->removeAllListeners(), 2u);
    const int price = 300;
    button->addListener([&heard, price] { heard.push_back(price); });
    button->press();
    EXPECT_EQ(heard, std::vector<int>{300});
    EXPECT_EQ(receiver->hits, 1);

    // From inside a call: those after it in this call are skipped, the next call hears only
    // what was added after the removal.
    heard.clear();
    button->removeAllListeners();
    // On the first press this removes itself and the 500 listener behind it, then adds the 400
    // one. Neither 500 nor 400 may be heard until the next press, which hears 400 alone.
    button->addListener([&] {
        button->removeAllListeners();
        button->addListener([&heard] { heard.push_back(400); });
    });
    button->addListener([&heard] { heard.push_back(500); });
    button->press();
    EXPECT_TRUE(heard.empty());
    button->press();
    EXPECT_EQ(heard, std::vector<int>{400});
    // One hit for each of the three presses: removing code listeners never touched the scene's.
    EXPECT_EQ(receiver->hits, 3);
    EXPECT_EQ(button->removeAllListeners(), 1u);
}

// --- slider and toggle -----------------------------------------------------------------------

class SliderTest : public UiFixture {
protected:
    SliderTest() {
        Widget& track = add(*canvasObject, "Slider", {}, {1000, 40});  // x 140..1140
        track.raycastTarget = true;
        slider = &track.object().add<Slider>();
        // Ten units over 1000 pixels make 100 pixels a unit, so x 390 stands for 2.5.
        slider->minValue = 0;
        slider->maxValue = 10;
        slider->addListener([this](float v) { heard.push_back(v); });
    }

    Slider* slider = nullptr;
    std::vector<float> heard;
};

// The change is judged after clamping: 15 becomes 10 and is heard, 12 becomes 10 again and is not,
// -3 becomes 0 and is heard, -1 becomes 0 again and is not.
TEST_F(SliderTest, ClampsAndNotifiesOncePerActualChange) {
    slider->setValue(15);
    EXPECT_FLOAT_EQ(slider->value, 10);
    slider->setValue(12);  // clamps to the same value: no change
    slider->setValue(-3);
    slider->setValue(-1);
    EXPECT_EQ(heard, (std::vector<float>{10, 0}));
}

// Rounding also comes before the comparison: 3.6, 4.2 and 4.4 all become 4, so only the first is
// heard.
TEST_F(SliderTest, WholeNumbersRound) {
    slider->wholeNumbers = true;
    slider->setValue(3.6f);
    slider->setValue(4.2f);
    slider->setValue(4.4f);
    EXPECT_FLOAT_EQ(slider->value, 4);
    EXPECT_EQ(heard, std::vector<float>{4});
}

TEST_F(SliderTest, DirectWritesAreClampedAndHeardAtTheEndOfTheFrame) {
    Receiver& receiver = world->createObject("Target").add<Receiver>();
    // With a null argument the operation receives the slider's new value, as the amounts below
    // show.
    slider->onValueChanged = {{receiver.object().ref(), "amount", nullptr}};
    // Writing the field skips setValue(), so nothing is heard until a frame notices the change.
    // The second frame shows that it is reported once and not on each frame.
    slider->value = 25;
    frame();
    frame();
    EXPECT_FLOAT_EQ(slider->value, 10);
    EXPECT_EQ(heard, std::vector<float>{10});
    EXPECT_EQ(receiver.amounts, std::vector<float>{10});
}

// The frames matter: they report a direct write to the field, so restore() must also settle what
// counts as already heard.
TEST_F(SliderTest, ARestoredValueIsPlacedAndClampedButHeardByNoOne) {
    Widget& fillArea = add(slider->object(), "Fill", {}, {0, 0});
    slider->fillRect = fillArea.object().ref();
    slider->restore(5.5f);
    frame();
    EXPECT_FLOAT_EQ(slider->value, 5.5f);
    // The fill is sized by its anchor: 5.5 of 10 puts its right edge at 0.55 of the track.
    EXPECT_FLOAT_EQ(fillArea.anchorMax.x, 0.55f);
    slider->restore(40.0f);
    frame();
    EXPECT_FLOAT_EQ(slider->value, 10.0f);
    EXPECT_TRUE(heard.empty());
    // A later real change is heard as usual.
    slider->setValue(2.0f);
    EXPECT_EQ(heard, std::vector<float>{2.0f});
}

TEST_F(SliderTest, FollowsTheFingerAndMovesItsParts) {
    Widget& fillArea = add(slider->object(), "Fill", {}, {0, 0});
    slider->fillRect = fillArea.object().ref();
    slider->wholeNumbers = true;
    input().touchDown(1, {140 + 250, 360});
    frame();
    EXPECT_FLOAT_EQ(slider->value, 3);                   // 2.5 rounds up
    // With 100 pixels a unit from x 140, these give 2.6, 2.7, 7.6 and 18.6, which become 3, 3, 8
    // and 10. The first two match the value already set, so only 8 and 10 are heard after the 3.
    // The last point lies off the slider, yet the finger that pressed it keeps hold.
    for (float x : {400.0f, 410.0f, 900.0f, 2000.0f}) {  // drags, the last off the end
        input().touchMove(1, {x, 360});
        frame();
    }
    input().touchUp(1, {2000, 360});
    frame();
    EXPECT_EQ(heard, (std::vector<float>{3, 8, 10}));
    EXPECT_FLOAT_EQ(fillArea.anchorMax.x, 1.0f);
}

TEST_F(UiFixture, ToggleFlipsOnTapShowsItsGraphicAndReportsTheState) {
    Toggle& toggle = fill<Image>(*canvasObject, "Toggle").object().add<Toggle>();
    Widget& check = add(toggle.object(), "Check", {}, {10, 10});
    toggle.graphic = check.object().ref();
    std::vector<bool> heard;
    toggle.addListener([&](bool on) { heard.push_back(on); });
    // The graphic is shown or hidden by switching its object on and off; this frame lets the
    // starting state, off, take hold.
    frame();
    EXPECT_FALSE(check.object().activeSelf());
    tap(kCentre);
    EXPECT_TRUE(toggle.isOn);
    EXPECT_TRUE(check.object().activeSelf());
    tap(kCentre);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// --- dragging --------------------------------------------------------------------------------

class ScrollTest : public UiFixture {
protected:
    ScrollTest() {
        Image& view = add<Image>(*canvasObject, "View", {}, {400, 300});  // 440..840, 210..510
        scroll = &view.object().add<ScrollView>();
        // Clamping at the ends and no inertia make the content stop exactly where the finger
        // leaves it, so the tests can expect exact positions.
        scroll->movementType = ScrollMovement::Clamped;
        scroll->horizontal = false;
        scroll->inertia = false;
        Widget& content = add(view.object(), "Content", {}, {400, 900});
        // With both anchor and pivot at the top, an anchored y of 0 is the start. Content 900 high
        // in a view of 300 leaves 600 to travel, so y 600 is the end.
        content.anchorMin = content.anchorMax = content.pivot = {0.5f, 1};  // top at the view's top
        scroll->content = content.object().ref();
        contentWidget = &content;
        // The content's centre starts at y 510 - 450 = 60, and 300 above it is 360. The button
        // therefore lies at the centre of the screen, where several drags begin.
        button = &add<Image>(content.object(), "Item", {0, 300}, {300, 100}).object().add<Button>();
        button->addListener([this] { ++clicks; });
    }

    // Moves in four equal steps with a frame after each, as a real drag would: 100 pixels go as 25
    // a frame. The last step lands exactly on the end point, where the finger lifts.
    void drag(Vec2 from, Vec2 to) {
        input().touchDown(1, from);
        frame();
        for (int i = 1; i <= 4; ++i) {
            input().touchMove(1, lerp(from, to, static_cast<float>(i) / 4.0f));
            frame();
        }
        input().touchUp(1, to);
        frame();
    }

    ScrollView* scroll = nullptr;
    Widget* contentWidget = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ScrollTest, DraggingFromAButtonScrollsWithoutClicking) {
    drag({640, 360}, {640, 460});
    // The button travels with the content and is centred on y 460 when the finger lifts there. The
    // release is therefore still on the button, and only the scroll taking over the press prevents
    // a click.
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(contentWidget->anchoredPosition.y, 100, 0.01f);
    // The normalized position is 1 at the top and falls to 0 at the bottom: 100 of 600 gives about
    // 0.83.
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f - 100.0f / 600.0f, 1e-4f);
}

TEST_F(ScrollTest, ClampedContentStopsAtItsEnds) {
    drag({640, 360}, {640, 160});  // pulling the top down past the start
    EXPECT_NEAR(contentWidget->anchoredPosition.y, 0, 0.01f);
    // Asks for 1000 pixels where only 600 are available.
    drag({640, 250}, {640, 1250});  // far past the bottom end
    EXPECT_NEAR(contentWidget->anchoredPosition.y, 600, 0.01f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-4f);
}

TEST_F(ScrollTest, ElasticContentSpringsBackAfterOverscroll) {
    scroll->movementType = ScrollMovement::Elastic;
    drag({640, 360}, {640, 160});
    // Read after the frame that handled the release, so the spring must still be on its way back
    // here.
    EXPECT_LT(contentWidget->anchoredPosition.y, 0.0f);
    EXPECT_GT(contentWidget->anchoredPosition.y, -200.0f);  // stretched less than dragged
    // The spring has to work although inertia is off in this fixture.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_NEAR(contentWidget->anchoredPosition.y, 0, 0.01f);
}

TEST_F(ScrollTest, ContentOutsideTheViewIsClippedAndUntouchable) {
    contentWidget->anchoredPosition.y = 0;
    // Its centre is at y 60 - 700 = -640 with the content at its start, far below the view's lower
    // edge at 210.
    Button& hidden =
        add<Image>(contentWidget->object(), "Hidden", {0, -700}, {300, 100}).object().add<Button>();
    UiRect rect;
    // Fatal on failure, since the next check depends on this rectangle.
    ASSERT_TRUE(ui->rectOf(hidden.object(), &rect));
    EXPECT_EQ(ui->clickTargetAt(rect.center()), nullptr);  // below the view
    paint();
    const auto& batches = drawn.batches;
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(batches.empty());
    // The clip holds x, y, width and height, not two corners: the view spans 440..840 by 210..510.
    EXPECT_EQ(batches.back().clip, (Vec4{440, 210, 400, 300}));
}

}  // namespace
}  // namespace rf::test
