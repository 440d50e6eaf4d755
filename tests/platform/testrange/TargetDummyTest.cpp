// The practice dummy: what it counts and shows, its head zone, falling over and standing up.
#include <cmath>
#include <ostream>
#include <string>

#include "RangeFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/shooter/HitScan.h"
#include "platform/shooter/ShooterLayers.h"
#include "platform/testrange/TargetDummy.h"
#include "platform/ui/Text.h"

namespace rf::range_test {
namespace {

constexpr Vec3 kUp{0, 1, 0};
constexpr float kShotDamage = 20.0f;
constexpr float kHeadScale = 2.5f;
const Color kBodyColour{0.7f, 0.6f, 0.4f, 1.0f};

// A dummy as the range places one: 10 m down +z facing back at the origin, a capsule body on
// the character layer and a head zone above it that forwards to the body, a model that flashes
// and a readout line.
class TargetDummyTest : public RangeWorld {
protected:
    TargetDummyTest() {
        Object& root = inactiveObject("Dummy");
        root.setLayer(kCharacterLayer);
        root.setPosition({0, 0, 10});
        root.setRotation(Quat::angleAxis(180.0f, kUp));
        auto& capsule = root.add<CapsuleCollider>();
        capsule.radius = 0.35f;
        capsule.height = 1.5f;
        capsule.center = {0, 0.75f, 0};
        Object& model = world->createObject("Model", &root);
        bodyModel = &model.add<MeshRenderer>();
        bodyModel->color = kBodyColour;
        readout = &world->createObject("Readout").add<Text>();
        dummy = &root.add<TargetDummy>();
        dummy->body = model.ref();
        dummy->readout = world->refTo(*readout);

        Object& headObject = world->createObject("Head", &root);
        headObject.setLayer(kCharacterLayer);
        headObject.setLocalPosition({0, 1.75f, 0});
        headObject.add<SphereCollider>().radius = 0.2f;
        head = &headObject.add<TargetDummy>();
        head->forwardTo = world->refTo(*dummy);
        head->damageScale = kHeadScale;
    }

    // Wakes the dummy up with the fields as the test set them.
    void place() {
        dummy->object().setActive(true);
        frames();
    }

    void knockDown(Vec3 direction = {0, 0, 1}) {
        dummy->receiveHit(dummy->maxHitPoints, direction);
        ASSERT_TRUE(dummy->down);
    }

    Vec3 upright() const { return dummy->object().up(); }

    TargetDummy* dummy = nullptr;
    TargetDummy* head = nullptr;
    MeshRenderer* bodyModel = nullptr;
    Text* readout = nullptr;
};

TEST_F(TargetDummyTest, ReadoutShowsTheLastHitAndTheTotals) {
    place();
    dummy->receiveHit(25.0f, {0, 0, 1});
    dummy->receiveHit(10.0f, {0, 0, 1});
    EXPECT_EQ(dummy->hits, 2);
    EXPECT_FLOAT_EQ(dummy->lastDamage, 10.0f);
    EXPECT_FLOAT_EQ(dummy->damageTaken, 35.0f);
    EXPECT_FLOAT_EQ(dummy->hitPoints, 65.0f);
    EXPECT_EQ(readout->text, "Dummy: -10  (hits 2, total 35)");
}

// Shots from the origin at eye height aimed at one zone, through the framework's hit scan.
struct ZoneCase {
    std::string name;
    float aimHeight;  // where on the dummy the shot goes
    float bodyScale;
    float counted;  // what the body counts for one shot
    friend std::ostream& operator<<(std::ostream& os, const ZoneCase& c) { return os << c.name; }
};

class ZoneDamage : public TargetDummyTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneDamage, TheBodyCountsEveryZoneScaledOnTheWay) {
    const ZoneCase& c = GetParam();
    dummy->damageScale = c.bodyScale;
    place();
    ShotSetup shot;
    shot.origin = {0, 1.6f, 0};
    shot.direction = normalize(Vec3{0, c.aimHeight, 10} - shot.origin);
    shot.damage = kShotDamage;
    shot.layerMask = kShotMask;
    const ShotResult result = fireShot(*world, shot);
    ASSERT_TRUE(result.struckCharacter);
    EXPECT_EQ(dummy->hits, 1);
    EXPECT_EQ(head->hits, 0);
    EXPECT_FLOAT_EQ(dummy->lastDamage, c.counted);
    EXPECT_FLOAT_EQ(dummy->hitPoints, dummy->maxHitPoints - c.counted);
    // The impact was next to both zones, but only the body keeps the alert.
    EXPECT_EQ(dummy->alerts, 2);
    EXPECT_EQ(head->alerts, 0);
}

INSTANTIATE_TEST_SUITE_P(TargetDummy, ZoneDamage,
                         ::testing::Values(ZoneCase{"Body", 0.75f, 1.0f, kShotDamage},
                                           ZoneCase{"Head", 1.75f, 1.0f, kShotDamage* kHeadScale},
                                           ZoneCase{"HeadOfAScaledBody", 1.75f, 0.5f,
                                                    kShotDamage* kHeadScale * 0.5f},
                                           ZoneCase{"ScaledBody", 0.75f, 0.5f, kShotDamage * 0.5f}),
                         CaseName{});

struct FallCase {
    std::string name;
    Vec3 direction;  // of the knocking hit
    Vec3 leansTo;    // which way the dummy's head ends up, flat
    friend std::ostream& operator<<(std::ostream& os, const FallCase& c) { return os << c.name; }
};

class FallDirection : public TargetDummyTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallDirection, ItFallsAwayFromTheKnockingHit) {
    const FallCase& c = GetParam();
    place();
    knockDown(c.direction);
    const Vec3 up = upright();
    EXPECT_NEAR(up.y, std::cos(80.0f * kDegToRad), 1e-3f);
    EXPECT_GT(dot(Vec3{up.x, 0, up.z}, c.leansTo), 0.98f * std::sin(80.0f * kDegToRad));
    EXPECT_EQ(dummy->knockdowns, 1);
}

INSTANTIATE_TEST_SUITE_P(
    TargetDummy, FallDirection,
    ::testing::Values(FallCase{"ShotFromTheFront", {0, 0, 1}, {0, 0, 1}},
                      FallCase{"ShotFromTheLeft", {1, 0, 0}, {1, 0, 0}},
                      FallCase{"ShotFromTheRight", {-1, 0, 0}, {-1, 0, 0}},
                      FallCase{"SlantingShot", normalize(Vec3{0.6f, -0.3f, 0.8f}), {0.6f, 0, 0.8f}},
                      // It faces -z: from straight above it goes over on its back.
                      FallCase{"BlastFromBelow", {0, 1, 0}, {0, 0, 1}}),
    CaseName{});

TEST_F(TargetDummyTest, HitsWhileDownCountButKnockNothingMore) {
    place();
    dummy->receiveHit(60.0f, {0, 0, 1});
    dummy->receiveHit(60.0f, {0, 0, 1});
    ASSERT_TRUE(dummy->down);
    const float left = dummy->hitPoints;
    const Vec3 lying = upright();
    dummy->receiveHit(30.0f, {1, 0, 0});
    EXPECT_EQ(dummy->hits, 3);
    EXPECT_FLOAT_EQ(dummy->damageTaken, 150.0f);
    EXPECT_FLOAT_EQ(dummy->hitPoints, left);
    EXPECT_EQ(dummy->knockdowns, 1);
    EXPECT_TRUE(approxEqual(upright(), lying, 1e-5f));
    EXPECT_EQ(readout->text, "Dummy: -30  (hits 3, total 150, down)");
}

TEST_F(TargetDummyTest, StandsUpWholeAfterResetTime) {
    dummy->resetTime = 2.0f;
    dummy->maxHitPoints = 80.0f;
    place();
    knockDown();
    seconds(1.9);
    EXPECT_TRUE(dummy->down);
    seconds(0.2);
    EXPECT_FALSE(dummy->down);
    EXPECT_FLOAT_EQ(dummy->hitPoints, 80.0f);
    EXPECT_TRUE(approxEqual(upright(), kUp, 1e-5f));
    EXPECT_EQ(readout->text, "Dummy: -80  (hits 1, total 80)");
    // Up again, it can be knocked down again; the totals carry on.
    knockDown({1, 0, 0});
    EXPECT_EQ(dummy->knockdowns, 2);
    EXPECT_FLOAT_EQ(dummy->damageTaken, 160.0f);
}

TEST_F(TargetDummyTest, FlashesWhenHitThenShowsItsOwnColourAgain) {
    dummy->flashTime = 0.1f;
    place();
    dummy->receiveHit(5.0f, {0, 0, 1});
    frames();
    EXPECT_EQ(bodyModel->color, dummy->flashColor);
    seconds(0.15);
    EXPECT_EQ(bodyModel->color, kBodyColour);
}

// How a zone's forwardTo is wired, and where one hit on the head ends up.
struct ForwardCase {
    std::string name;
    bool headToItself;
    bool bodyToHead;  // the body forwards back: a loop
    int32_t headHits;
    int32_t bodyHits;
    bool reported;
    friend std::ostream& operator<<(std::ostream& os, const ForwardCase& c) { return os << c.name; }
};

class ForwardWiring : public TargetDummyTest, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(ForwardWiring, EveryHitCountsExactlyOnce) {
    const ForwardCase& c = GetParam();
    if (c.headToItself) head->forwardTo = world->refTo(*head);
    if (c.bodyToHead) dummy->forwardTo = world->refTo(*head);
    place();
    head->receiveHit(4.0f, {0, 0, 1});
    head->receiveAlert();
    EXPECT_EQ(head->hits, c.headHits);
    EXPECT_EQ(dummy->hits, c.bodyHits);
    EXPECT_EQ(head->alerts + dummy->alerts, 1);
    EXPECT_EQ(errorsContaining("TargetDummy.forwardTo leads round in a loop") > 0, c.reported);
}

INSTANTIATE_TEST_SUITE_P(TargetDummy, ForwardWiring,
                         ::testing::Values(ForwardCase{"HeadToBody", false, false, 0, 1, false},
                                           ForwardCase{"HeadToItself", true, false, 1, 0, false},
                                           ForwardCase{"Loop", false, true, 1, 0, true}),
                         CaseName{});

}  // namespace
}  // namespace rf::range_test
