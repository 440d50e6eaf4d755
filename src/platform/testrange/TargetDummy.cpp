#include "platform/testrange/TargetDummy.h"

#include <cstdio>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace rf {

void TargetDummy::onCreate() {
    hitPoints = maxHitPoints;
    standingRotation_ = object().localRotation();
    if (MeshRenderer* m = model()) {
        bodyColor_ = m->color;
        hasBody_ = true;
    }
}

MeshRenderer* TargetDummy::model() {
    Object* o = body.empty() ? &object() : world().get(body);
    return o ? o->get<MeshRenderer>() : nullptr;
}

TargetDummy* TargetDummy::target() {
    TargetDummy* next = world().get(forwardTo);
    return next && next != this ? next : this;
}

void TargetDummy::receiveHit(float damage, Vec3 direction) {
    const float scaled = damage * damageScale;
    flashLeft_ = flashTime;
    if (TargetDummy* owner = target(); owner != this) {
        owner->receiveHit(scaled, direction);
        return;
    }
    ++hits;
    lastDamage = scaled;
    damageTaken += scaled;
    if (!down) {
        hitPoints -= scaled;
        if (hitPoints <= 0.0f) {
            down = true;
            ++knockdowns;
            // Fall away from the shot, about the dummy's own foot.
            const float side = direction.x >= 0.0f ? -1.0f : 1.0f;
            object().setLocalRotation(standingRotation_ *
                                      Quat::fromEuler({0.0f, 0.0f, 80.0f * side}));
            startRoutine(standUpLater());
        }
    }
    showReadout();
}

void TargetDummy::receiveAlert() {
    if (TargetDummy* owner = target(); owner != this) {
        owner->receiveAlert();
        return;
    }
    ++alerts;
}

Routine TargetDummy::standUpLater() {
    co_await seconds(resetTime);
    object().setLocalRotation(standingRotation_);
    hitPoints = maxHitPoints;
    down = false;
    showReadout();
}

void TargetDummy::showReadout() {
    Text* text = world().get(readout);
    if (!text) return;
    char line[128];
    std::snprintf(line, sizeof line, "%s: -%.0f  (hits %d, total %.0f%s)", object().name().c_str(),
                  static_cast<double>(lastDamage), hits, static_cast<double>(damageTaken),
                  down ? ", down" : "");
    text->text = line;
}

void TargetDummy::onFrame() {
    if (flashLeft_ <= 0.0f || !hasBody_) return;
    flashLeft_ -= time().deltaTime();
    if (MeshRenderer* m = model()) m->color = flashLeft_ > 0.0f ? flashColor : bodyColor_;
}

void TargetDummy::describe(TypeBuilder<TargetDummy>& t) {
    t.field("maxHitPoints", &TargetDummy::maxHitPoints)
        .field("resetTime", &TargetDummy::resetTime)
        .field("damageScale", &TargetDummy::damageScale)
        .field("forwardTo", &TargetDummy::forwardTo)
        .field("readout", &TargetDummy::readout)
        .field("body", &TargetDummy::body)
        .field("flashColor", &TargetDummy::flashColor)
        .field("flashTime", &TargetDummy::flashTime)
        .state("hitPoints", &TargetDummy::hitPoints)
        .state("damageTaken", &TargetDummy::damageTaken)
        .state("lastDamage", &TargetDummy::lastDamage)
        .state("hits", &TargetDummy::hits)
        .state("alerts", &TargetDummy::alerts)
        .state("knockdowns", &TargetDummy::knockdowns)
        .state("down", &TargetDummy::down);
}

}  // namespace rf
