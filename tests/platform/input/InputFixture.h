// A world with an input service and a component that writes down, frame by frame, what the
// input showed it; plus a tiny feeding language so cases read as tables.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "support/TestWorld.h"

namespace rf::testing {

inline std::string number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// One frame's view: "1 Began 10,20" per touch (" d3,0" when it moved), then the key "w" and
// the left mouse button as H(eld) P(ressed) R(eleased) letters, then the wheel when turned.
inline std::string describe(const InputSystem& input) {
    std::vector<std::string> parts;
    for (const Touch& t : input.touches()) {
        std::string s = std::to_string(t.id) + " " + touchPhaseName(t.phase) + " " +
                        number(t.position.x) + "," + number(t.position.y);
        if (t.delta != Vec2{}) s += " d" + number(t.delta.x) + "," + number(t.delta.y);
        parts.push_back(s);
    }
    auto flags = [](bool held, bool pressed, bool released) {
        return std::string(held ? "H" : "") + (pressed ? "P" : "") + (released ? "R" : "");
    };
    std::string w =
        flags(input.isKeyHeld("w"), input.wasKeyPressed("w"), input.wasKeyReleased("w"));
    if (!w.empty()) parts.push_back("w:" + w);
    std::string m =
        flags(input.isMouseHeld(0), input.wasMousePressed(0), input.wasMouseReleased(0));
    if (!m.empty()) parts.push_back("mouse:" + m);
    if (input.mouseWheel() != 0.0f) parts.push_back("wheel:" + number(input.mouseWheel()));
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : " | ") + p;
    return out;
}

struct Watcher : Component {
    std::vector<std::string> seen;
    std::function<void(InputSystem&)> duringFrame;

    void onFrame() {
        InputSystem& input = world().service<InputSystem>();
        seen.push_back(describe(input));
        if (duringFrame) duringFrame(input);
    }
};

class InputFixture : public test::WorldFixture {
protected:
    InputFixture() : WorldFixture([](TypeRegistry& r) { r.addComponent<Watcher>("Watcher"); }) {
        watcher = &world->createObject("Watcher").add<Watcher>();
        input = &world->service<InputSystem>();
    }

    void frame() { world->runFrame(1.0 / 60); }

    // "down ID X Y", "move ID X Y", "up ID X Y", "cancel ID", "press NAME", "release NAME",
    // "mouse X Y", "button B down|up", "wheel D", "emulate on|off"; separated by ';'.
    void feed(const std::string& commands) {
        std::istringstream all(commands);
        std::string one;
        while (std::getline(all, one, ';')) {
            std::istringstream in(one);
            std::string verb;
            if (!(in >> verb)) continue;
            int id = 0;
            float x = 0, y = 0;
            std::string word;
            if (verb == "down" && in >> id >> x >> y) {
                input->touchDown(id, {x, y});
            } else if (verb == "move" && in >> id >> x >> y) {
                input->touchMove(id, {x, y});
            } else if (verb == "up" && in >> id >> x >> y) {
                input->touchUp(id, {x, y});
            } else if (verb == "cancel" && in >> id) {
                input->touchCancel(id);
            } else if (verb == "press" && in >> word) {
                input->pressKey(word);
            } else if (verb == "release" && in >> word) {
                input->releaseKey(word);
            } else if (verb == "mouse" && in >> x >> y) {
                input->moveMouse({x, y});
            } else if (verb == "button" && in >> id >> word) {
                input->setMouseButton(id, word == "down");
            } else if (verb == "wheel" && in >> x) {
                input->addMouseWheel(x);
            } else if (verb == "emulate" && in >> word) {
                input->setMouseEmulatesTouch(word == "on");
            } else {
                ADD_FAILURE() << "bad feed command: " << one;
            }
        }
    }

    // Feeds gaps[i] before frame i and returns what each frame saw.
    std::vector<std::string> play(const std::vector<std::string>& gaps) {
        size_t first = watcher->seen.size();
        for (const std::string& gap : gaps) {
            feed(gap);
            frame();
        }
        return {watcher->seen.begin() + static_cast<std::ptrdiff_t>(first), watcher->seen.end()};
    }

    Watcher* watcher = nullptr;
    InputSystem* input = nullptr;
};

}  // namespace rf::testing
