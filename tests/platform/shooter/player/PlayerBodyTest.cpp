// The player body's damage entry, death routine, healing and pain effects.
#include <cmath>

#include "PlayerFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace rf::test {
namespace {

// Checks how the player body loses health, dies, heals and shows pain. The fixture hooks two of
// the body's callbacks, so each health report lands in `reports` and each restart request bumps
// `restarts`. Tests set the body's fields, hit it through the C++ entry or by operation name, step
// 60 frames a second, then compare these records with the state of body, input, view and sound.
// Most let the capsule settle first, so that start-up movement does not mix with what is measured.
// The pain tests add a screen flash image and sound names on top of the same hooks.
class BodyTest : public PlayerFixture {
protected:
    BodyTest() {
        body->hooks.healthReported = [this](float left) { reports.push_back(left); };
        body->hooks.restart = [this] { ++restarts; };
    }

    std::vector<float> reports;
    int restarts = 0;
};

// `hits` are dealt in order and `reported` is what the hook must hear. The second list is shorter
// when the body stops listening, as after a killing hit.
struct DamageCase {
    const char* name;
    float start;
    bool invulnerable;
    bool throughOperation;  // scripts' "ApplyDamage" instead of the C++ entry
    std::vector<float> hits;
    std::vector<float> reported;
    float left;
    bool dies;
};

class DamageEntry : public BodyTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageEntry, ReportsEveryHitThatGetsThroughAndDiesOnce) {
    const DamageCase& c = GetParam();
    settle();
    body->hitPoints = c.start;
    body->invulnerable = c.invulnerable;
    for (float hit : c.hits) {
        if (c.throughOperation) {
            const Json args[] = {hit};
            ASSERT_TRUE(world->call(*body, "ApplyDamage", args));
        } else {
            body->takeDamage(hit, {}, false);
        }
        // A frame between hits gives the body its per-frame work before the next one, so hits that
        // follow a killing one meet a body already dead for a frame.
        frames(1);
    }
    // Comparing whole vectors checks count, order and values at once. Exact equality works because
    // the numbers are exact in binary: 100 - 10 = 90, then 90 - 25.5 = 64.5.
    EXPECT_EQ(reports, c.reported);
    EXPECT_FLOAT_EQ(body->hitPoints, c.left);
    EXPECT_EQ(body->dead, c.dies);
    EXPECT_EQ(input->locked, c.dies);
    // The delay becomes frames at 60 a second, with ten spare for rounding. Survivors wait as
    // long, so their count of zero had time to go wrong.
    frames(static_cast<int>(body->restartDelay * 60) + 10);
    EXPECT_EQ(restarts, c.dies ? 1 : 0);
}

// The limit for living is 1: 11 - 10 leaves 1 and the body lives, while a start of 0.5 ignores
// hits without running the death routine. A killing hit is not clamped: 2 - 3.5 reports -1.5, and
// the later hits add no report.
INSTANTIATE_TEST_SUITE_P(
    Player, DamageEntry,
    ::testing::Values(
        DamageCase{"HitsAddUp", 100, false, false, {10, 25.5f}, {90, 64.5f}, 64.5f, false},
        DamageCase{"OneLeftIsAlive", 11, false, false, {10}, {1}, 1, false},
        DamageCase{
            "KillingHitReportsBelowZero", 2, false, false, {3.5f, 10, 1}, {-1.5f}, -1.5f, true},
        DamageCase{"ScriptsHitTheSameWay", 2, false, true, {3.5f, 10}, {-1.5f}, -1.5f, true},
        DamageCase{"InvulnerableStillReports", 50, true, false, {10, 80}, {50, 50}, 50, false},
        DamageCase{"AlreadyBelowOneIgnoresHits", 0.5f, false, false, {5, 5}, {}, 0.5f, false}),
    CaseName());

TEST_F(BodyTest, DeathLocksInputDropsTheViewAndRestartsOnceAfterTheDelay) {
    // The drop ends at 0.5 s and the restart is due at 1 s, so the check after 45 frames falls
    // between the two.
    body->restartDelay = 1.0f;
    body->cameraDropTime = 0.5f;
    settle();
    const Vec3 standing = player->position();
    const float eyeBefore = eye->localPosition().y;

    body->takeDamage(500, {}, false);
    input->moveY = 1;  // the input component keeps writing: nothing may act on it
    input->jumpPress = true;
    input->usePress = true;
    mouse().moveMouse({200, 0});
    EXPECT_TRUE(body->dead);
    EXPECT_TRUE(input->locked);
    EXPECT_EQ(body->reticle, ReticleState::None);

    frames(45);  // 0.75 s: the drop is over, the restart not due yet
    EXPECT_EQ(restarts, 0);
    EXPECT_FALSE(body->restarting);
    EXPECT_NEAR(player->position().x, standing.x, 1e-3f);
    EXPECT_NEAR(player->position().z, standing.z, 1e-3f);
    EXPECT_NEAR(look->yaw, 0.0f, 1e-3f);
    EXPECT_TRUE(playerCamera->fallen);
    // The eye is a child of the player, so its height is compared in the player's space, where the
    // capsule's centre less half its height is the feet.
    const float ground = controller->center.y - 0.5f * controller->height;
    EXPECT_NEAR(eye->localPosition().y, ground + playerCamera->deathEyeHeight, 1e-3f);
    EXPECT_LT(eye->localPosition().y, eyeBefore - 1.0f);
    EXPECT_NEAR(look->roll, playerCamera->deathRoll, 1e-3f);

    // 45 + 30 frames make 1.25 s, past the one-second delay.
    frames(30);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(body->restarting);
    // Neither call may start a second death: the restart count stays at 1 and the only report is
    // the one from the 500 hit.
    body->takeDamage(10, {}, false);
    body->kill();
    frames(120);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(reports.size(), 1u);
}

// Death stops the player's control but not gravity. The body is killed in mid-air and gets 1.5 s
// to land.
TEST_F(BodyTest, DeadBodyStillFallsToTheGround) {
    player->setPosition({0, 4, 0});
    frames(1);
    body->kill();
    frames(90);
    EXPECT_TRUE(controller->isGrounded);
    EXPECT_NEAR(player->position().y, 1.0f + controller->skinWidth, 0.02f);
}

TEST_F(BodyTest, KillWorksThroughInvulnerabilityAndReportsZero) {
    settle();
    body->invulnerable = true;
    // Called by operation name with no arguments, as a script would. Unlike a hit, it reports 0
    // instead of the health left over.
    ASSERT_TRUE(world->call(*body, "kill", {}));
    EXPECT_TRUE(body->dead);
    EXPECT_EQ(reports, std::vector<float>{0.0f});
}

struct HealCase {
    const char* name;
    float start;
    float amount;
    bool dead;
    bool healed;
    float after;
};

class Healing : public BodyTest, public ::testing::WithParamInterface<HealCase> {};

TEST_P(Healing, AddsUpToTheMaximum) {
    const HealCase& c = GetParam();
    settle();
    body->hitPoints = c.start;
    if (c.dead) body->kill();
    // `kill` has already reported 0 in the dead case, so the list is emptied to count only what
    // `heal` reports.
    reports.clear();
    EXPECT_EQ(body->heal(c.amount), c.healed);
    EXPECT_FLOAT_EQ(body->hitPoints, c.after);
    EXPECT_EQ(reports.size(), c.healed ? 1u : 0u);
}

// 90 + 25 stops at 100 and still counts as healed, while a body already at 100 returns false and
// reports nothing. The dead case ends at 0, not 30, because `kill` clears the health first.
INSTANTIATE_TEST_SUITE_P(Player, Healing,
                         ::testing::Values(HealCase{"Partly", 40, 25, false, true, 65},
                                           HealCase{"CappedAtMax", 90, 25, false, true, 100},
                                           HealCase{"FullStaysFull", 100, 25, false, false, 100},
                                           HealCase{"DeadStayDead", 30, 25, true, false, 0}),
                         CaseName());

class PainTest : public BodyTest {
protected:
    PainTest() {
        Object& canvasObject = world->createObject("HUD");
        canvasObject.add<Canvas>();
        Object& flashObject = world->createObject("Pain Flash", &canvasObject);
        flash = &flashObject.add<Image>();
        // The image starts fully transparent, so any alpha seen later was put there by the body.
        flash->color = {1, 0, 0, 0};
        body->painFlash = flashObject.ref();
        body->painFlashAlpha = 0.6f;
        body->painFlashTime = 0.5f;
        body->painSound = "player_hurt";
        body->dieSound = "game_over";
        body->painKick = 5.0f;
    }
    Image* flash = nullptr;
};

TEST_F(PainTest, HitFlashesKicksTheViewAndSoundsThenFades) {
    settle();
    body->takeDamage(10, {}, false);
    // No frame has run since the hit, so the flash must be set inside `takeDamage` itself.
    EXPECT_FLOAT_EQ(flash->color.a, 0.6f);
    EXPECT_TRUE(played("player_hurt"));
    frames(1);
    EXPECT_GT(eye->forward().y, std::sin(2.0f * kDegToRad));  // kicked upwards
    frames(15);
    // 1 + 15 frames have passed of the 30 that 0.5 s makes, so a linear fade leaves 0.6 * 14 / 30
    // = 0.28.
    EXPECT_NEAR(flash->color.a, 0.6f * (1.0f - 16.0f / 30.0f), 0.01f);
    frames(120);
    EXPECT_FLOAT_EQ(flash->color.a, 0.0f);
    EXPECT_NEAR(eye->forward().y, 0.0f, 1e-3f);  // sprung back
    EXPECT_FALSE(played("game_over"));
}

TEST_F(PainTest, InvulnerableTakesNoPainAndTheKillingHitCriesInstead) {
    settle();
    body->invulnerable = true;
    body->takeDamage(10, {}, false);
    EXPECT_FLOAT_EQ(flash->color.a, 0.0f);
    EXPECT_FALSE(played("player_hurt"));

    body->invulnerable = false;
    // 5 - 10 kills. The flash still shows, but the death sound replaces the pain sound.
    body->hitPoints = 5;
    body->takeDamage(10, {}, false);
    EXPECT_FLOAT_EQ(flash->color.a, 0.6f);
    EXPECT_TRUE(played("game_over"));
    EXPECT_FALSE(played("player_hurt"));
}

TEST_F(BodyTest, HitMarkerShowsForItsDurationInRealTime) {
    settle();
    world->time().requestScale(rf::TimeOwner::Pause, 0.0f);  // even paused it goes
    body->hitMarkerDuration = 0.25f;
    ASSERT_TRUE(world->call(*body, "showHitMarker", {}));
    // Six frames take 0.1 s off 0.25 s although world time stands still. The next ten would take
    // 0.167 s off the remaining 0.15 s, so the timer must stop at exactly zero.
    frames(6);
    EXPECT_NEAR(body->hitMarkerTime, 0.15f, 1e-3f);
    frames(10);
    EXPECT_FLOAT_EQ(body->hitMarkerTime, 0.0f);
}

}  // namespace
}  // namespace rf::test
