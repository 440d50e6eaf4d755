// The shipped main menu played with fingers: each tap on a control goes where it says and
// sounds one click, the popups included (their pages change as they open and close).
#include <gtest/gtest.h>

#include <string>

#include "../GameTestSupport.h"
#include "game/frontend/UIManager.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

namespace {

using game_test::kClips;
using game_test::quietEngineConfig;

constexpr double kFrame = 1.0 / 60.0;
constexpr int32_t kFinger = 7;

struct Tap {
    const char* control;  // under Canvas/Menus
    const char* then;     // the menu panel it leads to
    size_t clicks;        // interface clicks heard
};

class MenuTapsTest : public ::testing::Test {
protected:
    MenuTapsTest() { game_test::resetSharedState(); }
    ~MenuTapsTest() override { game_test::resetSharedState(); }

    rf::World& world() { return engine.world(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world().runFrame(kFrame);
    }
    size_t clicks() {
        return game_test::playsOf(world(), kClips.btnClickSound) +
               game_test::playsOf(world(), kClips.playButtonClick);
    }

    // A finger down and up on the middle of `path`, a frame each, as a player taps.
    void tap(const std::string& path) {
        rf::Object* control = world().findByPath(path);
        ASSERT_NE(control, nullptr) << path;
        rf::UiRect rect;
        ASSERT_TRUE(world().service<rf::UiSystem>().rectOf(*control, &rect)) << path;
        const rf::Vec2 at = rect.center();
        rf::Component* target = world().service<rf::UiSystem>().clickTargetAt(at);
        ASSERT_TRUE(target && &target->object() == control)
            << path << " is not what a finger there taps";
        rf::InputSystem& input = world().service<rf::InputSystem>();
        input.touchDown(kFinger, at);
        frames(1);
        input.touchUp(kFinger, at);
        frames(1);
    }

    rf::Engine engine{quietEngineConfig(), game_test::registerAll};
};

TEST_F(MenuTapsTest, EveryControlLeadsWhereItSaysWithOneClick) {
    std::string error;
    ASSERT_TRUE(world().scenes().load("MainMenu", false, &error)) << error;
    frames(40);
    game::UIManager* menu = world().findFirst<game::UIManager>();
    ASSERT_NE(menu, nullptr);
    const Tap taps[] = {
        {"MainMenu/Play", "LevelSelection", 1},
        {"LevelSelection/Back", "MainMenu", 1},
        {"MainMenu/Store", "Store", 1},
        {"Store/StoreScreen/Header/Back", "MainMenu", 1},
        {"MainMenu/Settings", "Settings", 1},
        {"Settings/SettingsPopup/Card/MusicRow/Switch", "Settings", 1},
        {"Settings/SettingsPopup/Card/MusicRow/Switch", "Settings", 1},
        {"Settings/SettingsPopup/Card/Done", "MainMenu", 1},
        // Opened again, the popup is there again, and its X leads back too.
        {"MainMenu/Settings", "Settings", 1},
        {"Settings/SettingsPopup/Card/Close", "MainMenu", 1},
        {"MainMenu/Exit", "ExitMenu", 1},
        {"ExitMenu/ExitPopup/Stay", "MainMenu", 1},
    };
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.control);
        const size_t before = clicks();
        tap(std::string("Canvas/Menus/") + t.control);
        EXPECT_EQ(menu->currentMenu, t.then);
        EXPECT_EQ(clicks() - before, t.clicks);
        frames(40);  // the next panel fades in before it takes touches
    }
}

}  // namespace
