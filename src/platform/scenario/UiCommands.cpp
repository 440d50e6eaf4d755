#include <cstdio>
#include <string>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/ServiceCommands.h"
#include "platform/ui/UiSystem.h"

namespace rf {
namespace {

// The finger a click uses: far from the small ids platform fingers and `touch` lines get.
constexpr int32_t kClickTouchId = 900;

std::string describePoint(Vec2 p) {
    // %g prints at most six significant digits, so 12.5 and 300 give "(12.5, 300)" and even two
    // numbers with exponents fit the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return text;
}

// Whether one of the two objects is the other or lies under it.
bool related(const Object& a, const Object& b) {
    for (const Object* o = &a; o; o = o->parent()) {
        if (o == &b) return true;
    }
    for (const Object* o = &b; o; o = o->parent()) {
        if (o == &a) return true;
    }
    return false;
}

Outcome runClick(ScenarioRunner& r, const ScriptStep& s) {
    World& world = r.world();
    const std::string& path = s.args[0].text;
    Object* object = world.findByPath(path);
    if (!object) return Outcome::failed("no active object \"" + path + "\"");
    UiSystem* ui = world.findService<UiSystem>();
    UiRect rect;
    if (!ui || !ui->rectOf(*object, &rect))
        return Outcome::failed("\"" + path + "\" is not on a canvas");
    const Vec2 at = rect.center();
    Component* target = ui->clickTargetAt(at);
    if (!target) {
        Object* hit = ui->hitTest(at);
        const std::string what =
            hit ? "\"" + hit->path() + "\" takes touches there" : "no widget takes touches there";
        return Outcome::failed("nothing clickable at " + describePoint(at) + ": " + what);
    }
    // A finger there taps whatever is on top: the widget itself, the button it is part of, or
    // a control inside it; anything else covers it.
    if (!related(target->object(), *object)) {
        return Outcome::failed("\"" + path + "\" is covered at " + describePoint(at) +
                               ": a tap there clicks \"" + target->object().path() + "\"");
    }
    // A finger's tap: down in one frame, up in the next, through the event system.
    const uint64_t before = ui->clickCount();
    InputSystem& input = world.service<InputSystem>();
    input.touchDown(kClickTouchId, at);
    r.runFrames(1);
    input.touchUp(kClickTouchId, at);
    r.runFrames(1);
    if (ui->clickCount() == before)
        return Outcome::failed("the tap at " + describePoint(at) + " clicked nothing");
    return Outcome::success();
}

ScriptCommand clickCommand() {
    ScriptCommand c{"click", "click OBJECTPATH", 1, 1, false, nullptr, nullptr};
    c.run = runClick;
    return c;
}

}  // namespace

void addUiCommands(ScenarioRunner& runner) {
    runner.addCommand(clickCommand());
}

}  // namespace rf
