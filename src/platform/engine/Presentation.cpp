/*
 * Connects the UI to the renderer through a callback that the world runs before rendering.
 */
#include "platform/engine/Presentation.h"

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"

namespace rf {

void presentUi(World& world) {
    UiSystem* ui = world.findService<UiSystem>();
    if (!ui) return;
    Renderer& renderer = world.service<Renderer>();
    // The size is set before paint so that the layout fits the window; without a window the UI
    // keeps the size it already has.
    if (const Window* window = renderer.window())
        ui->setScreenSize(window->windowWidth(), window->windowHeight());
    ui->paint(renderer.overlay());
}

void addUiPresentation(World& world) {
    world.addService(FramePhase::BeforeRender, [&world] { presentUi(world); });
}

}  // namespace rf
