// The front end's scenes as shipped, laid out for the screens the game is made for: every
// button and every text on screen, no two buttons of one panel on top of each other, and the
// waiting panel over everything when it is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

using game_test::quietEngineConfig;

struct Screen {
    int32_t width;
    int32_t height;
};

const Screen kScreens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}};

std::string describe(const rf::UiRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ") - (" +
           std::to_string(r.max.x) + ", " + std::to_string(r.max.y) + ")";
}

class FrontendLayoutTest : public ::testing::Test {
protected:
    FrontendLayoutTest() { game_test::resetSharedState(); }
    ~FrontendLayoutTest() override { game_test::resetSharedState(); }

    rf::World& world() { return engine.world(); }

    void load(const char* scene) {
        std::string error;
        ASSERT_TRUE(world().scenes().load(scene, false, &error)) << error;
        world().runFrame(1.0 / 60.0);
    }

    rf::UiRect rectOf(const rf::Object& o) {
        rf::UiRect r;
        EXPECT_TRUE(world().service<rf::UiSystem>().rectOf(o, &r)) << o.path();
        return r;
    }

    // Every active button and text under `root` lies on a screen of `screen`, and no two of
    // its buttons overlap (one inside the other counts: a button on a card on a button).
    void checkOnScreen(const rf::Object& root, Screen screen) {
        const rf::UiRect whole{{0, 0}, {float(screen.width), float(screen.height)}};
        auto inside = [&](const rf::UiRect& r) {
            return r.min.x >= whole.min.x - 0.5f && r.min.y >= whole.min.y - 0.5f &&
                   r.max.x <= whole.max.x + 0.5f && r.max.y <= whole.max.y + 0.5f;
        };
        std::vector<std::pair<const rf::Object*, rf::UiRect>> buttons;
        for (rf::Button* b : root.getAllInChildren<rf::Button>()) {
            const rf::UiRect r = rectOf(b->object());
            EXPECT_TRUE(inside(r)) << b->object().path() << " at " << describe(r);
            buttons.emplace_back(&b->object(), r);
        }
        for (rf::Text* t : root.getAllInChildren<rf::Text>()) {
            if (t->text.empty()) continue;
            const rf::UiRect r = rectOf(t->object());
            EXPECT_TRUE(inside(r)) << t->object().path() << " at " << describe(r);
        }
        for (size_t i = 0; i < buttons.size(); ++i) {
            for (size_t k = i + 1; k < buttons.size(); ++k) {
                const rf::UiRect both = rf::UiRect::intersect(buttons[i].second, buttons[k].second);
                EXPECT_FALSE(both.width() > 0.5f && both.height() > 0.5f)
                    << buttons[i].first->path() << " and " << buttons[k].first->path()
                    << " overlap";
            }
        }
    }

    rf::Engine engine{quietEngineConfig(), game_test::registerAll};
};

TEST_F(FrontendLayoutTest, EveryMenuPanelFitsEveryScreen) {
    load("MainMenu");
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        world().service<rf::UiSystem>().setScreenSize(s.width, s.height);
        for (const char* panel : {"MainMenu", "LevelSelection", "Settings", "Store", "ExitMenu"}) {
            SCOPED_TRACE(panel);
            rf::Object* root = world().findByPath(std::string("Canvas/Menus/") + panel);
            ASSERT_NE(root, nullptr);
            checkOnScreen(*root, s);
        }
        for (const char* popup : {"Canvas/WaitingPanel", "Canvas/LoadingPanel"}) {
            rf::Object* root = world().findByPath(popup, true);
            ASSERT_NE(root, nullptr) << popup;
            root->setActive(true);
            checkOnScreen(*root, s);
            root->setActive(false);
        }
    }
}

TEST_F(FrontendLayoutTest, TheLoadingScreensFitEveryScreen) {
    for (const char* scene : {"Startup", "Loading 1"}) {
        SCOPED_TRACE(scene);
        load(scene);
        for (const Screen& s : kScreens) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
            world().service<rf::UiSystem>().setScreenSize(s.width, s.height);
            checkOnScreen(*world().findByPath("Canvas"), s);
        }
    }
}

// While the menu waits after a won level, no tap reaches anything under the waiting panel.
TEST_F(FrontendLayoutTest, TheWaitingPanelTakesEveryTap) {
    load("MainMenu");
    rf::Object* waiting = world().findByPath("Canvas/WaitingPanel", true);
    ASSERT_NE(waiting, nullptr);
    waiting->setActive(true);
    rf::UiSystem& ui = world().service<rf::UiSystem>();
    for (const Screen& s : kScreens) {
        ui.setScreenSize(s.width, s.height);
        for (float fx : {0.02f, 0.3f, 0.5f, 0.98f}) {
            for (float fy : {0.02f, 0.5f, 0.95f}) {
                const rf::Vec2 at{fx * float(s.width), fy * float(s.height)};
                rf::Object* hit = ui.hitTest(at);
                ASSERT_NE(hit, nullptr);
                EXPECT_TRUE(hit == waiting || hit->parent() == waiting) << hit->path();
                EXPECT_EQ(ui.clickTargetAt(at), nullptr);
            }
        }
    }
}

}  // namespace
