#include "game/enemies/TerroristShots.h"

#include <algorithm>

#include "game/enemies/TerroristAI.h"
#include "platform/core/Time.h"
#include "platform/shooter/HitScan.h"

namespace game {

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
    if (world_.service<rf::PhysicsWorld>().queryVersion() == version_) {
        for (size_t i = 0; i < shooters_.size(); ++i) {
            if (shooters_[i] == terrorist.id() && rays_[i] == ray) return hits_[i];
        }
    }
    return rf::traceShot(world_, ray);
}

void TerroristShots::traceEveryone() {
    traced_ = true;
    frame_ = world_.time().frameCount();
    std::erase_if(enlisted_, [&](rf::Ref<TerroristAI> ref) { return !world_.get(ref); });
    shooters_.clear();
    rays_.clear();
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
    version_ = world_.service<rf::PhysicsWorld>().queryVersion();
}

}  // namespace game
