#include <string>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/ServiceCommands.h"
#include "platform/ui/UiSystem.h"

namespace rf {
namespace {

constexpr int32_t kShotWidth = 1280;
constexpr int32_t kShotHeight = 720;

// screenshot FILE: the current frame, rendered offscreen at the size the UI is laid out for (the
// screen's), as a PNG. A run that cannot make a picture (no OpenGL here, a path that cannot be
// written) stops with an error.
ScriptCommand screenshotCommand() {
    ScriptCommand c{"screenshot", "screenshot FILE", 1, 1, false, nullptr, nullptr};
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        Renderer& renderer = r.world().service<Renderer>();
        int32_t width = kShotWidth, height = kShotHeight;
        if (const UiSystem* ui = r.world().findService<UiSystem>()) {
            width = static_cast<int32_t>(ui->screenSize().x);
            height = static_cast<int32_t>(ui->screenSize().y);
        }
        if (!renderer.screenshot(s.args[0].text, width, height))
            return Outcome::error("screenshot " + s.args[0].text + ": " + renderer.lastError());
        return Outcome::success();
    };
    return c;
}

}  // namespace

void addRenderCommands(ScenarioRunner& runner) {
    runner.addCommand(screenshotCommand());
}

}  // namespace rf
