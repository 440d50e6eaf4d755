// Terrorists as scenes hold them: tests/data/enemies/TerroristYard.json, written by
// tools/make-enemy-testscene.py with scenekit's terrorist() and dead_body(), loaded against the
// game's own assets (the "Terrorist" animator among them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "EnemiesFixture.h"
#include "game/enemies/TerroristAI.h"
#include "game/enemies/TerroristDead.h"
#include "game/progress/PersistedKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneManager.h"
#include "platform/shooter/HitScan.h"

namespace {

using namespace enemies_test;
using game::TerroristAI;

// Loads a yard from a JSON scene and checks that its terrorists and its dead body are wired up and
// behave as they should over time. SetUp parses and builds the scene, moves the finished roots
// into the active scene and runs a frame so that the components have started before a test looks
// at them. The tests then find objects by their path under Level and move time on with frames() or
// seconds().
class Yard : public EnemiesWorld {
public:
    void SetUp() override {
        rf::SceneBuilder builder(
            world(), world().scenes().assetsDir(),
            std::string(RIDGEFIRE_TEST_DATA_DIR) + "/enemies/TerroristYard.json");
        ASSERT_TRUE(builder.parse()) << builder.error();
        // The largest possible budget builds the whole scene in one call, so the failed() check
        // after it covers all of it.
        builder.step(SIZE_MAX);
        ASSERT_FALSE(builder.failed()) << builder.error();
        const std::vector<rf::ObjectId> roots = builder.takeRoots();
        world().commitStaged(roots, world().activeSceneId());
        frames();
        // The player comes with the scene instead of from player(), so the inherited pointer has
        // to be filled in here.
        playerBody = world().findFirst<rf::PlayerBody>();
        ASSERT_NE(playerBody, nullptr);
    }
    TerroristAI& named(const std::string& name) {
        // The name must exist under Level and carry a TerroristAI, since both lookups are
        // dereferenced directly.
        return *world().findByPath("Level/" + name)->get<TerroristAI>();
    }
    size_t errors() {
        size_t n = 0;
        for (const rf::Log::Line& line : engine_.log().lines()) {
            n += line.level == rf::LogLevel::Error ? 1 : 0;
        }
        return n;
    }
};

TEST_F(Yard, EveryPartOfAHelperMadeTerroristIsBound) {
    EXPECT_EQ(errors(), 0u);
    for (const char* name : {"Patrol", "Guard"}) {
        SCOPED_TRACE(name);
        TerroristAI& t = named(name);
        EXPECT_NE(world().get(t.agent), nullptr);
        EXPECT_NE(world().get(t.Audios), nullptr);
        EXPECT_EQ(world().get(t.animator)->currentStateName(), "idle");
        for (const char* zone : {"Head", "Body"}) {
            const rf::Object& o = zoneOf(t, zone);
            EXPECT_EQ(o.tag(), zone);
            EXPECT_EQ(o.layer(), rf::kCharacterLayer);
            // Two terrorists share the scene, so the link is compared with this very one; a zone
            // bound to the other would pass a mere null check.
            EXPECT_EQ(world().get(o.get<game::Damage>()->_parent), &t);
        }
        EXPECT_EQ(world().get(zoneOf(t, "Sight").get<game::PlayerDetector>()->_parent), &t);
    }
    EXPECT_TRUE(game::keys::has(prefs(), game::keys::EnimiHealthDead)) << "the zones wrote it";
    TerroristAI& patrol = named("Patrol");
    ASSERT_EQ(patrol._totalWaypoints.size(), 3u);
    EXPECT_FLOAT_EQ(patrol._totalWaypoints[2].x, 8.0f);
    EXPECT_FLOAT_EQ(patrol._totalWaypoints[2].z, -4.0f);
}

TEST_F(Yard, ThePatrolHeadsForItsSecondPointAfterItsFirstStay) {
    TerroristAI& patrol = named("Patrol");
    // The first stay ends somewhere between these two checks, at about 4.8 s and 6.8 s after
    // loading.
    seconds(4.8);
    EXPECT_EQ(patrol.indexOfPosition, 0);
    seconds(2.0);
    EXPECT_EQ(patrol.indexOfPosition, 1);
    EXPECT_GT(patrol.object().position().x, -7.5f) << "on its way to (8, 0, 8)";
    EXPECT_FALSE(patrol.isAlerted);
}

TEST_F(Yard, TheGuardSeesThePlayerShootsAtThemAndDiesOfAHeadShot) {
    TerroristAI& guard = named("Guard");
    ASSERT_FALSE(guard.isAlerted);
    playerBody->object().setPosition({0, 0, -8});  // into the view in front of it
    frames(3);
    ASSERT_TRUE(guard.isAlerted);
    // Stops at the first loss of health and gives up after ten seconds of frames.
    for (int i = 0; i < 10 * kFps && playerHealth() >= 100.0f; ++i) frames();
    EXPECT_LT(playerHealth(), 100.0f) << "its shots reach the player's capsule";
    // The loss must be a whole number of 3.5 point hits, however many landed: 7 leaves 0, while 5
    // would leave 1.5. These values are exact in a float, so comparing with zero works.
    EXPECT_EQ(std::fmod(100.0f - playerHealth(), 3.5f), 0.0f);

    const rf::Vec3 eye = playerBody->object().position() + rf::Vec3{0, 1.6f, 0};
    rf::ShotSetup shot;
    shot.origin = eye;
    // Aimed from 1.6 above the player's origin straight at the head zone, so the ray has to find
    // that zone by itself; its 10 points are a tenth of the player's full health, yet kill the
    // guard.
    shot.direction = rf::normalize(zoneOf(guard, "Head").position() - eye);
    shot.layerMask = rf::kShotMask;
    shot.damage = 10.0f;
    shot.shooter = playerBody->object().ref();
    ASSERT_TRUE(rf::fireShot(world(), shot).struckCharacter);
    EXPECT_TRUE(guard.isDead);
    EXPECT_EQ(plays("headshot"), 1u);
}

TEST_F(Yard, TheDeadBodyCriesOnceAndGoesAfterThreeSeconds) {
    const rf::Object* body = world().findByPath("Level/Body");
    ASSERT_NE(body, nullptr);
    const rf::ObjectRef ref = body->ref();
    // Any of the three screams may be the one played, so the counts are added and the sum must be
    // one.
    EXPECT_EQ(plays("scream_1", body) + plays("scream_2", body) + plays("scream_3", body), 1u);
    // Checked on both sides of the three seconds, at 2.8 s and 3.1 s.
    seconds(2.8);
    EXPECT_TRUE(alive(ref));
    seconds(0.3);
    EXPECT_FALSE(alive(ref));
}

}  // namespace
