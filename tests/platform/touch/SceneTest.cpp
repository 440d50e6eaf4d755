/*
 * Loads touch controls from a scene file on disk and drives them with three fingers at once. The
 * constructor writes the JSON and points the world's scene loader at it, so a test can load it by
 * name. After that, touches go in through the input system, a frame runs, and results are read
 * from the components found by path. Screen figures rest on the fixture's 1280x720 screen at 10
 * pixels a millimetre.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchFixture.h"
#include "platform/core/SceneManager.h"
#include "support/TempDir.h"

namespace rf::test {
namespace {

using Calls = std::vector<std::string>;

// The controls as a game scene states them, through the names the registry knows.
constexpr const char* kScene = R"({
  "name": "controls",
  "objects": [
    {"name": "Player", "components": [{"type": "InputProbe"}]},
    {
      "name": "Touch",
      "components": [{"type": "Canvas"}, {"type": "TouchLayout", "fields": {"maxScale": 1.5}}],
      "children": [
        {
          "name": "Stick",
          "components": [
            {"type": "Widget", "fields": {"anchoredPosition": [-400, -150], "sizeDelta": [400, 400],
                                          "raycastTarget": true}},
            {"type": "TouchJoystick", "fields": {"radiusMm": 6, "floating": true,
                                                 "knob": "Touch/Stick/Knob", "base": "Touch/Stick/Base",
                                                 "sizeMm": [40, 40]}}
          ],
          "children": [
            {"name": "Base", "components": [{"type": "Image", "fields": {"sizeDelta": [200, 200]}}]},
            {"name": "Knob", "components": [{"type": "Image", "fields": {"sizeDelta": [80, 80]}}]}
          ]
        },
        {
          "name": "Fire",
          "components": [
            {"type": "Image", "fields": {"anchoredPosition": [400, -200], "sizeDelta": [120, 120]}},
            {"type": "TouchButton", "fields": {
              "onPress": [{"target": "Player", "operation": "fire", "argument": true}],
              "onRelease": [{"target": "Player", "operation": "fire", "argument": false}]}}
          ]
        },
        {
          "name": "Look",
          "components": [
            {"type": "Widget", "fields": {"anchoredPosition": [300, 200], "sizeDelta": [500, 300],
                                          "raycastTarget": true}},
            {"type": "TouchPad", "fields": {"sensitivity": 2}}
          ]
        }
      ]
    }
  ]
})";

class SceneTest : public TouchFixture {
protected:
    SceneTest() {
        // The path under the assets directory matches the name given to load(): "controls" is read
        // from scenes/controls.json.
        dir.write("scenes/controls.json", kScene);
        world->scenes().setAssetsDir(dir.str());
    }

    template <class T>
    T& at(const char* path) {
        Object* o = world->findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        T* c = o ? o->get<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    // As a member it exists before the constructor body runs, which writes the scene into it.
    TempDir dir{"rf-touch-scene"};
};

TEST_F(SceneTest, ControlsLoadFromASceneAndDriveTheirListeners) {
    std::string error;
    ASSERT_TRUE(world->scenes().load("controls", false, &error)) << error;
    frame();
    frame();
    auto& stick = at<TouchJoystick>("Touch/Stick");
    auto& fire = at<TouchButton>("Touch/Fire");
    auto& look = at<TouchPad>("Touch/Look");
    auto* player = world->findByPath("Player")->get<InputProbe>();
    EXPECT_EQ(at<TouchLayout>("Touch").maxScale, 1.5f);
    EXPECT_NEAR(rectOf(stick).width(), 400.0f, 0.01f);  // 40 mm at 10 pixels a millimetre

    // Each finger lands on the centre of its control: the stick at 640 - 400, 360 - 150, the
    // button at 640 + 400, 360 - 200, the pad at 640 + 300, 360 + 200.
    input().touchDown(1, {240, 210});
    input().touchDown(2, {1040, 160});
    input().touchDown(3, {940, 560});
    frame();
    input().touchMove(1, {240, 240});
    input().touchMove(3, {950, 560});
    frame();
    // The finger went up 30 pixels, which is 3 mm of the 6.
    EXPECT_NEAR(stick.vertical(), 0.5f, 1e-3f);  // floating, 6 mm of travel
    // 10 pixels are 1 mm, doubled by the scene's sensitivity of 2.
    EXPECT_NEAR(look.horizontal(), 2.0f, 1e-3f);
    EXPECT_TRUE(fire.isPressed());
    input().touchUp(2, {1040, 160});
    frame();
    // The exact list also shows that holding the button over several frames sends nothing more.
    EXPECT_EQ(player->calls, (Calls{"fire on", "fire off"}));
}

}  // namespace
}  // namespace rf::test
