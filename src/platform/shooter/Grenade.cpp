/*
 * Runs a fuse against the scaled clock and leaves the explosion, and the removal that follows it,
 * to an ExplosiveObject. onEnable stores an absolute end time, so each frame needs only a
 * comparison.
 */
#include "platform/shooter/Grenade.h"

#include "platform/core/World.h"
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/HitScan.h"

namespace rf {

void Grenade::onEnable() {
    if (!fused) fuseEnd_ = time().time() + fuseTime;
}

float Grenade::fuseLeft() const {
    return fused ? 0.0f : static_cast<float>(fuseEnd_ - time().time());
}

void Grenade::onFrame() {
    // The small tolerance keeps rounding in the clock from holding the fuse back for one more
    // frame.
    if (fused || time().time() + 1e-9 < fuseEnd_) return;
    // Set first, so the frames that pass during the explosive's own delay do not trigger it again.
    fused = true;
    ExplosiveObject* charge = world().get(explosive);
    if (!charge) charge = registeredOn<ExplosiveObject>(object());
    if (!charge) {
        log().warning("Grenade on " + object().path() + " has no ExplosiveObject: it just goes");
        world().destroy(object());
        return;
    }
    charge->detonate();
}

void Grenade::describe(TypeBuilder<Grenade>& t) {
    t.field("fuseTime", &Grenade::fuseTime);
    t.field("explosive", &Grenade::explosive);
    t.state("fused", &Grenade::fused);
}

}  // namespace rf
