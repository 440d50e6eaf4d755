// The engine is where the UI and the renderer meet: before each frame is drawn the UI fills the
// renderer's overlay for its screen, afresh every frame.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace rf {
namespace {

constexpr Color kGreen{0, 1, 0, 1};

EngineConfig quietHeadless() {
    EngineConfig c;
    c.prefsPath = ":memory:";
    c.echoLog = false;
    return c;
}

class PresentationTest : public ::testing::Test {
protected:
    Engine engine{quietHeadless(), registerPlatformTypes};
    World& world = engine.world();
};

TEST_F(PresentationTest, TheUiFillsTheRenderersOverlayEveryFrame) {
    world.service<UiSystem>().setScreenSize(640, 360);
    Object& canvas = world.createObject("Canvas");
    canvas.add<Canvas>();
    Object& panel = world.createObject("Panel", &canvas);
    Image& image = panel.add<Image>();
    image.color = kGreen;
    image.sizeDelta = {100, 50};
    engine.frame();

    const Renderer* renderer = world.findService<Renderer>();
    ASSERT_NE(renderer, nullptr);
    const OverlayDrawList& overlay = renderer->overlay();
    EXPECT_EQ(overlay.screen, (Vec2{640, 360}));
    ASSERT_EQ(overlay.vertices.size(), 4u);
    EXPECT_EQ(overlay.vertices[0].color, kGreen);
    ASSERT_EQ(overlay.batches.size(), 1u);

    // Drawn again from scratch: what the UI no longer shows leaves the overlay.
    panel.setActive(false);
    engine.frame();
    EXPECT_TRUE(overlay.vertices.empty());
    EXPECT_TRUE(overlay.batches.empty());
}

TEST_F(PresentationTest, AWorldWithoutAUiGetsNoRendererFromIt) {
    world.createObject("Crate");
    engine.runFrames(3);
    EXPECT_EQ(world.findService<UiSystem>(), nullptr);
    EXPECT_EQ(world.findService<Renderer>(), nullptr);
}

}  // namespace
}  // namespace rf
