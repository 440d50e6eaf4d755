/*
 * Builds SDL events by hand, passes them through feedSdlEvent and reads the result back from the
 * fixture's input system. What is checked is the translation: key names, mouse pixels turned to a
 * bottom-left origin, wheel direction, and normalised fingers scaled to the screen under small
 * ids. Events take effect as they are sent, and frame() is called just where a test needs the
 * earlier ones to have been seen. Until a window size event changes it, the expected values rest
 * on a screen of 1280 by 720.
 */
#include "platform/input/SdlInput.h"

#include "InputFixture.h"

namespace rf::testing {
namespace {

// SDL_Event is a union read according to its type, so each of these builders sets the type that
// matches the member it fills.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The last argument names the source; SDL_TOUCH_MOUSEID there marks a mouse event that SDL made
// from a touch.
SDL_Event mouseMotion(Sint32 x, Sint32 y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event mouseButton(Uint32 type, Uint8 button, Sint32 x, Sint32 y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The whole-number field loses the fraction, 1.5 becoming 1 and 0.5 becoming 0, while preciseY
// keeps it.
SDL_Event wheel(float amount, Uint32 direction) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(amount);
    e.wheel.preciseY = amount;
    e.wheel.direction = direction;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1 with y downward, not as
// pixels. The default device, 3, is the one to use when asking for platformFinger.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowSize(Sint32 w, Sint32 h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

class SdlInputTest : public InputFixture {
protected:
    void send(const SDL_Event& e) { feedSdlEvent(*input, e); }
};

TEST_F(SdlInputTest, KeysGoByTheirLowerCaseSdlNamesAndRepeatsAreDropped) {
    send(keyEvent(SDL_KEYDOWN, SDLK_w));
    send(keyEvent(SDL_KEYDOWN, SDLK_LSHIFT));
    send(keyEvent(SDL_KEYDOWN, SDLK_SPACE));
    EXPECT_TRUE(input->wasKeyPressed("w"));
    EXPECT_TRUE(input->isKeyHeld("left shift"));
    EXPECT_TRUE(input->isKeyHeld("space"));
    // Ends the frame in which w was pressed, so a press seen after this could come from the repeat
    // event alone.
    frame();
    send(keyEvent(SDL_KEYDOWN, SDLK_w, true));
    EXPECT_FALSE(input->wasKeyPressed("w"));
    // The press has been seen by now, so the release shows at once.
    send(keyEvent(SDL_KEYUP, SDLK_w));
    EXPECT_TRUE(input->wasKeyReleased("w"));
    EXPECT_FALSE(input->isKeyHeld("w"));
}

TEST_F(SdlInputTest, MousePixelsFlipToBottomLeftOriginAndTheLeftButtonTouches) {
    // The top pixel row, 0, becomes 720 - 1 - 0 = 719; row 700 below becomes 19.
    send(mouseMotion(100, 0));
    EXPECT_EQ(input->mousePosition(), (Vec2{100, 719}));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 700));
    // The right button is number 1 here although SDL counts it as 3. The extra button after it
    // must not turn up as button 2, and neither of the two adds a touch.
    send(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 700));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 30, 700));
    EXPECT_TRUE(input->isMouseHeld(0));
    EXPECT_TRUE(input->isMouseHeld(1));
    EXPECT_FALSE(input->isMouseHeld(2));
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->touch(0).id, InputSystem::kMouseTouchId);
    EXPECT_EQ(input->touch(0).position, (Vec2{30, 19}));
}

TEST_F(SdlInputTest, MouseEventsMadeUpFromTouchesAreDropped) {
    // SDL also reports the finger itself, so accepting its made-up mouse events would count one
    // touch twice.
    send(mouseMotion(5, 5, SDL_TOUCH_MOUSEID));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(input->mousePosition(), Vec2{});
    EXPECT_FALSE(input->isMouseHeld(0));
    EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(SdlInputTest, WheelFollowsTheFlippedFlag) {
    send(wheel(1.5f, SDL_MOUSEWHEEL_NORMAL));
    // A flipped wheel counts with its sign turned: 1.5 - 0.5 = 1.0.
    send(wheel(0.5f, SDL_MOUSEWHEEL_FLIPPED));
    EXPECT_FLOAT_EQ(input->mouseWheel(), 1.0f);
}

TEST_F(SdlInputTest, FingersAreNormalisedTimesTheScreenWithYUp) {
    send(windowSize(1000, 500));
    // The expected positions below are worked out from this size, so the test stops here if the
    // event was not taken.
    ASSERT_EQ(input->screenWidth(), 1000);
    ASSERT_EQ(input->screenHeight(), 500);
    struct Case {
        float x, y;
        Vec2 expected;
    };
    // x is scaled by the width and 1 - y by the height: 0.25, 0.5 gives 250, 250. Unlike mouse
    // pixels nothing is taken off, so y = 0 lands on 500 and not 499.
    const Case cases[] = {
        {0.0f, 0.0f, {0, 500}}, {1.0f, 1.0f, {1000, 0}}, {0.25f, 0.5f, {250, 250}}};
    // Too large for 32 bits as well, so a finger number cut short on the way would not survive.
    SDL_FingerID id = 5'000'000'000;  // some platforms number fingers without end
    for (const Case& c : cases) {
        send(finger(SDL_FINGERDOWN, id++, c.x, c.y));
        const Touch& t = input->touches().back();
        EXPECT_EQ(t.position, c.expected) << c.x << "," << c.y;
    }
    // Each finger got a small id of its own.
    ASSERT_EQ(input->touchCount(), 3);
    EXPECT_EQ(input->touch(0).id, 0);
    EXPECT_EQ(input->touch(1).id, 1);
    EXPECT_EQ(input->touch(2).id, 2);
}

TEST_F(SdlInputTest, AFingerMovesAndLiftsUnderItsOwnId) {
    send(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    send(finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f));
    // Both fingers have to be seen as Began first; otherwise the motion would fold into the
    // beginning and the lift would wait.
    frame();
    send(finger(SDL_FINGERMOTION, 78, 0.2f, 0.1f));
    send(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    const Touch* first = input->findTouch(0);
    const Touch* second = input->findTouch(1);
    // Stops before the pointers are used if either touch is missing.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->phase, TouchPhase::Ended);
    EXPECT_EQ(second->phase, TouchPhase::Moved);
    // A tenth of the 1280 wide screen.
    EXPECT_FLOAT_EQ(second->delta.x, 128.0f);
    // The id is given up as soon as the finger lifts, while its touch still shows as Ended.
    EXPECT_EQ(input->platformFinger(3, 77), -1);
    // Motion of a finger never seen going down, and the touches SDL makes from the mouse.
    send(finger(SDL_FINGERMOTION, 99, 0.3f, 0.3f));
    send(finger(SDL_FINGERDOWN, 1, 0.3f, 0.3f, SDL_MOUSE_TOUCHID));
    // Still the two from before, the ended one included, since no frame has run since the lift.
    EXPECT_EQ(input->touchCount(), 2);
}

}  // namespace
}  // namespace rf::testing
