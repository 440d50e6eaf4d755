#include <exception>
#include <string>

#include "platform/core/World.h"
#include "platform/image/PngFile.h"
#include "platform/render/Renderer.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/ServiceCommands.h"
#include "platform/ui/UiSystem.h"

namespace rf {
namespace {

constexpr int32_t kShotWidth = 1280;
constexpr int32_t kShotHeight = 720;

// "2400x1080": a picture size, each side 1 to 8192 pixels.
bool parseSize(const std::string& text, int32_t* width, int32_t* height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t used = 0;
        *width = std::stoi(text.substr(0, x), &used);
        if (used != x) return false;
        *height = std::stoi(text.substr(x + 1), &used);
        if (used != text.size() - x - 1) return false;
    } catch (const std::exception&) {
        return false;
    }
    return *width >= 1 && *height >= 1 && *width <= 8192 && *height <= 8192;
}

// screenshot FILE [WIDTHxHEIGHT]: the current frame, rendered offscreen, as a PNG, at the size
// the screen-space UI is laid out for (the screen's; 1280x720 without a UI) unless a size is
// given. At another size the screen-space UI is laid out for that screen
// for the picture alone, as a device of that size would show it; the game's own screen size
// is back before the next frame. A run that cannot make a picture (no OpenGL here, a path
// that cannot be written) stops with an error.
ScriptCommand screenshotCommand() {
    ScriptCommand c{"screenshot", "screenshot FILE [WIDTHxHEIGHT]", 1, 2, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner&, ScriptStep& s, std::string* error) {
        if (s.args.size() < 2) return true;  // the screen's size, decided when it runs
        int32_t width = 0, height = 0;
        if (!parseSize(s.args[1].text, &width, &height)) {
            *error = "screenshot takes a size like 2400x1080 (1 to 8192 a side), not \"" +
                     s.args[1].text + "\"";
            return false;
        }
        s.values = {Json(width), Json(height)};
        return true;
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        Renderer& renderer = r.world().service<Renderer>();
        UiSystem* ui = r.world().findService<UiSystem>();
        const Vec2 screen = ui ? ui->screenSize() : Vec2{kShotWidth, kShotHeight};
        const int32_t width =
            s.values.empty() ? static_cast<int32_t>(screen.x) : s.values[0].get<int32_t>();
        const int32_t height =
            s.values.empty() ? static_cast<int32_t>(screen.y) : s.values[1].get<int32_t>();
        const bool resized =
            ui && (screen.x != static_cast<float>(width) || screen.y != static_cast<float>(height));
        auto layOut = [&](Vec2 size) {
            ui->setScreenSize(static_cast<int32_t>(size.x), static_cast<int32_t>(size.y));
            ui->paint(renderer.overlay());
        };
        if (resized) layOut({static_cast<float>(width), static_cast<float>(height)});
        const bool ok = renderer.screenshot(s.args[0].text, width, height);
        if (resized) layOut(screen);
        if (!ok)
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
