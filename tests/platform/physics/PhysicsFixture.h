// Small worlds for the physics tests: a fixture that builds bodies in a line or two, and a
// component that records every contact callback it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace rf::testing {

// Each callback funnels into record(), which appends its name and a copy of the contact, so a test
// can read back afterwards what arrived and in what order.
struct Recorder : Component {
    struct Event {
        std::string what;
        Contact contact;
    };
    std::vector<Event> events;
    // Runs after each event is recorded: lets a test act inside a callback.
    std::function<void(Recorder&, const Event&)> react;

    // The event handed to react is a reference into events, so it stays valid only until the
    // vector next grows.
    void record(const char* what, const Contact& c) {
        events.push_back({what, c});
        if (react) react(*this, events.back());
    }
    // These strings are what count() and changes() compare against, so tests must spell them
    // exactly the same way. An unknown name simply counts as 0.
    void onTriggerEnter(const Contact& c) { record("triggerEnter", c); }
    void onTriggerStay(const Contact& c) { record("triggerStay", c); }
    void onTriggerExit(const Contact& c) { record("triggerExit", c); }
    void onCollisionEnter(const Contact& c) { record("collisionEnter", c); }
    void onCollisionExit(const Contact& c) { record("collisionExit", c); }

    int count(std::string_view what) const {
        int n = 0;
        for (const Event& e : events) n += e.what == what ? 1 : 0;
        return n;
    }
    // The callbacks other than stays, in order.
    std::vector<std::string> changes() const {
        // Stays repeat on each step of a trigger contact and would bury the enters and exits, so
        // they are left out here; count("triggerStay") checks them instead.
        std::vector<std::string> out;
        for (const Event& e : events)
            if (e.what != "triggerStay") out.push_back(e.what);
        return out;
    }
};

inline void registerPhysicsTestTypes(TypeRegistry& registry) {
    registerPhysicsTypes(registry);
    registry.addComponent<Recorder>("Recorder");
}

class PhysicsFixture : public test::WorldFixture {
protected:
    PhysicsFixture() : WorldFixture(registerPhysicsTestTypes) {}

    PhysicsWorld& physics() { return world->service<PhysicsWorld>(); }
    // Each frame lasts exactly one fixed time step, so n frames give n physics steps: a trigger
    // contact under way yields two stays after step(2).
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world->runFrame(world->time().fixedDeltaTime());
    }

    Object& make(const std::string& name, Vec3 position) {
        Object& o = world->createObject(name);
        o.setPosition(position);
        return o;
    }
    // Size is set after add(), so the collider briefly has its default size; no step or query runs
    // in between.
    BoxCollider& box(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}) {
        auto& c = make(name, position).add<BoxCollider>();
        c.size = size;
        return c;
    }
    SphereCollider& sphere(const std::string& name, Vec3 position, float radius = 0.5f) {
        auto& c = make(name, position).add<SphereCollider>();
        c.radius = radius;
        return c;
    }
    // A big static floor whose top is at y = 0.
    BoxCollider& floor(const std::string& name = "Floor") {
        return box(name, {0, -0.5f, 0}, {40, 1, 40});
    }
    // The body goes on the collider's own object. A shape made without this call has no body, as
    // with floor().
    Rigidbody& dynamicBody(Component& collider) { return collider.object().add<Rigidbody>(); }
    Recorder& recorder(Component& on) { return on.object().add<Recorder>(); }
};

}  // namespace rf::testing
