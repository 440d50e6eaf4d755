// The front end's scenes as shipped, laid out for the screens the game is made for: every
// button and every text on screen, no two buttons of one panel on top of each other, and the
// waiting panel over everything when it is up. The level's HUD too: no touch control on another
// or on the HUD, and its cards tidy (nothing outside its card, no text over another).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/touch/TouchControl.h"
#include "platform/touch/TouchPad.h"
#include "platform/touch/TouchScreen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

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

    // Shows `root` and everything under it, as it is once all of it has come up.
    static void showAll(rf::Object& root) {
        root.setActive(true);
        for (size_t i = 0; i < root.childCount(); ++i) showAll(*root.child(i));
    }

    static bool overlap(const rf::UiRect& a, const rf::UiRect& b) {
        const rf::UiRect both = rf::UiRect::intersect(a, b);
        return both.width() > 0.5f && both.height() > 0.5f;
    }

    // No two of `pieces` overlap.
    static void checkApart(const std::vector<std::pair<const rf::Object*, rf::UiRect>>& pieces) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            for (size_t k = i + 1; k < pieces.size(); ++k) {
                EXPECT_FALSE(overlap(pieces[i].second, pieces[k].second))
                    << pieces[i].first->path() << " at " << describe(pieces[i].second) << " and "
                    << pieces[k].first->path() << " at " << describe(pieces[k].second)
                    << " overlap";
            }
        }
    }

    // A card of a level panel: every text and button lies inside the card, and no text lies
    // over another text or over a button it is not the label of.
    void checkCard(const rf::Object& card) {
        const rf::UiRect whole = rectOf(card);
        auto inside = [&](const rf::UiRect& r) {
            return r.min.x >= whole.min.x - 0.5f && r.min.y >= whole.min.y - 0.5f &&
                   r.max.x <= whole.max.x + 0.5f && r.max.y <= whole.max.y + 0.5f;
        };
        std::vector<std::pair<const rf::Object*, rf::UiRect>> pieces;
        for (rf::Button* b : card.getAllInChildren<rf::Button>()) {
            const rf::UiRect r = rectOf(b->object());
            EXPECT_TRUE(inside(r)) << b->object().path() << " at " << describe(r);
            pieces.emplace_back(&b->object(), r);
        }
        for (rf::Text* t : card.getAllInChildren<rf::Text>()) {
            if (t->text.empty() || t->object().getInParent<rf::Button>()) continue;
            const rf::UiRect r = rectOf(t->object());
            EXPECT_TRUE(inside(r)) << t->object().path() << " at " << describe(r);
            pieces.emplace_back(&t->object(), r);
        }
        checkApart(pieces);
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

// The densities the level is checked at: the one a desktop or a headless run counts, and
// phones of about 5, 5.5 and 6.5 inches at these sizes.
struct LevelScreen {
    Screen screen;
    float dpi;
};
const LevelScreen kLevelScreens[] = {{{1280, 720}, 160.0f},  {{1920, 1080}, 160.0f},
                                     {{2400, 1080}, 160.0f}, {{1280, 720}, 294.0f},
                                     {{1920, 1080}, 401.0f}, {{2400, 1080}, 405.0f}};

std::string traceOf(const LevelScreen& s) {
    return std::to_string(s.screen.width) + "x" + std::to_string(s.screen.height) + " at " +
           std::to_string(int(s.dpi)) + " dpi";
}

const char* const kLevelPanels[] = {"LevelObjective", "LevelPause", "LevelComplete", "LevelFailed",
                                    "Tutorial"};

// In play, with every control shown (the pick-up button and the video button come and go): no
// touch control lies on another, on the pause button or on the HUD's frames, and each is at
// least a fingertip wide.
TEST_F(FrontendLayoutTest, TheLevelHudsControlsKeepApartOnEveryScreen) {
    load("Level");
    world().findByPath("Canvas/LevelObjective")->setActive(false);
    rf::Object& canvas = *world().findByPath("Canvas");
    for (const LevelScreen& s : kLevelScreens) {
        SCOPED_TRACE(traceOf(s));
        world().service<rf::UiSystem>().setScreenSize(s.screen.width, s.screen.height);
        world().service<rf::TouchScreen>().setDpiOverride(s.dpi);
        for (const char* shown : {"Canvas/Touch/PickUp", "Canvas/VideoBtn", "Canvas/ItemInfo"})
            world().findByPath(shown, true)->setActive(true);
        world().runFrame(1.0 / 60.0);
        const rf::UiRect whole{{0, 0}, {float(s.screen.width), float(s.screen.height)}};
        std::vector<std::pair<const rf::Object*, rf::UiRect>> pieces;
        for (size_t i = 0; i < canvas.childCount(); ++i) {
            const rf::Object& o = *canvas.child(i);
            const bool isPanel = std::find_if(std::begin(kLevelPanels), std::end(kLevelPanels),
                                              [&](const char* p) { return o.name() == p; }) !=
                                 std::end(kLevelPanels);
            if (!o.activeSelf() || isPanel || o.name() == "Touch" || o.get<rf::Text>()) continue;
            const rf::UiRect r = rectOf(o);
            // Full-screen layers (indicators, blood, scope) and the centred reticle are
            // pictures over the view, not places to tap.
            if (r.width() >= whole.width() - 1.0f || o.name() == "Crosshair" ||
                o.name() == "HitMarker")
                continue;
            pieces.emplace_back(&o, r);
        }
        pieces.emplace_back(world().findByPath("Canvas/ItemInfo"),
                            rectOf(*world().findByPath("Canvas/ItemInfo")));
        // A fingertip on the glass, and big enough to find at a glance on a large screen.
        const float thumbPixels = std::max(9.0f * s.dpi / 25.4f, 0.1f * whole.height());
        for (rf::TouchControl* c : canvas.getAllInChildren<rf::TouchControl>()) {
            if (c->object().get<rf::TouchPad>()) continue;
            const rf::UiRect r = rectOf(c->object());
            EXPECT_GE(std::min(r.width(), r.height()), thumbPixels) << c->object().path();
            EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= whole.max.x + 0.5f &&
                        r.max.y <= whole.max.y + 0.5f)
                << c->object().path() << " at " << describe(r);
            pieces.emplace_back(&c->object(), r);
        }
        checkApart(pieces);
        // The look pad is the right half of the screen, as the how-to-play card says.
        const rf::UiRect look = rectOf(*world().findByPath("Canvas/Touch/LookPad"));
        EXPECT_NEAR(look.min.x, whole.width() / 2, 0.5f);
        EXPECT_NEAR(look.max.x, whole.width(), 0.5f);
        EXPECT_NEAR(look.height(), whole.height(), 0.5f);
    }
}

// Each of the level's panels, all of it shown, on every screen: on the screen, no two buttons
// on each other, and its card tidy.
TEST_F(FrontendLayoutTest, EveryLevelPanelFitsEveryScreen) {
    load("Level");
    for (const LevelScreen& s : kLevelScreens) {
        SCOPED_TRACE(traceOf(s));
        world().service<rf::UiSystem>().setScreenSize(s.screen.width, s.screen.height);
        for (const char* name : kLevelPanels) {
            SCOPED_TRACE(name);
            rf::Object* panel = world().findByPath(std::string("Canvas/") + name, true);
            ASSERT_NE(panel, nullptr);
            showAll(*panel);
            checkOnScreen(*panel, s.screen);
            checkCard(*world().findByPath(std::string("Canvas/") + name + "/Card"));
            panel->setActive(false);
        }
    }
}

// Layouts players stored under the earlier scene (positions in canvas units from the same
// corners, scales up to the largest allowed) still load as they were kept, on every screen.
TEST_F(FrontendLayoutTest, TouchLayoutsStoredBeforeStillLoad) {
    struct Stored {
        const char* control;
        const char* value;
        rf::Vec2 position;
        float scale;
    };
    const Stored kStored[] = {{"Fire", "-70,150,1", {-70, 150}, 1.0f},
                              {"Jump", "-250,50,1", {-250, 50}, 1.0f},
                              {"Zoom", "-300,260,2", {-300, 260}, 2.0f},
                              {"Switch", "-70,350,0.5", {-70, 350}, 0.5f},
                              {"Grenade", "-200,330,1.25", {-200, 330}, 1.25f},
                              {"Joystick", "80,40,1.5", {80, 40}, 1.5f},
                              {"LookPad", "-40,0,1", {-40, 0}, 1.0f}};
    for (const Stored& st : kStored)
        engine.prefs().setString(std::string("TouchLayout/") + st.control, st.value,
                                 rf::PrefOrigin::Player);
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        world().service<rf::UiSystem>().setScreenSize(s.width, s.height);
        load("Level");
        world().runFrame(1.0 / 60.0);
        EXPECT_EQ(engine.log().countContaining("touch layout: ignored"), 0u);
        for (const Stored& st : kStored) {
            SCOPED_TRACE(st.control);
            rf::Object* o = world().findByPath(std::string("Canvas/Touch/") + st.control);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->get<rf::Widget>()->anchoredPosition, st.position);
            EXPECT_FLOAT_EQ(o->get<rf::TouchControl>()->layoutScale(), st.scale);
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
