#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

enum class ParticlePreset { MuzzleFlash, Impact, Blood, Explosion, Smoke, Debris, Shell, Fire };

// How one preset looks and moves; a component's non-zero fields override it.
struct ParticleLook {
    int32_t count = 10;     // per burst
    float lifetime = 0.5f;  // seconds
    float speed = 2.0f;     // metres per second at emission
    float size = 0.1f;      // metres across at emission
    float growth = 1.0f;    // size at the end of life over size at emission
    Color startColor;
    Color endColor;
    float gravity = 0.0f;  // metres per second squared, up
    float drag = 0.0f;     // fraction of speed lost per second
    float spread = 0.5f;   // 0 straight down +Z, 1 every direction
    bool additive = false;
};
const ParticleLook& particlePreset(ParticlePreset preset);

// Simple CPU particles drawn as camera-facing soft sprites. They live in world space from the
// moment they are emitted at the object, heading down its +Z within the preset's spread, and
// simulate on scaled time whether anything draws them or not (so headless runs match).
class Particles : public Component {
public:
    static constexpr size_t kMaxParticles = 512;
    // Emitting costs per particle; beyond the cap each one only pushes out an older one.
    static constexpr float kMaxRate = 10'000.0f;  // particles per second

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;
        float rotation = 0.0f;  // degrees
    };

    ParticlePreset preset = ParticlePreset::Smoke;
    bool burstOnEnable = false;
    int32_t count = 0;      // per burst, up to kMaxParticles; 0 takes the preset's
    float lifetime = 0.0f;  // 0 takes the preset's
    float speed = 0.0f;     // 0 takes the preset's
    float size = 0.0f;      // 0 takes the preset's
    float rate = 0.0f;      // particles per second emitted continuously while enabled, to kMaxRate
    bool customColors = false;
    Color startColor;
    Color endColor{1, 1, 1, 0};
    int32_t aliveCount = 0;  // state: particles alive now

    void onCreate();
    void onEnable();
    void onDisable();
    void onFrame();
    static void describe(TypeBuilder<Particles>& t);

    // Emits `count` particles now (a burst); a negative count emits the burst size. A quality
    // that spends less emits its share of them (at least one). Beyond kMaxParticles the oldest
    // ones make room.
    void emit(int32_t count);
    void clear();
    // Advances every particle; onFrame calls it with the frame's scaled time.
    void simulate(float seconds);

    // The preset with this component's overrides applied.
    ParticleLook look() const;
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle at its age.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

private:
    Vec3 randomDirection(float spread);
    int32_t shareOf(int32_t howMany) const;

    std::vector<Particle> particles_;
    Random random_;
    float pendingEmission_ = 0.0f;
};

}  // namespace rf
