/*
 * Scores hits and alerts, and plays the dummy's flash, fall and recovery. A hit enters through
 * receiveHit and moves along forwardTo until target returns the dummy itself; that last one alone
 * keeps score and loses hit points. Running out of hit points tips it over and starts
 * standUpLater, which restores it after resetTime. The flash runs separately, counted down in
 * onFrame.
 */
#include "platform/testrange/TargetDummy.h"

#include <cstdio>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace rf {

namespace {

// A head forwards to its body once; a chain this long can only be a loop in the scene data.
constexpr int kMaxForwards = 8;
constexpr float kFallAngle = 80.0f;  // degrees from upright, lying on the ground

}  // namespace

// Colour and rotation are recorded before any hit can change them, since onFrame and standUpLater
// later restore exactly these values.
void TargetDummy::onCreate() {
    hitPoints = maxHitPoints;
    standingRotation_ = object().localRotation();
    if (MeshRenderer* m = model()) {
        bodyColor_ = m->color;
        hasBody_ = true;
    }
}

// Only an empty reference falls back to this object. A body that was set but no longer exists
// gives null, and callers skip the colouring.
MeshRenderer* TargetDummy::model() {
    Object* o = body.empty() ? &object() : world().get(body);
    return o ? o->get<MeshRenderer>() : nullptr;
}

// Returning this means the hit stops here. For two dummies forwarding to each other, a hit on the
// first passes back and forth eight times and is then counted by the first, with one error logged
// per dummy that ends such a loop.
TargetDummy* TargetDummy::target(int forwards) {
    TargetDummy* next = world().get(forwardTo);
    if (!next || next == this) return this;
    if (forwards < kMaxForwards) return next;
    // Zones that forward to each other would pass a hit round for ever: it counts here.
    if (!reportedLoop_) {
        reportedLoop_ = true;
        log().error(object().path() + ": TargetDummy.forwardTo leads round in a loop");
    }
    return this;
}

void TargetDummy::receiveHit(float damage, Vec3 direction) {
    takeHit(damage, direction, 0);
}

void TargetDummy::receiveAlert() {
    takeAlert(0);
}

void TargetDummy::takeHit(float damage, Vec3 direction, int forwards) {
    const float scaled = damage * damageScale;
    // Set before forwarding, so the zone that was struck flashes as well as the one that counts
    // the hit.
    flashLeft_ = flashTime;
    if (TargetDummy* owner = target(forwards); owner != this) {
        // The scale multiplies at each step: 20 damage on a head with scale 2 reaches a body of
        // scale 1 as 40.
        owner->takeHit(scaled, direction, forwards + 1);
        return;
    }
    ++hits;
    lastDamage = scaled;
    damageTaken += scaled;
    // Hits on a fallen dummy still count in the totals but leave its hit points alone, so only one
    // stand-up routine runs at a time.
    if (!down) {
        hitPoints -= scaled;
        if (hitPoints <= 0.0f) {
            down = true;
            ++knockdowns;
            fallAwayFrom(direction);
            startRoutine(standUpLater());
        }
    }
    showReadout();
}

void TargetDummy::takeAlert(int forwards) {
    if (TargetDummy* owner = target(forwards); owner != this) {
        owner->takeAlert(forwards + 1);
        return;
    }
    ++alerts;
}

void TargetDummy::fallAwayFrom(Vec3 direction) {
    // Tipped over about its own foot, the way the shot (or the blast) was going; a hit from
    // straight above or below pushes it over backwards.
    Vec3 away{direction.x, 0.0f, direction.z};
    if (length(away) < 1e-4f) away = -object().forward();
    // The object's own forward may be tilted, so it is flattened too; if nothing horizontal
    // remains, world Z decides.
    away.y = 0.0f;
    if (length(away) < 1e-4f) away = {0, 0, 1};
    // Up crossed with the fall direction gives the level axis to tip around: away (0, 0, 1) gives
    // (1, 0, 0). Multiplying on the left turns the object in world space, whatever way it faces.
    const Vec3 axis = normalize(cross(Vec3{0, 1, 0}, normalize(away)));
    object().setRotation(Quat::angleAxis(kFallAngle, axis) * object().rotation());
}

Routine TargetDummy::standUpLater() {
    co_await seconds(resetTime);
    // Goes back to the local rotation from creation, not the one just before the fall. The score
    // totals are kept.
    object().setLocalRotation(standingRotation_);
    hitPoints = maxHitPoints;
    down = false;
    showReadout();
}

void TargetDummy::showReadout() {
    Text* text = world().get(readout);
    if (!text) return;
    char line[128];
    // The size limit cuts a long object name short rather than overrunning the buffer.
    std::snprintf(line, sizeof line, "%s: -%.0f  (hits %d, total %.0f%s)", object().name().c_str(),
                  static_cast<double>(lastDamage), hits, static_cast<double>(damageTaken),
                  down ? ", down" : "");
    text->text = line;
}

void TargetDummy::onFrame() {
    if (flashLeft_ <= 0.0f || !hasBody_) return;
    flashLeft_ -= time().deltaTime();
    // The frame that uses up the remaining time writes the body colour once; after that the early
    // return leaves the renderer alone.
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
