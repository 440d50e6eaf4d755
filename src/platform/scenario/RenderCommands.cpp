#include <charconv>
#include <string>

#include "platform/core/World.h"
#include "platform/image/PngFile.h"
#include "platform/render/Renderer.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/ServiceCommands.h"

namespace rf {
namespace {

constexpr int32_t kShotWidth = 1280;
constexpr int32_t kShotHeight = 720;

// A side of the picture: a whole number of pixels within what the PNG writer takes.
bool readSide(const ScriptToken& token, int32_t* side) {
    const std::string& t = token.text;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), *side);
    return ec == std::errc() && end == t.data() + t.size() && *side >= 1 && *side <= kMaxPngSide;
}

// screenshot FILE [WIDTH HEIGHT]: the current frame, rendered offscreen, as a PNG (1280 x 720
// unless a size is given). A run that cannot make a picture (no OpenGL here, a path that cannot
// be written) stops with an error.
ScriptCommand screenshotCommand() {
    ScriptCommand c{"screenshot", "screenshot FILE [WIDTH HEIGHT]", 1, 3, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner&, ScriptStep& s, std::string* error) {
        if (s.args.size() == 1) return true;
        int32_t w = 0, h = 0;
        if (s.args.size() == 3 && readSide(s.args[1], &w) && readSide(s.args[2], &h)) return true;
        *error = "expected a width and a height of 1 to " + std::to_string(kMaxPngSide) +
                 " pixels after the file";
        return false;
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        Renderer& renderer = r.world().service<Renderer>();
        int32_t w = kShotWidth, h = kShotHeight;
        if (s.args.size() == 3) {
            readSide(s.args[1], &w);
            readSide(s.args[2], &h);
        }
        if (!renderer.screenshot(s.args[0].text, w, h))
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
