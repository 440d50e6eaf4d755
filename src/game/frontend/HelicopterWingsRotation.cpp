/*
 * Adds one fixed turn per frame to each of two scene-bound objects, on top of whatever local
 * rotation the object has at that moment.
 */
#include "game/frontend/HelicopterWingsRotation.h"

#include "platform/core/World.h"

namespace game {

namespace {

void turnAboutOwnAxis(rf::Object* wing, int32_t degrees, rf::Vec3 axis) {
    if (!wing) return;
    // The turn is the right-hand factor, so the axis belongs to the wing's own turned frame; with
    // the factors swapped it would be an axis of the parent.
    wing->setLocalRotation(wing->localRotation() *
                           rf::Quat::angleAxis(static_cast<float>(degrees), axis));
}

}  // namespace

void HelicopterWingsRotation::onFrame() {
    turnAboutOwnAxis(world().get(HeliCopterWing1), yAxisSpeed, {0, 0, 1});
    turnAboutOwnAxis(world().get(HeliCopterWing2), xAxisSpeed, {1, 0, 0});
}

void HelicopterWingsRotation::describe(rf::TypeBuilder<HelicopterWingsRotation>& t) {
    using H = HelicopterWingsRotation;
    t.field("HeliCopterWing1", &H::HeliCopterWing1);
    t.field("HeliCopterWing2", &H::HeliCopterWing2);
    t.field("yAxisSpeed", &H::yAxisSpeed, rf::FieldLimits::range(-360.0, 360.0));
    t.field("xAxisSpeed", &H::xAxisSpeed, rf::FieldLimits::range(-360.0, 360.0));
}

}  // namespace game
