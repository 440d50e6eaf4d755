// What a fight looks like beyond the damage: a blast's fire, smoke and debris and the shake it
// gives a view nearby, and the spent cases guns throw out.
#include "WeaponsFixture.h"
#include "platform/render/Particles.h"
#include "platform/shooter/PlayerCamera.h"

namespace rf::weapons_test {
namespace {

class EffectsTest : public WeaponsWorld {
protected:
    int32_t alive(ParticlePreset preset) {
        int32_t n = 0;
        for (Particles* p : world->findAll<Particles>()) {
            if (p->preset == preset) n += static_cast<int32_t>(p->particles().size());
        }
        return n;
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
    for (const Case& c : {Case{"beside it", 3.0f, true},
                          Case{"past the blast, within its shake", radius * 2.0f, true},
                          Case{"far off", radius * kShakeReach + 5.0f, false}}) {
        const Vec3 eye = cameraObject->position();
        ExplosiveObject& drum = barrel(c.name, eye + Vec3{0, 0, c.metres});
        drum.blastRadius = radius;
        drum.detonate();
        seconds(0.3);
        EXPECT_GT(alive(ParticlePreset::Explosion), 0) << c.name;
        EXPECT_GT(alive(ParticlePreset::Smoke), 0) << c.name;
        EXPECT_GT(alive(ParticlePreset::Debris), 0) << c.name;
        EXPECT_EQ(view.shaking() > 0.0f, c.shakes) << c.name << ": " << view.shaking();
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
    seconds(0.8);
    EXPECT_EQ(alive(ParticlePreset::Shell), 0) << "the first case has landed and gone";
    revolver.fireOnce();
    frames();
    EXPECT_EQ(revolver.shotsFired, 1);
    EXPECT_EQ(alive(ParticlePreset::Shell), 0) << "a revolver keeps its cases";
}

}  // namespace
}  // namespace rf::weapons_test
