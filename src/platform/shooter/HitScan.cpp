#include "platform/shooter/HitScan.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/ShooterInterfaces.h"
#include "platform/shooter/ShooterLayers.h"
#include "platform/shooter/ShotWorkspace.h"

namespace rf {

namespace {

// The receiver component of a collider's object, as a handle (empty when it has none).
ComponentId receiverOf(ShotWorkspace& workspace, ComponentId collider) {
    Component* c = workspace.world().get(collider);
    if (!c || c->destroying()) return {};
    const Implementer<HitReceiver> receiver = workspace.hitReceiverOn(c->object());
    return receiver ? receiver.component->id() : ComponentId{};
}

// The DamageTarget on the object or above it (a capsule may sit below its body), or none.
Implementer<DamageTarget> damageTargetAbove(ShotWorkspace& workspace, const Object& object) {
    for (const Object* o = &object; o; o = o->parent()) {
        if (const Implementer<DamageTarget> target = workspace.damageTargetOn(*o)) return target;
    }
    return {};
}

void applyHit(ShotWorkspace& workspace, const ShotSetup& shot, Object& struck, ShotResult& result,
              ZoneHits* zones) {
    // A character with a receiver is finished here. Something on that layer without a receiver
    // falls through to the general cases below.
    if (struck.layer() == kCharacterLayer) {
        if (const Implementer<HitReceiver> receiver = workspace.hitReceiverOn(struck)) {
            const ComponentId owner = receiver.component->id();
            // add() refuses when its table is full; the hit then goes straight to the receiver, so
            // no damage is lost.
            if (!zones || !zones->add(owner, shot.damage, shot.direction)) {
                receiver.as->receiveHit(shot.damage, shot.direction);
            }
            result.struckCharacter = true;
            return;
        }
    }
    // From here on the cases add up: one bullet can damage an object and push it too.
    if (ExplosiveObject* explosive = workspace.explosiveOn(struck)) {
        if (explosive->isActiveAndEnabled()) explosive->applyDamage(shot.damage);
    }
    if (const Implementer<DamageTarget> target = damageTargetAbove(workspace, struck)) {
        // The target may sit above the struck collider, so it is the target's object that is
        // compared with the shooter. A shot that meets its shooter's own body does no damage to
        // it.
        const bool ownBody = target.component->object().id() == shot.shooter.id;
        if (!ownBody) target.as->takeDamage(shot.damage, shot.shooter, shot.melee);
    }
    if (Rigidbody* body = workspace.rigidbodyAbove(struck)) {
        if (!body->isKinematic && body->isActiveAndEnabled()) {
            body->addImpulse(shot.direction * shot.impactForce);
        }
    }
}

void placeCopy(World& world, ObjectRef prototype, Vec3 point, Vec3 normal, float lifetime) {
    ObjectPool& pool = world.service<ObjectPool>();
    if (Object* copy = pool.acquire(prototype, point, Quat::lookRotation(normal))) {
        pool.releaseAfter(*copy, lifetime);
    }
}

// Where blood from a hit lands: the wall close behind the one hit, else the ground below. A
// moving body takes none (a mark in world space would hang in the air once it moves).
constexpr float kStainReachBehind = 2.5f;  // metres
constexpr float kStainReachBelow = 2.5f;
constexpr float kStainSize = 0.7f;
constexpr uint32_t kSurfaceMask = kShotMask & ~layerBit(kCharacterLayer);

// Stains are cosmetic, so the rays that find where they land wait for the frame's end and go
// as one batch, not inside each shot: a burst into a crowd costs its shots alone.
class PendingStains : public WorldService {
public:
    explicit PendingStains(World& world) : world_(world) {
        world.addService(FramePhase::AfterFrame, [this] { place(); });
    }

    void add(Vec3 point, Vec3 direction) { stains_.push_back({point, direction}); }

private:
    struct Stain {
        Vec3 point;
        Vec3 direction;
    };

    void place() {
        if (stains_.empty()) return;
        PhysicsWorld& physics = world_.service<PhysicsWorld>();
        // Behind each hit first; where nothing is close behind, the ground below.
        rays_.clear();
        for (const Stain& s : stains_) {
            if (lengthSquared(s.direction) > 1e-12f)
                rays_.push_back({s.point, normalize(s.direction), kStainReachBehind, kSurfaceMask});
        }
        cast(physics);
        size_t next = 0;
        landings_.clear();
        misses_.clear();
        for (const Stain& s : stains_) {
            const bool aimed = lengthSquared(s.direction) > 1e-12f;
            if (aimed && hits_[next] && holdsStill(*hits_[next])) {
                landings_.push_back(*hits_[next]);
            } else {
                misses_.push_back(s.point);
            }
            if (aimed) ++next;
        }
        rays_.clear();
        for (Vec3 p : misses_) rays_.push_back({p, {0, -1, 0}, kStainReachBelow, kSurfaceMask});
        cast(physics);
        for (const std::optional<RaycastHit>& ground : hits_) {
            if (ground && holdsStill(*ground)) landings_.push_back(*ground);
        }
        for (const RaycastHit& landing : landings_) mark(landing);
        stains_.clear();
    }

    void cast(PhysicsWorld& physics) {
        hits_.assign(rays_.size(), std::nullopt);
        if (!rays_.empty()) physics.raycastBatch(rays_, hits_);
    }

    // Characters are not looked at by the rays; a surface that moves takes no stain.
    bool holdsStill(const RaycastHit& hit) {
        const Object* surface = world_.get(hit.object);
        return surface && !shotWorkspace(world_).rigidbodyAbove(*surface);
    }

    void mark(const RaycastHit& landing) {
        world_.service<Renderer>().addImpactMark(landing.point, landing.normal, kStainSize,
                                                 MarkKind::Blood);
    }

    World& world_;
    std::vector<Stain> stains_;
    std::vector<RayQuery> rays_;
    std::vector<std::optional<RaycastHit>> hits_;
    std::vector<Vec3> misses_;
    std::vector<RaycastHit> landings_;
};

void stainBehind(ShotWorkspace& workspace, Vec3 point, Vec3 direction) {
    workspace.world().service<PendingStains>().add(point, direction);
}

void showImpact(ShotWorkspace& workspace, const ShotSetup& shot, Object& struck, Vec3 point,
                Vec3 normal) {
    World& world = workspace.world();
    ObjectPool& pool = world.service<ObjectPool>();
    if (isFlesh(struck)) {
        if (!shot.fleshImpact.empty()) {
            placeCopy(world, shot.fleshImpact, point, normal, shot.effectLifetime);
        } else {
            pool.burst(ParticlePreset::Blood, point, normal);
        }
        stainBehind(workspace, point, shot.direction);
        return;
    }
    if (workspace.rigidbodyAbove(struck)) {
        // A mark drawn in world space would hang in the air once the body moves: a bullet hole
        // rides along instead, and goes back to the pool before its carrier is destroyed.
        const ObjectRef decal = shot.decal.empty() ? pool.defaultDecal() : shot.decal;
        if (Object* hole =
                pool.acquire(decal, point + normal * 0.002f, Quat::lookRotation(normal))) {
            hole->setParent(&struck, true);
            pool.releaseAfter(*hole, shot.decalLifetime);
        }
    } else {
        world.service<Renderer>().addImpactMark(point, normal);
    }
    if (!shot.surfaceImpact.empty()) {
        placeCopy(world, shot.surfaceImpact, point, normal, shot.effectLifetime);
    } else {
        pool.burst(ParticlePreset::Impact, point, normal);
    }
}

bool isWithin(const Object* object, ObjectId root) {
    for (const Object* o = object; o; o = o->parent()) {
        if (o->id() == root) return true;
    }
    return false;
}

// The two stretches of a shot, as queries [2i] and [2i + 1] of a batch.
void addStretches(const ShotRay& ray, std::vector<RayQuery>& queries) {
    const Vec3 leaving = ray.origin - ray.body;
    queries.push_back(
        {ray.body, leaving, length(leaving), ray.layerMask, QueryTriggers::Ignore, ray.shooter});
    queries.push_back({ray.origin, ray.direction, ray.range, ray.layerMask, QueryTriggers::Ignore});
}

// The first collider across the stretch to the origin that is not the shooter's own. The
// nearest hit usually settles it; behind one of the shooter's own colliders, every hit counts.
std::optional<RaycastHit> blockerOf(ShotWorkspace& workspace, const ShotRay& ray,
                                    const RaycastHit& nearest) {
    World& world = workspace.world();
    if (ray.shooter.empty() || !isWithin(world.get(nearest.object), ray.shooter)) return nearest;
    const Vec3 leaving = ray.origin - ray.body;
    for (const RaycastHit& hit : workspace.physics().raycastAll(
             ray.body, leaving, length(leaving), ray.layerMask, QueryTriggers::Ignore)) {
        if (!isWithin(world.get(hit.object), ray.shooter)) return hit;
    }
    return std::nullopt;
}

std::optional<RaycastHit> shotHit(ShotWorkspace& workspace, const ShotRay& ray,
                                  const std::optional<RaycastHit>& leaving,
                                  const std::optional<RaycastHit>& onward) {
    if (!leaving) return onward;
    std::optional<RaycastHit> blocker = blockerOf(workspace, ray, *leaving);
    if (!blocker) return onward;
    blocker->distance = 0.0f;
    return blocker;
}

ShotRay rayOf(const ShotSetup& shot) {
    return {shot.body.value_or(shot.origin),
            shot.origin,
            shot.direction,
            shot.range,
            shot.layerMask,
            shot.shooter.id};
}

ShotResult applyShot(ShotWorkspace& workspace, const ShotSetup& shot,
                     const std::optional<RaycastHit>& hit, ZoneHits* zones) {
    World& world = workspace.world();
    ShotResult result;
    result.end = shot.origin + shot.direction * shot.range;
    if (!hit) return result;
    Object* struck = world.get(hit->object);
    if (!struck) return result;
    result.hit = true;
    result.end = hit->point;
    result.normal = hit->normal;
    result.object = hit->object;
    applyHit(workspace, shot, *struck, result, zones);
    // What took the hit may have been destroyed by it: the look needs it alive.
    if (Object* still = world.get(hit->object); still && !still->destroying()) {
        showImpact(workspace, shot, *still, hit->point, hit->normal);
    }
    alertAround(world, hit->point, shot.alertRadius);
    return result;
}

}  // namespace

std::optional<RaycastHit> traceShot(World& world, const ShotRay& ray) {
    std::optional<RaycastHit> hit;
    traceShots(world, {&ray, 1}, {&hit, 1});
    return hit;
}

void traceShots(World& world, std::span<const ShotRay> rays,
                std::span<std::optional<RaycastHit>> hits) {
    ShotWorkspace& workspace = shotWorkspace(world);
    const ShotWorkspace::Lease lease(workspace);
    ShotScratch& scratch = lease.scratch();
    scratch.queries.clear();
    for (const ShotRay& ray : rays) addStretches(ray, scratch.queries);
    scratch.stretches.resize(scratch.queries.size());
    workspace.physics().raycastBatch(scratch.queries, scratch.stretches);
    for (size_t i = 0; i < rays.size() && i < hits.size(); ++i) {
        hits[i] =
            shotHit(workspace, rays[i], scratch.stretches[2 * i], scratch.stretches[2 * i + 1]);
    }
}

ShotVolley::ShotVolley(World& world, std::span<const ShotSetup> expected)
    : workspace_(shotWorkspace(world)), lease_(workspace_) {
    ShotScratch& scratch = lease_.scratch();
    scratch.rays.clear();
    for (const ShotSetup& shot : expected) scratch.rays.push_back(rayOf(shot));
    scratch.hits.resize(expected.size());
    traceShots(world, scratch.rays, scratch.hits);
    tracedAt_ = workspace_.physics().queryVersion();
}

ShotResult ShotVolley::fire(const ShotSetup& shot, ZoneHits* zones) {
    const ShotScratch& scratch = lease_.scratch();
    const ShotRay ray = rayOf(shot);
    const size_t at = next_++;
    const bool traced = at < scratch.rays.size() && scratch.rays[at] == ray &&
                        workspace_.physics().queryVersion() == tracedAt_;
    const std::optional<RaycastHit> hit =
        traced ? scratch.hits[at] : traceShot(workspace_.world(), ray);
    return applyShot(workspace_, shot, hit, zones);
}

// Three pellets of 10 on one receiver become a single hit of 30. Directions are summed too, and
// deliver() normalizes the sum into their common direction.
bool ZoneHits::add(ComponentId receiver, float damage, Vec3 direction) {
    for (size_t i = 0; i < count_; ++i) {
        if (entries_[i].receiver == receiver) {
            entries_[i].damage += damage;
            entries_[i].direction += direction;
            return true;
        }
    }
    // Only a new receiver can be refused; one that is already listed goes on collecting when the
    // table is full.
    if (count_ == kCapacity) return false;
    entries_[count_++] = {receiver, damage, direction};
    return true;
}

void ZoneHits::deliver(World& world) {
    ShotWorkspace& workspace = shotWorkspace(world);
    const size_t count = count_;
    // Emptied before the first receiver is called, so a nested deliver() finds nothing and no hit
    // is dealt twice.
    count_ = 0;
    for (size_t i = 0; i < count; ++i) {
        // A receiver that was destroyed or switched off since its hits were gathered does not get
        // them.
        Component* c = world.get(entries_[i].receiver);
        HitReceiver* receiver = c ? workspace.asHitReceiver(*c) : nullptr;
        if (!receiver || !c->isActiveAndEnabled()) continue;
        receiver->receiveHit(entries_[i].damage, normalize(entries_[i].direction));
    }
}

void leaveBloodStain(World& world, Vec3 point, Vec3 direction) {
    stainBehind(shotWorkspace(world), point, direction);
}

bool isFlesh(const Object& object) {
    // The layer first: it settles nearly every hit without comparing a tag.
    return object.layer() == kCharacterLayer || object.compareTag("Head") ||
           object.compareTag("Body");
}

void alertAround(World& world, Vec3 center, float radius) {
    if (radius <= 0.0f) return;
    ShotWorkspace& workspace = shotWorkspace(world);
    const ShotWorkspace::Lease lease(workspace);
    ShotScratch& scratch = lease.scratch();
    // Triggers count here, unlike in the shot's ray and the blast's sphere, so a receiver whose
    // only collider is a trigger still hears the alert.
    workspace.physics().overlapSphere(center, radius, kAllLayers, QueryTriggers::Collide,
                                      scratch.colliders);
    // Every collider turns into its receiver before anyone hears of it; a receiver with several
    // colliders in range is told once, at its first one.
    scratch.receivers.clear();
    for (ComponentId collider : scratch.colliders) {
        scratch.receivers.push_back(receiverOf(workspace, collider));
    }
    scratch.called.clear();
    for (ComponentId id : scratch.receivers) {
        if (!scratch.called.insert(id)) continue;
        // Colliders without a receiver left empty handles in the list; these yield no component
        // and are passed over.
        Component* c = world.get(id);
        HitReceiver* receiver = c ? workspace.asHitReceiver(*c) : nullptr;
        if (receiver && c->isActiveAndEnabled()) receiver->receiveAlert();
    }
}

ShotResult fireShot(World& world, const ShotSetup& shot, ZoneHits* zones) {
    return applyShot(shotWorkspace(world), shot, traceShot(world, rayOf(shot)), zones);
}

}  // namespace rf
