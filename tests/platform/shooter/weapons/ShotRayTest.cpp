// Where a shot leaves its shooter: the stretch from the body to the muzzle or eye is looked along
// before the ray, so a muzzle in a wall or beyond it cannot shoot through it; and the shots of
// one trigger pull, traced together, land as if each had been traced alone.
#include <ostream>
#include <vector>

#include "WeaponsFixture.h"
#include "platform/shooter/HitScan.h"

namespace rf::weapons_test {
namespace {

// Something that stops being there the moment it is hit: the pellets after the one that hit
// it must fly on through where it was.
class Shutter : public Component, public DamageTarget {
public:
    int32_t hits = 0;
    void takeDamage(float, ObjectRef, bool) override {
        ++hits;
        object().setActive(false);
    }
};

class ShotRays : public WeaponsWorld {
protected:
    ShotRays() { registry.addComponent<Shutter>("Shutter"); }

    // Away from the player: a wall across +z with its near face at z = 4.8, a hit zone behind
    // it; the gunner's own shield, a stranger's box and a trigger across the first metres.
    static constexpr float kX = 30.0f;
    static constexpr float kY = 1.5f;
    void lane() {
        box("Wall", {kX, kY, 5.0f}, {8, 4, 0.4f});
        zone("Target", {kX, kY, 12.0f});
        gunner = &world->createObject("Gunner");
        gunner->setPosition({kX, 0, 0});
        Object& shield = world->createObject("Shield", gunner);
        shield.setPosition({kX, kY, 2.0f});
        shield.add<BoxCollider>().size = {1, 1, 0.2f};
        box("Stranger", {kX + 3, kY, 2.0f}, {1, 1, 0.2f});
        box("Mist", {kX - 3, kY, 2.0f}, {1, 1, 0.2f}).get<BoxCollider>()->isTrigger = true;
    }
    ShotRay ray(float x, float bodyZ, float originZ, uint32_t mask = kAllLayers,
                bool owned = true) const {
        ShotRay r;
        r.body = {x, kY, bodyZ};
        r.origin = {x, kY, originZ};
        r.direction = {0, 0, 1};
        r.range = 30.0f;
        r.layerMask = mask;
        if (owned) r.shooter = gunner->id();
        return r;
    }

    Object* gunner = nullptr;
};

struct StretchCase {
    const char* name;
    float xOffset;  // 0: through the wall's middle; 3: the stranger's lane; -3: the mist's
    float bodyZ;
    float originZ;
    bool ownedByGunner;
    uint32_t mask;
    const char* struck;  // "" for nothing
    float distance;      // from the origin; 0 when stopped before it
    friend std::ostream& operator<<(std::ostream& os, const StretchCase& c) { return os << c.name; }
};

constexpr uint32_t kNotTheWall = ~layerBit(kDefaultLayer);

const StretchCase kStretchCases[] = {
    {"ClearStretch", 0, 4.0f, 4.5f, true, kAllLayers, "Wall", 0.3f},
    {"OriginInsideTheWall", 0, 4.0f, 5.0f, true, kAllLayers, "Wall", 0.0f},
    {"OriginBeyondTheWall", 0, 4.0f, 5.6f, true, kAllLayers, "Wall", 0.0f},
    {"NoStretchWithoutABody", 0, 5.6f, 5.6f, true, kAllLayers, "Target", 6.0f},
    {"OwnColliderAcrossTheStretch", 0, 1.0f, 3.0f, true, kAllLayers, "Wall", 1.8f},
    {"SomebodyElsesCollider", 0, 1.0f, 3.0f, false, kAllLayers, "Shield", 0.0f},
    {"StrangerAcrossTheStretch", 3, 1.0f, 3.0f, true, kAllLayers, "Stranger", 0.0f},
    {"TriggerAcrossTheStretch", -3, 1.0f, 3.0f, true, kAllLayers, "Wall", 1.8f},
    {"MaskLeavesTheWallOut", 0, 4.0f, 5.6f, true, kNotTheWall, "Target", 6.0f},
};

class Stretch : public ShotRays, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(Stretch, TheStretchToTheOriginIsLookedAlongFirst) {
    const StretchCase& c = GetParam();
    lane();
    frames();
    const auto hit =
        traceShot(*world, ray(kX + c.xOffset, c.bodyZ, c.originZ, c.mask, c.ownedByGunner));
    const Object* struck = hit ? world->get(hit->object) : nullptr;
    ASSERT_EQ(struck ? struck->name() : "", c.struck);
    if (hit) {
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Weapons, Stretch, ::testing::ValuesIn(kStretchCases), CaseName{});

TEST_F(ShotRays, ABatchOfShotsFindsWhatEachFindsAlone) {
    lane();
    frames();
    std::vector<ShotRay> rays;
    for (const StretchCase& c : kStretchCases) {
        rays.push_back(ray(kX + c.xOffset, c.bodyZ, c.originZ, c.mask, c.ownedByGunner));
    }
    std::vector<std::optional<RaycastHit>> hits(rays.size());
    traceShots(*world, rays, hits);
    for (size_t i = 0; i < rays.size(); ++i) {
        SCOPED_TRACE(kStretchCases[i].name);
        const auto alone = traceShot(*world, rays[i]);
        ASSERT_EQ(hits[i].has_value(), alone.has_value());
        if (!alone) continue;
        EXPECT_EQ(hits[i]->collider, alone->collider);
        EXPECT_EQ(hits[i]->point, alone->point);
        EXPECT_EQ(hits[i]->distance, alone->distance);
    }
}

// The player's shots start at the eye. Pushed out in front of the body (a camera offset),
// the eye can end up in a wall the player stands at, or past it.
struct EyeCase {
    const char* name;
    float eyeAhead;   // metres in front of the body's axis
    float wallAt;     // middle of the wall, along the view
    float thickness;  // along the view
    bool reachesTheTarget;
    friend std::ostream& operator<<(std::ostream& os, const EyeCase& c) { return os << c.name; }
};

class EyeAhead : public WeaponsWorld, public ::testing::WithParamInterface<EyeCase> {};

TEST_P(EyeAhead, AWallBetweenTheBodyAndTheEyeTakesTheShot) {
    const EyeCase& c = GetParam();
    gun("Rifle", [](Weapon& w) { w.damage = 25.0f; });
    cameraObject->setLocalPosition({0, kEyeHeight - 1.0f, c.eyeAhead});
    box("Wall", {0, 1.5f, c.wallAt}, {3, 3, c.thickness});
    Zone& target = zone("Target", {0, kEyeHeight, 10});
    frames();
    tap(&InputState::firePress);
    EXPECT_EQ(target.hits.size(), c.reachesTheTarget ? 1u : 0u);
    EXPECT_EQ(switcher->hitMarkers, c.reachesTheTarget ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Weapons, EyeAhead,
                         ::testing::Values(EyeCase{"EyeInsideTheWall", 1.0f, 1.0f, 0.6f, false},
                                           EyeCase{"EyePastAThinWall", 1.0f, 0.7f, 0.1f, false},
                                           EyeCase{"WallBehindTheBody", 1.0f, -1.0f, 0.3f, true},
                                           EyeCase{"EyeOnTheAxis", 0.0f, -1.0f, 0.3f, true}),
                         CaseName{});

// Pellets are traced together, yet each one meets the world as the pellets before it left it.
TEST_F(ShotRays, PelletsAfterOneThatChangedTheWorldMeetItAsItIsNow) {
    gun("Shotgun", [](Weapon& w) {
        w.pellets = 4;
        w.spread = 0.0f;
        w.damage = 10.0f;
    });
    Object& door = box("Door", {0, kEyeHeight, 5}, {2, 2, 0.2f});
    Shutter& shutter = door.add<Shutter>();
    Zone& target = zone("Target", {0, kEyeHeight, 10}, kCharacterLayer, nullptr, 1.0f);
    frames();
    tap(&InputState::firePress);
    EXPECT_EQ(shutter.hits, 1);
    ASSERT_EQ(target.hits.size(), 1u) << "the three pellets after the door make one hit";
    EXPECT_FLOAT_EQ(target.hits[0].damage, 30.0f);
}

}  // namespace
}  // namespace rf::weapons_test
