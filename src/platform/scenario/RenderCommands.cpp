#include <string>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/ServiceCommands.h"

namespace rf {
namespace {

constexpr int32_t kShotWidth = 1280;
constexpr int32_t kShotHeight = 720;

// screenshot FILE: the current frame, rendered offscreen, as a PNG. A run that cannot make a
// picture (no OpenGL here, a path that cannot be written) stops with an error.
ScriptCommand screenshotCommand() {
    ScriptCommand c{"screenshot", "screenshot FILE", 1, 1, false, nullptr, nullptr};
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        Renderer& renderer = r.world().service<Renderer>();
        if (!renderer.screenshot(s.args[0].text, kShotWidth, kShotHeight))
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
