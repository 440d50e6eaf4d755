// What a fight looks like beyond the damage: a blast's fire, smoke and debris, its scorch and
// the shake it gives a view nearby, blood where characters are hit, tracers and the spent cases
// guns throw out.
#include <cmath>

#include "WeaponsFixture.h"
#include "platform/render/Particles.h"
#include "platform/render/Renderer.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/PlayerCamera.h"

namespace rf::weapons_test {
namespace {

// Checks the visible side of shots and blasts by counting live particles, surface marks and pooled
// tracers after the event. `alive` sums the particles of one preset and `marksOf` picks one kind
// of mark from the renderer. Both look at the whole world, so tests that run several cases in one
// world must clear marks or wait for old effects to end before the next case. Most cases build
// their objects, set off one event, let time pass and then compare.
class EffectsTest : public WeaponsWorld {
protected:
    // Counts particles, not emitters: an emitter whose particles have all died adds nothing, even
    // while its component exists.
    int32_t alive(ParticlePreset preset) {
        int32_t n = 0;
        for (Particles* p : world->findAll<Particles>()) {
            if (p->preset == preset) n += static_cast<int32_t>(p->particles().size());
        }
        return n;
    }
    // Returns copies, so a result stays valid after the renderer's marks are cleared.
    std::vector<ImpactMark> marksOf(MarkKind kind) {
        std::vector<ImpactMark> out;
        for (const ImpactMark& m : world->service<Renderer>().impactMarks()) {
            if (m.kind == kind) out.push_back(m);
        }
        return out;
    }
};

TEST_F(EffectsTest, ABlastBurnsSmokesThrowsDebrisAndShakesOnlyAViewNearIt) {
    PlayerCamera& view = cameraObject->add<PlayerCamera>();
    frames();
    struct Case {
        const char* name;
        float metres;  // from the player's eye to the barrel
        bool shakes;
    };
    const float radius = 8.0f;  // the fixture's barrels'
    // With a radius of 8 the barrels stand at 3, at 16 and 5 past the end of the shake's reach.
    // The middle one shows that the shake carries further than the damage.
    for (const Case& c : {Case{"beside it", 3.0f, true},
                          Case{"past the blast, within its shake", radius * 2.0f, true},
                          Case{"far off", radius * kShakeReach + 5.0f, false}}) {
        // Read again for every case, so the distance is measured from where the eye is now.
        const Vec3 eye = cameraObject->position();
        ExplosiveObject& drum = barrel(c.name, eye + Vec3{0, 0, c.metres});
        drum.blastRadius = radius;
        drum.detonate();
        // Long enough for the barrel's warning delay to run out, yet short enough that all four
        // presets and the shake are still going.
        seconds(0.3);
        EXPECT_GT(alive(ParticlePreset::Explosion), 0) << c.name;
        EXPECT_GT(alive(ParticlePreset::Fire), 0) << c.name;
        EXPECT_GT(alive(ParticlePreset::Smoke), 0) << c.name;
        EXPECT_GT(alive(ParticlePreset::Debris), 0) << c.name;
        EXPECT_EQ(view.shaking() > 0.0f, c.shakes) << c.name << ": " << view.shaking();
        // Waiting out the whole shake also gives the next case a still view. Without it the far
        // barrel could fail on shake left from the one before.
        seconds(view.shakeTime + 0.1);
        EXPECT_EQ(view.shaking(), 0.0f) << c.name << ": the shake dies out";
    }
}

TEST_F(EffectsTest, EachShotOfAGunThatEjectsThrowsOneCase) {
    Weapon& pistol = gun("Pistol", [](Weapon& w) {
        w.ejectsShells = true;
        w.fireRate = 0.2f;
    });
    Weapon& revolver = gun("Revolver", [](Weapon& w) { w.fireRate = 0.2f; });
    frames();
    pistol.fireOnce();
    frames();
    EXPECT_EQ(alive(ParticlePreset::Shell), 1);
    switcher->selectSlot(revolver.weaponNumber);
    // Gives the slot change time to finish and the pistol's case time to vanish; a leftover case
    // would be counted against the revolver.
    seconds(0.8);
    EXPECT_EQ(alive(ParticlePreset::Shell), 0) << "the first case has landed and gone";
    revolver.fireOnce();
    frames();
    // Proves the revolver really fired, without which finding no case would mean nothing.
    EXPECT_EQ(revolver.shotsFired, 1);
    EXPECT_EQ(alive(ParticlePreset::Shell), 0) << "a revolver keeps its cases";
}

TEST_F(EffectsTest, AHitOnACharacterBleedsOntoTheStillSurfaceBehindElseTheGroundBelow) {
    Weapon& rifle = gun("Rifle");
    frames();
    struct Case {
        const char* name;
        float wallZ;  // the wall's face, behind the character at 5 m; 0 for none
        bool wallMoves;
        bool onWall;  // else on the ground
    };
    // The character's middle is at 5 m. A wall face at 6.5 is near enough to take the stain and
    // one at 9 is not. The moving crate stands at the same 6.5, so only its being movable sends
    // the blood to the ground.
    for (const Case& c : {Case{"a wall close behind", 6.5f, false, true},
                          Case{"a wall out of reach behind", 9.0f, false, false},
                          Case{"a crate that moves behind", 6.5f, true, false},
                          Case{"nothing behind", 0.0f, false, false}}) {
        world->service<Renderer>().clearImpactMarks();
        Zone& target = zone("Target", {0, kEyeHeight, 5}, kCharacterLayer, nullptr, 0.5f);
        Object* wall = nullptr;
        if (c.wallZ > 0.0f) {
            // The box is 0.2 thick, so its centre goes 0.1 behind the wanted face: 6.6 for a face
            // at 6.5.
            wall = &box("Wall", {0, kEyeHeight, c.wallZ + 0.1f}, {4, 4, 0.2f});
            // A kinematic body stays where it is put, but carrying a rigid body is enough for the
            // surface not to count as still.
            if (c.wallMoves) wall->add<Rigidbody>().isKinematic = true;
        }
        // Two firing intervals, so the shot of the case before cannot hold this one back.
        seconds(rifle.fireRate * 2);
        rifle.fireOnce();
        frames();
        ASSERT_EQ(target.hits.size(), 1u) << c.name;
        EXPECT_GT(alive(ParticlePreset::Blood), 0) << c.name << ": the spray";
        // The character stops the bullet, so the wall behind gets blood but no bullet mark.
        EXPECT_TRUE(marksOf(MarkKind::Bullet).empty()) << c.name;
        const std::vector<ImpactMark> stains = marksOf(MarkKind::Blood);
        ASSERT_EQ(stains.size(), 1u) << c.name;
        if (c.onWall) {
            EXPECT_NEAR(stains[0].point.z, c.wallZ, 1e-3f) << c.name;
            EXPECT_TRUE(approxEqual(stains[0].normal, {0, 0, -1}, 1e-4f)) << c.name;
        } else {
            EXPECT_NEAR(stains[0].point.y, 0.0f, 1e-3f) << c.name;
            // The zone's radius is 0.5 around 5, so the shot enters at 4.5 and the stain lies
            // below that point, not below the middle.
            EXPECT_NEAR(stains[0].point.z, 4.5f, 0.05f) << c.name << ": below the hit";
            EXPECT_TRUE(approxEqual(stains[0].normal, {0, 1, 0}, 1e-4f)) << c.name;
        }
        // The old target and wall would stand in the next shot's way, and the extra frames let the
        // removal take effect.
        world->destroy(target.object());
        if (wall) world->destroy(*wall);
        frames();
    }
}

TEST_F(EffectsTest, ABlastScorchesTheGroundUnderItNotTheBarrelsItStandsOn) {
    struct Case {
        const char* name;
        Vec3 at;
        bool onTopOfAnother;
        bool scorches;
    };
    // The cases lie 10 apart along x and the blasts reach 3, so no case touches another's barrels.
    // The airborne barrel is 6 up, with the ground outside its blast.
    for (const Case& c : {Case{"standing on the ground", {0, 0.5f, 10}, false, true},
                          Case{"on top of another barrel", {10, 1.5f, 10}, true, true},
                          Case{"high in the air", {-10, 6.0f, 10}, false, false}}) {
        world->service<Renderer>().clearImpactMarks();
        ExplosiveObject& drum = barrel(c.name, c.at);
        drum.blastRadius = 3.0f;
        // The lower barrel is centred at 0.5 and the upper at 1.5. It lies between the blast and
        // the ground, and must not take the mark itself.
        if (c.onTopOfAnother) barrel("below", c.at - Vec3{0, 1, 0}).blastRadius = 3.0f;
        frames();
        drum.detonate();
        seconds(0.5);
        const std::vector<ImpactMark> scorches = marksOf(MarkKind::Scorch);
        EXPECT_EQ(scorches.empty(), !c.scorches) << c.name;
        // Checks every scorch found, however many there are, so a single one lying on a barrel
        // would fail the height test.
        for (const ImpactMark& m : scorches) {
            EXPECT_NEAR(m.point.y, 0.0f, 1e-3f) << c.name << ": on the ground";
            EXPECT_NEAR(m.point.x, c.at.x, 1e-3f) << c.name;
            EXPECT_TRUE(approxEqual(m.normal, {0, 1, 0}, 1e-4f)) << c.name;
            EXPECT_GE(m.size, 1.0f) << c.name << ": as wide as the blast, near enough";
        }
        EXPECT_TRUE(marksOf(MarkKind::Blood).empty()) << c.name;
    }
}

TEST_F(EffectsTest, EachShotFliesATracerForAsManyPelletsAsTheGunStreaks) {
    Object& tracer = prototype("Tracer");
    box("Wall", {0, kEyeHeight, 6}, {20, 20, 0.2f});
    struct Case {
        const char* name;
        int32_t pellets;
        // A negative value leaves the field as the gun was made, and the cases expect a streak for
        // every pellet then: 1 of 1 and 9 of 9. Zero is a real setting and means no streaks.
        int32_t tracerPellets;  // negative: the default
        size_t flying;
    };
    ObjectPool& pool = world->service<ObjectPool>();
    for (const Case& c :
         {Case{"a rifle", 1, -1, 1}, Case{"a shotgun that streaks three", 9, 3, 3},
          Case{"a shotgun that streaks all", 9, -1, 9}, Case{"a gun that streaks none", 4, 0, 0}}) {
        Weapon& w = gun(c.name, [&](Weapon& g) {
            g.pellets = c.pellets;
            g.spread = 3.0f;
            g.tracerPrototype = tracer.ref();
            g.tracerSpeed = 10.0f;  // still in flight for a good while
            if (c.tracerPellets >= 0) g.tracerPellets = c.tracerPellets;
        });
        frames();
        switcher->selectSlot(w.weaponNumber);
        // At a speed of 10 the wall 6 m away is reached in about 0.6 s, so one second covers the
        // slot change and brings the last case's tracers home.
        seconds(1.0);
        // Earlier cases' tracers have long landed and waited back in the pool.
        const size_t before = pool.size() - pool.freeCount(tracer.ref());
        // Pool size less the free tracers gives those in flight. It must start at zero, or the
        // count after the shot would include older ones.
        ASSERT_EQ(before, 0u) << c.name;
        w.fireOnce();
        frames();
        // Nine pellets are still one shot, so this counts trigger pulls while the pool counts
        // streaks.
        EXPECT_EQ(w.shotsFired, 1) << c.name;
        EXPECT_EQ(pool.size() - pool.freeCount(tracer.ref()), c.flying) << c.name;
    }
}

}  // namespace
}  // namespace rf::weapons_test
