/*
 * Answers each terrorist's shot from a batch kept in parallel arrays, where one index gives the
 * shooter, its ray and its hit. The first trace of a frame rebuilds the batch through
 * traceEveryone; later ones search it from a moving cursor. A changed physics version, an absent
 * shooter or a different ray leads to a single trace instead, so a terrorist that never enlisted
 * still gets a hit result.
 */
#include "game/enemies/TerroristShots.h"

#include <algorithm>

#include "game/enemies/TerroristAI.h"
#include "platform/core/Time.h"
#include "platform/shooter/HitScan.h"

namespace game {

TerroristShots::TerroristShots(rf::World& world)
    : world_(world), physics_(world.service<rf::PhysicsWorld>()) {}

void TerroristShots::enlist(const TerroristAI& terrorist) {
    const rf::Ref<TerroristAI> ref = world_.refTo(terrorist);
    if (std::find(enlisted_.begin(), enlisted_.end(), ref) == enlisted_.end()) {
        enlisted_.push_back(ref);
    }
}

std::optional<rf::RaycastHit> TerroristShots::trace(const TerroristAI& terrorist,
                                                    const rf::ShotRay& ray) {
    const uint64_t frame = world_.time().frameCount();
    if (!traced_ || frame != frame_) traceEveryone();
    if (physics_.queryVersion() == version_) {
        // Terrorists fire in the order they enlisted, which is the batch's: the one after the
        // last one found is nearly always the next to ask.
        const size_t count = shooters_.size();
        // With three shooters and next_ at 2 the search visits 2, 0, 1. next_ may equal count,
        // which the modulo wraps to 0; an empty batch never reaches the modulo.
        for (size_t k = 0; k < count; ++k) {
            const size_t i = (next_ + k) % count;
            if (!(shooters_[i] == terrorist.id())) continue;
            next_ = i + 1;
            if (rays_[i] == ray) return hits_[i];
            break;
        }
    }
    return rf::traceShot(world_, ray);
}

void TerroristShots::traceEveryone() {
    traced_ = true;
    frame_ = world_.time().frameCount();
    // Dead references go first, so the loop below can use each pointer without a null check.
    std::erase_if(enlisted_, [&](rf::Ref<TerroristAI> ref) { return !world_.get(ref); });
    shooters_.clear();
    rays_.clear();
    next_ = 0;
    for (rf::Ref<TerroristAI> ref : enlisted_) {
        const TerroristAI* t = world_.get(ref);
        if (!t->isActiveAndEnabled()) continue;
        if (const std::optional<rf::ShotRay> ray = t->shotRay()) {
            shooters_.push_back(t->id());
            rays_.push_back(*ray);
        }
    }
    hits_.resize(rays_.size());
    rf::traceShots(world_, rays_, hits_);
    version_ = physics_.queryVersion();
}

}  // namespace game
