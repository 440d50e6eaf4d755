/*
 * Tests moving and scaling touch controls by finger, storing the arrangement and bringing it back
 * in a later world. Each test starts from a scene with one button and one joystick under a
 * TouchLayout. Between beginEdit and endEdit fingers arrange the controls; afterwards they work
 * them again. An arrangement is stored as text, "x,y,scale" in canvas units, under one key per
 * control. The prefs store outlives the world, so a test puts its entry there first, then calls
 * newWorld and buildScene to see it applied.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TouchFixture.h"
#include "support/TempDir.h"

namespace rf::test {
namespace {

using Calls = std::vector<std::string>;

// On a canvas of scale 2, Fire (120 units square) sits at (200, -100) units off the centre:
// its centre is at (1040, 160) on screen, 240 pixels wide. The stick's 200-unit zone is at
// (240, 260).
constexpr Vec2 kFireScene{200.0f, -100.0f};
// Worked out for a 1280 by 720 screen with y counted upwards: x = 640 + 2 * 200 and y = 360 - 2 *
// 100.
constexpr Vec2 kFireAt{1040.0f, 160.0f};
constexpr Vec2 kStickScene{-200.0f, -50.0f};
constexpr const char* kFireKey = "TouchLayout/Fire";
constexpr const char* kStickKey = "TouchLayout/Stick";

class LayoutTest : public TouchFixture {
protected:
    LayoutTest() { buildScene(); }

    // The same scene in whichever world is current; runs its first frame.
    void buildScene() {
        // After newWorld() this must run before layout, fire or stick is used again, because it
        // points them at the new world's components.
        canvas->scaleFactor = 2.0f;
        layout = &canvasObject->add<TouchLayout>();
        fire = &button("Fire", kFireScene);
        stick = &joystick(kStickScene, false, {200, 200});
        frame();
    }

    Widget& fireWidget() { return *fire->widget(); }
    Vec2 stickCentre() { return rectOf(*stick).center(); }

    void expectSceneLayout() {
        EXPECT_EQ(fireWidget().anchoredPosition, kFireScene);
        EXPECT_EQ(fire->layoutScale(), 1.0f);
        EXPECT_NEAR(rectOf(*fire).width(), 240.0f, 0.01f);
    }

    TouchLayout* layout = nullptr;
    TouchButton* fire = nullptr;
    TouchJoystick* stick = nullptr;
};

TEST_F(LayoutTest, WhileEditingAFingerDragsAControlInsteadOfWorkingIt) {
    layout->beginEdit();
    down(1, kFireAt);
    move(1, kFireAt + Vec2{-100, 60});
    up(1, kFireAt + Vec2{-100, 60});
    // Canvas units: the finger's 100 pixels are 50 of them.
    EXPECT_EQ(fireWidget().anchoredPosition, (kFireScene + Vec2{-50, 30}));
    EXPECT_EQ(fire->pressCount, 0);

    const Vec2 from = stickCentre();
    down(2, from);
    move(2, from + Vec2{40, 0});
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->axes(), Vec2{});
    up(2, from + Vec2{40, 0});
    EXPECT_NEAR(stickCentre().x, from.x + 40, 0.01f);
    EXPECT_TRUE(probe->calls.empty());

    // Done editing, the controls work where they were put.
    layout->endEdit();
    down(3, kFireAt + Vec2{-100, 60});
    EXPECT_TRUE(fire->isPressed());
}

TEST_F(LayoutTest, DraggedControlsStayInsideTheScreen) {
    layout->beginEdit();
    down(1, kFireAt);
    // The target is far past the corner on both axes. It is the control's edges that stop at 1280
    // and 720, not its centre, so the whole button stays visible.
    move(1, kFireAt + Vec2{5000, 5000});
    UiRect r = rectOf(*fire);
    EXPECT_NEAR(r.max.x, 1280.0f, 0.01f);
    EXPECT_NEAR(r.max.y, 720.0f, 0.01f);
    move(1, kFireAt - Vec2{5000, 5000});
    r = rectOf(*fire);
    EXPECT_NEAR(r.min.x, 0.0f, 0.01f);
    EXPECT_NEAR(r.min.y, 0.0f, 0.01f);
}

TEST_F(LayoutTest, BeginningAnEditLetsGoOfHeldControls) {
    down(1, kFireAt);
    // Held 60 pixels off the centre, so the stick is deflected and axes() has something to lose
    // when the edit begins.
    down(2, stickCentre() + Vec2{0, 60});
    ASSERT_TRUE(fire->isPressed());
    layout->beginEdit();
    frame();
    EXPECT_FALSE(fire->isPressed());
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->axes(), Vec2{});
    // The finger lifts after the edit has already released the button. The single "fire off" below
    // shows that the release is not reported twice.
    up(1, kFireAt);
    EXPECT_EQ(probe->calls, (Calls{"fire on", "fire off"}));
}

TEST_F(LayoutTest, ASecondFingerPinchesTheControlWithinTheScaleRange) {
    layout->beginEdit();
    down(1, kFireAt);
    down(2, kFireAt + Vec2{40, 0});
    // Scale follows the ratio of the finger distances: 60 / 40 = 1.5, so the width grows from 240
    // to 360 pixels. The moves below give 400 / 40 = 10 and 1 / 40 = 0.025, which land on the two
    // limits.
    move(2, kFireAt + Vec2{60, 0});
    EXPECT_NEAR(fire->layoutScale(), 1.5f, 1e-4f);
    EXPECT_NEAR(rectOf(*fire).width(), 360.0f, 0.01f);
    move(2, kFireAt + Vec2{400, 0});
    EXPECT_EQ(fire->layoutScale(), layout->maxScale);
    move(2, kFireAt + Vec2{1, 0});
    EXPECT_EQ(fire->layoutScale(), layout->minScale);

    // With the pinch over, the first finger drags on from where the control is, no jump.
    up(2, kFireAt + Vec2{1, 0});
    const Vec2 before = fireWidget().anchoredPosition;
    move(1, kFireAt + Vec2{-20, 0});
    EXPECT_EQ(fireWidget().anchoredPosition, (before + Vec2{-10, 0}));
}

TEST_F(LayoutTest, AnEditedLayoutIsStoredAndComesBackInANewWorld) {
    // Called by name through the world, so the test also depends on the method being registered.
    ASSERT_TRUE(world->call(*layout, "beginEdit", {}));
    down(1, kFireAt);
    down(2, kFireAt + Vec2{40, 0});
    // 50 / 40 = 1.25, which a float holds exactly. Fire is then 300 pixels high around y = 160, so
    // its lower edge is still 10 pixels inside the screen and clamping does not shift it.
    move(2, kFireAt + Vec2{50, 0});
    up(2, kFireAt + Vec2{50, 0});
    move(1, kFireAt + Vec2{-100, 60});
    up(1, kFireAt + Vec2{-100, 60});
    ASSERT_TRUE(world->call(*layout, "endEdit", {}));
    const Vec2 placed = fireWidget().anchoredPosition;
    EXPECT_EQ(placed, (kFireScene + Vec2{-50, 30}));
    EXPECT_EQ(fire->layoutScale(), 1.25f);

    const std::string stored = prefs->getString(kFireKey);
    Vec2 position;
    float scale = 0.0f;
    ASSERT_TRUE(TouchLayout::parseEntry(stored, &position, &scale)) << stored;
    EXPECT_EQ(position, placed);
    EXPECT_EQ(scale, 1.25f);
    // Stick was not touched, yet it has an entry too: ending the edit stores more than the
    // controls that moved.
    EXPECT_TRUE(prefs->hasKey(kStickKey));

    newWorld();
    buildScene();
    EXPECT_EQ(fireWidget().anchoredPosition, placed);
    EXPECT_EQ(fire->layoutScale(), 1.25f);
    EXPECT_NEAR(rectOf(*fire).width(), 300.0f, 0.01f);
    EXPECT_EQ(stick->widget()->anchoredPosition, kStickScene);

    ASSERT_TRUE(world->call(*layout, "resetLayout", {}));
    expectSceneLayout();
    EXPECT_FALSE(prefs->hasKey(kFireKey));
    newWorld();
    buildScene();
    expectSceneLayout();
}

// The player arranged the controls while the store's file could not be read: that arrangement
// is their choice and must win over the older one the file holds once it is read.
TEST_F(LayoutTest, ALayoutArrangedBeforeTheStoreCouldBeReadIsKept) {
    namespace fs = std::filesystem;
    const rf::test::TempDir scratch{"rf-layout"};
    const std::string dir = scratch.str();
    const std::string path = dir + "/home/prefs.db";
    fs::create_directory(dir + "/home");
    // The older layout, which would put Fire in the middle of the screen. The scene check further
    // down would fail if it had been read.
    PrefsStore::openFile(path, log)->setString(kFireKey, "0,0,1");
    fs::rename(dir + "/home", dir + "/moved");
    // A plain file now stands where the directory was, so nothing can be opened at path.
    std::ofstream(dir + "/home") << "in the way";

    prefs = PrefsStore::openFile(path, log);
    newWorld();
    buildScene();
    expectSceneLayout();
    ASSERT_TRUE(world->call(*layout, "beginEdit", {}));
    down(1, kFireAt);
    move(1, kFireAt + Vec2{-100, 60});
    up(1, kFireAt + Vec2{-100, 60});
    ASSERT_TRUE(world->call(*layout, "endEdit", {}));
    const std::string arranged = prefs->getString(kFireKey);

    fs::remove(dir + "/home");
    fs::rename(dir + "/moved", dir + "/home");
    // The directory is back, so the store can read its file during this commit and has to choose
    // between the old entry and the newer one in memory.
    prefs->commitIfDirty(CommitPoint::SceneChange);
    ASSERT_TRUE(prefs->loaded());
    EXPECT_EQ(prefs->getString(kFireKey), arranged);
    // World and store are both dropped so that the last check reads the file through a fresh store
    // and proves the arrangement reached the disk.
    world.reset();
    prefs.reset();
    EXPECT_EQ(PrefsStore::openFile(path, log)->getString(kFireKey), arranged);
}

TEST_F(LayoutTest, SetControlScaleClampsAndKnowsItsControls) {
    const Json args[] = {Json("Fire"), Json(5.0f)};
    Json result;
    ASSERT_TRUE(world->call(*layout, "setControlScale", args, &result));
    // True says that the control was found, not that 5 was taken as given; the scale is still
    // clamped.
    EXPECT_EQ(result, Json(true));
    EXPECT_EQ(fire->layoutScale(), layout->maxScale);
    EXPECT_FALSE(layout->setControlScale("Nobody", 1.0f));
}

// A stored value for Fire that must not be used; Stick's, stored alongside, is fine.
struct DamageCase {
    const char* name;
    // A function and not a string, because one case stores an integer.
    std::function<void(PrefsStore&)> store;
    const char* shown;  // how the log quotes it
};

// GoogleTest finds this through the namespace of DamageCase, so it has to stay beside the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

DamageCase text(const char* name, const char* value, const char* shown) {
    // Captures only the pointer, so value must outlive the case, as the string literals passed
    // below do.
    return {name, [value](PrefsStore& p) { p.setString(kFireKey, value); }, shown};
}

class DamagedLayout : public LayoutTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedLayout, IsLoggedWithItsKeyAndValueAndTheSceneLayoutStays) {
    GetParam().store(*prefs);
    prefs->setString(kStickKey, "-150,-40,1");
    // Taken before the new world is built, so that only messages logged from then on count.
    const uint64_t mark = log.sequence();
    newWorld();
    buildScene();
    expectSceneLayout();
    EXPECT_EQ(stick->widget()->anchoredPosition, (Vec2{-150, -40}));
    EXPECT_TRUE(log.containsSince(mark, std::string(kFireKey) + " = " + GetParam().shown))
        << "nothing logged about " << GetParam().shown;
    EXPECT_FALSE(log.containsSince(mark, kStickKey));
}

// Out-of-range entries are refused, not clamped as setControlScale does: a scale of 90 leaves the
// scene's 1. An x of 5000 puts the centre far beyond the 320 units between the middle and the
// edge. The log quotes strings but shows the integer 7 bare.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedLayout,
    ::testing::Values(
        text("Words", "left,down,big", "\"left,down,big\""), text("Empty", "", "\"\""),
        text("TwoNumbers", "1,2", "\"1,2\""), text("FourNumbers", "1,2,1,4", "\"1,2,1,4\""),
        text("EmptyField", "1,,1", "\"1,,1\""), text("OtherSeparators", "1;2;1", "\"1;2;1\""),
        text("TrailingJunk", "1,2,1x", "\"1,2,1x\""), text("NotANumber", "nan,0,1", "\"nan,0,1\""),
        text("Infinite", "0,inf,1", "\"0,inf,1\""),
        text("OffTheScreen", "5000,0,1", "\"5000,0,1\""), text("ZeroScale", "0,0,0", "\"0,0,0\""),
        text("HugeScale", "0,0,90", "\"0,0,90\""),
        DamageCase{"StoredAsANumber", [](PrefsStore& p) { p.setInt(kFireKey, 7); }, "7"}));

TEST_F(LayoutTest, AStoredLayoutOverhangingTheScreenIsPulledBackIn) {
    // From a wider screen: its centre is on this one, its right edge 90 pixels past.
    prefs->setString(kFireKey, "305,-100,1");
    newWorld();
    buildScene();
    EXPECT_NEAR(rectOf(*fire).max.x, 1280.0f, 0.01f);
    // The right edge is 320 units from the middle and Fire's half width is 60, so x becomes 260.
    // The y already fits and is kept.
    EXPECT_EQ(fireWidget().anchoredPosition, (Vec2{260, -100}));
}

}  // namespace
}  // namespace rf::test
