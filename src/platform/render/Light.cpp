/*
 * Adds a light to the world's Renderer on enable, takes it out on disable and binds its fields to
 * names.
 */
#include "platform/render/Light.h"

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace rf {

void Light::onEnable() {
    world().service<Renderer>().add(*this);
}

void Light::onDisable() {
    // A null result means there is no renderer to leave, so nothing is done.
    if (auto* r = world().findService<Renderer>()) r->remove(*this);
}

void Light::describe(TypeBuilder<Light>& t) {
    t.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("castShadows", &Light::castShadows);
}

}  // namespace rf
