#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Widget.h"
#include "support/TestWorld.h"

namespace rf::test {

// Takes the messages UI listeners send.
class Receiver : public Component {
public:
    int32_t hits = 0;
    std::vector<std::string> said;
    std::vector<float> amounts;

    void hit() { ++hits; }
    void say(std::string text) { said.push_back(std::move(text)); }
    void amount(float value) { amounts.push_back(value); }

    static void describe(TypeBuilder<Receiver>& t) {
        t.op("hit", &Receiver::hit).op("say", &Receiver::say).op("amount", &Receiver::amount);
    }
};

inline void registerUiTestTypes(TypeRegistry& registry) {
    registerUiTypes(registry);
    registry.addComponent<Receiver>("Receiver");
}

// A world with a 1280x720 screen and one pixel-for-pixel canvas, "Canvas".
class UiFixture : public WorldFixture {
protected:
    UiFixture() : WorldFixture(registerUiTestTypes) {
        ui = &world->service<UiSystem>();
        canvasObject = &world->createObject("Canvas");
        canvas = &canvasObject->add<Canvas>();
    }

    // A widget of type W at the parent's centre, `size` canvas units big, `at` off the centre.
    template <class W = Widget>
    W& add(Object& parent, const std::string& name, Vec2 at, Vec2 size) {
        Object& o = world->createObject(name, &parent);
        W& w = o.add<W>();
        w.anchoredPosition = at;
        w.sizeDelta = size;
        return w;
    }

    // A widget stretched over the whole parent.
    template <class W = Widget>
    W& fill(Object& parent, const std::string& name) {
        W& w = add<W>(parent, name, {}, {});
        w.anchorMin = {0, 0};
        w.anchorMax = {1, 1};
        return w;
    }

    void frame() { world->runFrame(1.0 / 60.0); }
    // What the UI draws now, into `drawn` (no engine here to have it fill a renderer's).
    void paint() { ui->paint(drawn); }

    InputSystem& input() { return world->service<InputSystem>(); }

    // A finger down in one frame and up in the next.
    void tap(Vec2 at, int32_t finger = 1) {
        input().touchDown(finger, at);
        frame();
        input().touchUp(finger, at);
        frame();
    }

    UiRect rectOf(const Component& c) const { return static_cast<const Widget&>(c).screenRect(); }

    UiSystem* ui = nullptr;
    Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    OverlayDrawList drawn;
};

}  // namespace rf::test
