/*
 * Checks how particle emitters spawn, age, colour, move and cap their particles, without drawing
 * anything. A test adds an emitter to the fixture's world, sets its fields, then emits by hand or
 * lets frames of 1/60 s pass, and reads the particle list back. Frames drive movement, ageing and
 * rate, so a check made right after emit() sees the particles still where they spawned.
 */
#include "platform/render/Particles.h"

#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace rf {
namespace {

class ParticlesTest : public test::RenderWorld {
protected:
    Particles& system(ParticlePreset preset, Vec3 position = {}) {
        Object& o = world->createObject("Emitter");
        o.setPosition(position);
        Particles& p = o.add<Particles>();
        p.preset = preset;
        return p;
    }
    void seconds(float s) {
        // Rounds to the nearest whole frame: 0.4 s gives 24.5, cut to 24. Without the half, a
        // product just under a whole number would lose a frame.
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) frame();
    }
};

TEST_F(ParticlesTest, BurstsSpawnAtTheObjectAndExpireAfterTheirLifetime) {
    Particles& p = system(ParticlePreset::Impact, {1, 2, 3});
    p.emit(5);
    ASSERT_EQ(p.particles().size(), 5u);
    EXPECT_EQ(p.aliveCount, 5);
    for (const Particles::Particle& q : p.particles()) EXPECT_EQ(q.position, (Vec3{1, 2, 3}));
    p.emit(-1);  // the preset's burst
    EXPECT_EQ(p.particles().size(),
              5u + static_cast<size_t>(particlePreset(ParticlePreset::Impact).count));
    frame();
    for (const Particles::Particle& q : p.particles()) EXPECT_NE(q.position, (Vec3{1, 2, 3}));
    // One frame has already passed and 0.05 s adds three beyond the full lifetime, so rounding
    // cannot leave a particle alive.
    seconds(particlePreset(ParticlePreset::Impact).lifetime + 0.05f);
    EXPECT_TRUE(p.particles().empty());
    EXPECT_EQ(p.aliveCount, 0);
}

TEST_F(ParticlesTest, OverridesReplaceThePresetAndColoursChangeOverLife) {
    Particles& p = system(ParticlePreset::Smoke);
    p.lifetime = 1.0f;
    p.count = 3;
    p.customColors = true;
    p.startColor = {1, 0, 0, 1};
    p.endColor = {0, 0, 1, 0};
    p.emit(-1);
    ASSERT_EQ(p.particles().size(), 3u);
    const Particles::Particle& first = p.particles().front();
    EXPECT_LE(first.lifetime, 1.0f);
    EXPECT_EQ(p.colorOf(first).r, 1.0f);
    // A copy is aged to the end of its life, so the same particle can be compared young and old
    // without running frames.
    Particles::Particle aged = first;
    aged.age = aged.lifetime;
    EXPECT_EQ(p.colorOf(aged).b, 1.0f);
    EXPECT_EQ(p.colorOf(aged).a, 0.0f);
    EXPECT_GT(p.sizeOf(aged), p.sizeOf(first)) << "smoke spreads as it ages";
}

TEST_F(ParticlesTest, GravityPullsBloodDownAndSmokeRises) {
    Particles& blood = system(ParticlePreset::Blood);
    Particles& smoke = system(ParticlePreset::Smoke, {10, 0, 0});
    blood.emit(20);
    smoke.emit(20);
    seconds(0.4f);
    // Summed over twenty particles, so one thrown the other way does not decide the sign.
    float bloodY = 0.0f, smokeY = 0.0f;
    for (const auto& q : blood.particles()) bloodY += q.velocity.y;
    for (const auto& q : smoke.particles()) smokeY += q.velocity.y;
    EXPECT_LT(bloodY, 0.0f);
    EXPECT_GT(smokeY, 0.0f);
}

TEST_F(ParticlesTest, RateEmitsOverTimeBurstOnEnableAndTheCapHolds) {
    Particles& steady = system(ParticlePreset::Smoke);
    steady.rate = 30.0f;
    seconds(1.0f);
    EXPECT_NEAR(static_cast<float>(steady.particles().size()), 30.0f, 2.0f);

    Object& o = world->createObject("Blast");
    // Inactive before the component is added, so preset and burstOnEnable are already set when the
    // object is enabled.
    o.setActive(false);
    Particles& blast = o.add<Particles>();
    blast.preset = ParticlePreset::Explosion;
    blast.burstOnEnable = true;
    EXPECT_TRUE(blast.particles().empty());
    o.setActive(true);
    EXPECT_EQ(blast.particles().size(),
              static_cast<size_t>(particlePreset(ParticlePreset::Explosion).count));
    o.setActive(false);
    EXPECT_TRUE(blast.particles().empty()) << "disabling clears them";

    o.setActive(true);
    // Enabling has just burst again and this alone asks for 100 over the cap; the list must stop
    // exactly at it.
    blast.emit(static_cast<int32_t>(Particles::kMaxParticles) + 100);
    EXPECT_EQ(blast.particles().size(), Particles::kMaxParticles);
}

TEST_F(ParticlesTest, ScriptsEmitThroughTheOperation) {
    Particles& p = system(ParticlePreset::MuzzleFlash);
    const Json args[] = {Json(4)};
    ASSERT_TRUE(world->call(p, "emit", args));
    EXPECT_EQ(p.aliveCount, 4);
}

}  // namespace
}  // namespace rf
