#include "platform/render/Particles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace rf {

const ParticleLook& particlePreset(ParticlePreset preset) {
    static const ParticleLook looks[] = {
        // MuzzleFlash: a short hot puff straight out of the barrel.
        {6,
         0.06f,
         2.0f,
         0.28f,
         1.6f,
         {1.0f, 0.86f, 0.45f, 1},
         {1.0f, 0.45f, 0.1f, 0},
         0.0f,
         0.0f,
         0.2f,
         true},
        // Impact: a puff of dust and chips kicked back off the surface, a shade darker than
        // sand and stone so it reads against both, spreading as it slows.
        {10,
         0.5f,
         3.0f,
         0.1f,
         2.6f,
         {0.6f, 0.56f, 0.5f, 0.9f},
         {0.5f, 0.47f, 0.43f, 0},
         -4.0f,
         3.0f,
         0.7f,
         false},
        // Blood: dark red drops that fall.
        {14,
         0.5f,
         2.5f,
         0.08f,
         0.8f,
         {0.62f, 0.03f, 0.03f, 1},
         {0.35f, 0.0f, 0.0f, 0},
         -9.8f,
         0.5f,
         0.6f,
         false},
        // Explosion: a fireball in every direction, slowing as it grows.
        {40,
         0.8f,
         6.0f,
         0.9f,
         2.5f,
         {1.0f, 0.78f, 0.35f, 1},
         {0.55f, 0.14f, 0.05f, 0},
         1.0f,
         3.0f,
         1.0f,
         true},
        // Smoke: slow grey puffs that rise and spread.
        {12,
         2.5f,
         0.8f,
         0.8f,
         3.0f,
         {0.48f, 0.48f, 0.48f, 0.6f},
         {0.7f, 0.7f, 0.7f, 0},
         0.6f,
         0.8f,
         0.4f,
         false},
        // Debris: dark chunks thrown up and out that fall back.
        {18,
         1.3f,
         9.0f,
         0.09f,
         0.9f,
         {0.22f, 0.19f, 0.16f, 1},
         {0.18f, 0.16f, 0.14f, 0.6f},
         -9.8f,
         0.4f,
         0.75f,
         false},
        // Shell: one spent brass case flicked out to the side.
        {1,
         0.7f,
         2.2f,
         0.025f,
         1.0f,
         {0.85f, 0.66f, 0.25f, 1},
         {0.75f, 0.56f, 0.2f, 1},
         -9.8f,
         0.2f,
         0.15f,
         false},
        // Fire: flames licking up where a blast went off, outlasting its fireball and
        // shrinking as they burn out.
        {16,
         1.5f,
         1.2f,
         0.75f,
         0.35f,
         {1.0f, 0.62f, 0.18f, 0.95f},
         {0.75f, 0.16f, 0.04f, 0},
         2.5f,
         1.6f,
         0.55f,
         true},
    };
    const auto index = static_cast<size_t>(preset);
    return looks[index < std::size(looks) ? index : 0];
}

void Particles::onCreate() {
    // Mixing in the index gives emitters different sequences, while the same index repeats its own
    // sequence from run to run.
    random_.seed(0x9e3779b97f4a7c15ull ^ id().index);
    particles_.reserve(kMaxParticles);
}

void Particles::onEnable() {
    world().service<Renderer>().add(*this);
    if (burstOnEnable) emit(-1);
}

void Particles::onDisable() {
    clear();
    // The lookup is checked for null, so disabling also works when there is no renderer to leave.
    if (auto* r = world().findService<Renderer>()) r->remove(*this);
}

void Particles::onFrame() {
    const float dt = time().deltaTime();
    if (rate > 0.0f) {
        // Fractions carry over: a rate of 30 with a 0.05 s frame gives 1.5, so one particle leaves
        // and 0.5 waits; the next such frame reaches 2.0 and emits two.
        pendingEmission_ += rate * dt;
        const auto whole = static_cast<int32_t>(std::floor(pendingEmission_));
        if (whole > 0) {
            pendingEmission_ -= static_cast<float>(whole);
            emit(whole);
        }
    }
    simulate(dt);
}

ParticleLook Particles::look() const {
    ParticleLook l = particlePreset(preset);
    if (count > 0) l.count = count;
    if (lifetime > 0.0f) l.lifetime = lifetime;
    if (speed > 0.0f) l.speed = speed;
    if (size > 0.0f) l.size = size;
    if (customColors) {
        l.startColor = startColor;
        l.endColor = endColor;
    }
    return l;
}

Vec3 Particles::randomDirection(float spread) {
    const Vec3 forward = object().forward();
    // At a spread of 0.5 a random vector opposite to forward cancels it out; the zero check below
    // then picks forward, so the particle still moves.
    const Vec3 d = normalize(lerp(forward, random_.onUnitSphere(), clamp01(spread)));
    return d == Vec3{} ? forward : d;
}

int32_t Particles::shareOf(int32_t howMany) const {
    const Renderer* renderer = world().findService<Renderer>();
    const float share = renderer ? qualitySettings(renderer->quality()).particleShare : 1.0f;
    if (howMany <= 0 || share >= 1.0f) return howMany;
    return std::max(1, static_cast<int32_t>(std::lround(static_cast<float>(howMany) * share)));
}

void Particles::emit(int32_t howMany) {
    const ParticleLook l = look();
    if (howMany < 0) howMany = l.count;
    howMany = shareOf(howMany);
    const Vec3 origin = object().position();
    // Particles stay in the order they were emitted, which is oldest first: the oldest that
    // make room for a burst are the first ones, and a full emitter costs no search.
    const auto incoming = static_cast<size_t>(std::max(howMany, 0));
    if (particles_.size() + incoming > kMaxParticles) {
        const size_t drop =
            std::min(particles_.size(), particles_.size() + incoming - kMaxParticles);
        particles_.erase(particles_.begin(),
                         particles_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    for (int32_t i = 0; i < howMany; ++i) {
        // A burst larger than the cap: its own first particles make room.
        if (particles_.size() >= kMaxParticles) particles_.erase(particles_.begin());
        Particle p;
        p.position = origin;
        p.velocity = randomDirection(l.spread) * (l.speed * random_.range(0.6f, 1.0f));
        p.lifetime = l.lifetime * random_.range(0.75f, 1.0f);
        p.size = l.size * random_.range(0.8f, 1.2f);
        p.rotation = random_.range(0.0f, 360.0f);
        particles_.push_back(p);
    }
    aliveCount = static_cast<int32_t>(particles_.size());
}

void Particles::clear() {
    particles_.clear();
    pendingEmission_ = 0.0f;
    aliveCount = 0;
}

void Particles::simulate(float seconds) {
    if (seconds <= 0.0f) return;
    const ParticleLook l = look();
    // The clamp stops a long step from reversing the motion: a drag of 3 over 0.5 s would
    // otherwise give -0.5.
    const float keep = std::max(0.0f, 1.0f - l.drag * seconds);
    // The dead go without reordering the living: emit relies on the oldest coming first.
    size_t alive = 0;
    for (Particle& p : particles_) {
        p.age += seconds;
        if (p.age >= p.lifetime) continue;
        p.velocity.y += l.gravity * seconds;
        p.velocity *= keep;
        p.position += p.velocity * seconds;
        // The write index never runs ahead of the read position, so this overwrites only slots
        // already visited.
        particles_[alive++] = p;
    }
    particles_.resize(alive);
    aliveCount = static_cast<int32_t>(particles_.size());
}

Color Particles::colorOf(const Particle& p) const {
    const ParticleLook& base = particlePreset(preset);
    const Color from = customColors ? startColor : base.startColor;
    const Color to = customColors ? endColor : base.endColor;
    return lerp(from, to, clamp01(p.age / p.lifetime));
}

float Particles::sizeOf(const Particle& p) const {
    const float growth = particlePreset(preset).growth;
    // Smoke, with a growth of 3, is twice its emitted size at half its life.
    return p.size * lerp(1.0f, growth, clamp01(p.age / p.lifetime));
}

void Particles::describe(TypeBuilder<Particles>& t) {
    t.field("preset", &Particles::preset)
        .field("burstOnEnable", &Particles::burstOnEnable)
        .field("count", &Particles::count,
               FieldLimits::range(0, static_cast<double>(kMaxParticles)))
        .field("lifetime", &Particles::lifetime)
        .field("speed", &Particles::speed)
        .field("size", &Particles::size)
        .field("rate", &Particles::rate, FieldLimits::range(0, kMaxRate))
        .field("customColors", &Particles::customColors)
        .field("startColor", &Particles::startColor)
        .field("endColor", &Particles::endColor)
        .state("aliveCount", &Particles::aliveCount)
        .op("emit", &Particles::emit)
        .op("clear", &Particles::clear);
}

}  // namespace rf
