// A small world for the weapon tests: a ground, the player object as scenes build it (capsule,
// input component, camera, weapon switcher with its weapons below), hit zones that record what
// reaches them, and a clock of 60 frames a second with a physics step per frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/Grenade.h"
#include "platform/shooter/InputState.h"
#include "platform/shooter/Mine.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/ShooterInterfaces.h"
#include "platform/shooter/ShooterLayers.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponPickup.h"
#include "platform/shooter/WeaponSwitcher.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace rf::weapons_test {

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr float kEyeHeight = 1.6f;  // the camera's height above the ground

using rf::test::CaseName;

// The input component a game would write; tests set its flags by hand.
class TestInput : public InputState {
public:
    static void describe(TypeBuilder<TestInput>& t) { t.base<InputState>(); }
};

// A hit zone that writes down every hit and alert, with the scaled time it came at.
class Zone : public Component, public HitReceiver {
public:
    struct Hit {
        float damage;
        Vec3 direction;
        double time;
    };
    std::vector<Hit> hits;
    std::vector<double> alerts;

    void receiveHit(float damage, Vec3 direction) override {
        hits.push_back({damage, direction, time().time()});
    }
    void receiveAlert() override { alerts.push_back(time().time()); }
};

// The player body as far as weapons are concerned.
class Body : public Component, public DamageTarget {
public:
    std::vector<float> damage;
    void takeDamage(float amount, ObjectRef, bool) override { damage.push_back(amount); }
};

// Some other component of the game's that runs routines of its own (a loadout, say).
class Loadout : public Component {};

// Writes down where its object was each time it woke up.
class WakeRecorder : public Component {
public:
    std::vector<Vec3> wokeAt;
    void onEnable() { wokeAt.push_back(object().position()); }
};

inline void registerWeaponsTestTypes(TypeRegistry& registry) {
    registerPlatformTypes(registry);
    registry.addComponent<TestInput>("TestInput");
    registry.addComponent<Zone>("Zone");
    registry.addComponent<Body>("Body");
    registry.addComponent<Loadout>("Loadout");
    registry.addComponent<WakeRecorder>("WakeRecorder");
}

class WeaponsWorld : public test::WorldFixture {
protected:
    WeaponsWorld() : WorldFixture(registerWeaponsTestTypes, 7) {
        world->time().setFixedDeltaTime(static_cast<float>(kFrame));

        Object& ground = world->createObject("Ground");
        ground.setPosition({0, -0.5f, 0});
        ground.add<BoxCollider>().size = {200, 1, 200};

        player = &world->createObject("FPS Player");
        player->setTag("Player");
        player->setLayer(kPlayerLayer);
        player->setPosition({0, 1.0f, 0});
        input = &player->add<TestInput>();
        capsule = &player->add<CharacterController>();
        body = &player->add<Body>();

        cameraObject = &world->createObject("FPS Camera", player);
        cameraObject->setLocalPosition({0, kEyeHeight - 1.0f, 0});
        camera = &cameraObject->add<Camera>();

        Object& holder = world->createObject("FPS Weapons", cameraObject);
        holder.setLocalPosition({0.2f, -0.2f, 0.4f});
        switcher = &holder.add<WeaponSwitcher>();
        switcher->player = player->ref();
        switcher->playerCapsule = {capsule->id()};
        switcher->switchTime = 0.2f;
    }

    // A gun in the next slot: owned, loaded, no spread or recoil, so each shot flies straight
    // down the camera's view.
    Weapon& gun(const std::string& name, const std::function<void(Weapon&)>& setUp = {}) {
        Object& o = world->createObject(name, &switcher->object());
        Weapon& w = o.add<Weapon>();
        w.owned = true;
        w.weaponNumber = switcher->slotCount();
        w.magazine = 30;
        w.reserve = 120;
        w.spread = 0.0f;
        w.aimSpread = 0.0f;
        w.recoil = 0.0f;
        w.reloadTime = 0.5f;
        w.displayName = name;
        if (setUp) setUp(w);
        switcher->weapons.push_back(o.ref());
        return w;
    }

    // A hit zone: a sphere collider with a Zone on an object of `layer`.
    Zone& zone(const std::string& name, Vec3 position, int32_t layer = kCharacterLayer,
               Object* parent = nullptr, float radius = 0.4f) {
        Object& o = world->createObject(name, parent);
        o.setLayer(layer);
        o.setPosition(position);
        o.add<SphereCollider>().radius = radius;
        return o.add<Zone>();
    }

    // A static box (walls, barrels standing on nothing).
    Object& box(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}) {
        Object& o = world->createObject(name);
        o.setPosition(position);
        o.add<BoxCollider>().size = size;
        return o;
    }

    ExplosiveObject& barrel(const std::string& name, Vec3 position) {
        ExplosiveObject& e = box(name, position).add<ExplosiveObject>();
        e.hitPoints = 30.0f;
        e.explosionDamage = 200.0f;
        e.blastRadius = 8.0f;
        e.alertRadius = 50.0f;
        e.damageDelay = 0.2f;
        return e;
    }

    // An inactive object to copy: what scenes keep as prototypes.
    Object& prototype(const std::string& name) {
        Object& o = world->createObject(name);
        o.setActive(false);
        return o;
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world->runFrame(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
    double now() const { return world->time().time(); }

    // Holds a flag for one frame, then lets go for one.
    void tap(bool InputState::*flag) {
        input->*flag = true;
        frames();
        input->*flag = false;
        frames();
    }

    bool active(const Weapon& w) const { return w.object().activeInHierarchy(); }
    bool alive(ObjectRef ref) const {
        const Object* o = world->get(ref);
        return o && !o->destroying();
    }
    size_t objectCount() const {
        size_t n = 0;
        world->forEachObject([&](Object&) { ++n; }, true);
        return n;
    }
    size_t playsOf(const std::string& clip) const {
        const auto* audio = world->findService<AudioSystem>();
        if (!audio) return 0;
        size_t n = 0;
        for (const SoundPlay& p : audio->recentPlays()) n += p.clip == clip ? 1 : 0;
        return n;
    }

    Object* player = nullptr;
    TestInput* input = nullptr;
    CharacterController* capsule = nullptr;
    Body* body = nullptr;
    Object* cameraObject = nullptr;
    Camera* camera = nullptr;
    WeaponSwitcher* switcher = nullptr;
};

}  // namespace rf::weapons_test
