// A small world for the player tests: a floor, the player object as the game's scenes build
// it (capsule, body, movement, an input component) and its camera child, run at 60 frames a
// second.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/shooter/InputState.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/shooter/PlayerCamera.h"
#include "platform/shooter/PlayerMovement.h"
#include "platform/shooter/ShooterInterfaces.h"
#include "platform/shooter/ShooterLayers.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace rf::test {

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr float kEyeHeight = 0.6f;  // the camera above the capsule's middle

// The input component a game would write; the tests set its flags by hand.
class TestInput : public InputState {
public:
    static void describe(TypeBuilder<TestInput>& t) { t.base<InputState>(); }
};

// Something usable that counts what the use press sends it, in order.
class UseRecorder : public Component {
public:
    std::vector<std::string> heard;
    void PickUpItem() { heard.emplace_back("PickUpItem"); }
    void ActivateObject() { heard.emplace_back("ActivateObject"); }
    static void describe(TypeBuilder<UseRecorder>& t) {
        t.op("PickUpItem", &UseRecorder::PickUpItem)
            .op("ActivateObject", &UseRecorder::ActivateObject);
    }
};

// A pickup with a name and nothing else.
class NamedThing : public Component, public NamedPickup {
public:
    std::string name = "Thing";
    std::string getNameOfItem() override { return name; }
};

inline void registerPlayerTestTypes(TypeRegistry& registry) {
    registerPlatformTypes(registry);
    registry.addComponent<TestInput>("TestInput");
    registry.addComponent<UseRecorder>("UseRecorder");
    registry.addComponent<NamedThing>("NamedThing");
}

class PlayerFixture : public WorldFixture {
protected:
    PlayerFixture() : WorldFixture(registerPlayerTestTypes) {
        world->time().setFixedDeltaTime(static_cast<float>(kFrame));

        Object& ground = world->createObject("Ground");
        ground.setPosition({0, -0.5f, 0});
        ground.add<BoxCollider>().size = {80, 1, 80};

        player = &world->createObject("FPS Player");
        player->setTag("Player");
        player->setLayer(kPlayerLayer);
        player->setPosition({0, 1.05f, 0});
        controller = &player->add<CharacterController>();
        body = &player->add<PlayerBody>();
        movement = &player->add<PlayerMovement>();
        input = &player->add<TestInput>();

        eye = &world->createObject("FPS Camera", player);
        eye->setLayer(kPlayerLayer);
        eye->setLocalPosition({0, kEyeHeight, 0});
        camera = &eye->add<Camera>();
        eye->add<AudioListener>();
        look = &eye->add<SmoothMouseLook>();
        look->body = player->ref();
        look->smoothing = 0.0f;
        playerCamera = &eye->add<PlayerCamera>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world->runFrame(kFrame);
    }
    // Lets the capsule settle on the floor and every first frame run.
    void settle() { frames(10); }

    AudioSystem& audio() { return world->service<AudioSystem>(); }
    InputSystem& mouse() { return world->service<InputSystem>(); }

    // A box straight ahead of the eye, its near face `distance` from the eye.
    Object& boxAhead(const std::string& name, float distance, bool trigger = true) {
        Object& o = world->createObject(name);
        o.setPosition(eye->position() + Vec3{0, 0, distance + 0.25f});
        auto& box = o.add<BoxCollider>();
        box.size = {0.5f, 0.5f, 0.5f};
        box.isTrigger = trigger;
        return o;
    }

    bool played(const std::string& clip, uint64_t since = 0) {
        return audio().findPlay(clip, since) != nullptr;
    }

    Object* player = nullptr;
    CharacterController* controller = nullptr;
    PlayerBody* body = nullptr;
    PlayerMovement* movement = nullptr;
    TestInput* input = nullptr;
    Object* eye = nullptr;
    Camera* camera = nullptr;
    SmoothMouseLook* look = nullptr;
    PlayerCamera* playerCamera = nullptr;
};

}  // namespace rf::test
