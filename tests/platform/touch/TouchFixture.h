#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchLayout.h"
#include "platform/touch/TouchPad.h"
#include "platform/touch/TouchScreen.h"
#include "platform/touch/TouchTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Widget.h"
#include "support/TestWorld.h"

namespace rf::test {

// Stands in for the game's input component: records what the buttons' listeners send.
class InputProbe : public Component {
public:
    std::vector<std::string> calls;

    void fire(bool on) { calls.push_back(std::string("fire ") + (on ? "on" : "off")); }
    void jump(bool on) { calls.push_back(std::string("jump ") + (on ? "on" : "off")); }

    static void describe(TypeBuilder<InputProbe>& t) {
        t.op("fire", &InputProbe::fire).op("jump", &InputProbe::jump);
    }
};

// A 1280x720 screen at 254 dpi (10 pixels a millimetre, so expected values read easily), a
// pixel-for-pixel canvas "Canvas", an input probe and an in-memory preferences store that
// outlives the world, so a second world can read what the first stored.
inline void registerTouchTestTypes(TypeRegistry& registry) {
    registerUiTypes(registry);
    registerTouchTypes(registry);
    registry.addComponent<InputProbe>("InputProbe");
}

class TouchFixture : public WorldFixture {
protected:
    static constexpr float kDpi = 254.0f;
    static constexpr Vec2 kCentre{640.0f, 360.0f};

    TouchFixture() : WorldFixture(registerTouchTestTypes) {
        prefs = PrefsStore::openInMemory(log);
        newWorld();
    }
    // The world goes before the preferences it writes to.
    ~TouchFixture() override { world.reset(); }

    // Throws the current world away and starts an empty one on the same preferences.
    void newWorld() {
        WorldFixture::newWorld();
        world->setPrefs(prefs.get());
        ui = &world->service<UiSystem>();
        world->service<TouchScreen>().setDpiOverride(kDpi);
        canvasObject = &world->createObject("Canvas");
        canvas = &canvasObject->add<Canvas>();
        probe = &world->createObject("Player").add<InputProbe>();
    }

    // A widget `size` canvas units big, `at` off its parent's centre.
    template <class W = Widget>
    W& widget(Object& parent, const std::string& name, Vec2 at, Vec2 size) {
        Object& o = world->createObject(name, &parent);
        W& w = o.add<W>();
        w.anchoredPosition = at;
        w.sizeDelta = size;
        w.raycastTarget = true;
        return w;
    }

    // A zone (400x400 unless told) with a 200x200 base and an 80x80 knob at its centre.
    TouchJoystick& joystick(Vec2 at, bool floating = false, Vec2 zoneSize = {400, 400}) {
        Widget& zone = widget(*canvasObject, "Stick", at, zoneSize);
        Image& base = widget<Image>(zone.object(), "Base", {}, {200, 200});
        Image& knob = widget<Image>(zone.object(), "Knob", {}, {80, 80});
        auto& j = zone.object().add<TouchJoystick>();
        j.floating = floating;
        j.base = base.object().ref();
        j.knob = knob.object().ref();
        return j;
    }

    // A button that sends `operation` true on press and false on release to the probe.
    TouchButton& button(const std::string& name, Vec2 at, const std::string& operation = "fire") {
        Image& image = widget<Image>(*canvasObject, name, at, {120, 120});
        auto& b = image.object().add<TouchButton>();
        b.onPress.push_back({probe->object().ref(), operation, Json(true)});
        b.onRelease.push_back({probe->object().ref(), operation, Json(false)});
        return b;
    }

    TouchPad& pad(Vec2 at, Vec2 size = {500, 300}) {
        return widget(*canvasObject, "Look", at, size).object().add<TouchPad>();
    }

    void frame() { world->runFrame(1.0 / 60.0); }
    InputSystem& input() { return world->service<InputSystem>(); }
    void down(int32_t finger, Vec2 at) {
        input().touchDown(finger, at);
        frame();
    }
    void move(int32_t finger, Vec2 to) {
        input().touchMove(finger, to);
        frame();
    }
    void up(int32_t finger, Vec2 at) {
        input().touchUp(finger, at);
        frame();
    }

    UiRect rectOf(const Object& o) const {
        UiRect r;
        EXPECT_TRUE(ui->rectOf(o, &r)) << o.name();
        return r;
    }
    UiRect rectOf(ObjectRef ref) const { return rectOf(*world->get(ref)); }
    UiRect rectOf(const Component& c) const { return rectOf(c.object()); }

    std::unique_ptr<PrefsStore> prefs;
    UiSystem* ui = nullptr;
    Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    InputProbe* probe = nullptr;
};

}  // namespace rf::test
