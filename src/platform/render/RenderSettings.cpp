/*
 * Adds a settings component to the renderer when it is enabled, takes it out when disabled, and
 * describes its fields by name.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace rf {

void RenderSettings::onEnable() {
    world().service<Renderer>().add(*this);
}

void RenderSettings::onDisable() {
    // The lookup may give null, in which case there is nothing to leave and disabling does
    // nothing.
    if (auto* r = world().findService<Renderer>()) r->remove(*this);
}

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
    t.field("ambientColor", &RenderSettings::ambientColor)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogEnabled", &RenderSettings::fogEnabled)
        .field("fogMode", &RenderSettings::fogMode)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("shadowDistance", &RenderSettings::shadowDistance)
        .field("shadowStrength", &RenderSettings::shadowStrength);
}

}  // namespace rf
