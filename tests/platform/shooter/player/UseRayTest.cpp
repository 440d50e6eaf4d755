// The use ray: the pick-up prompt, the reticle, and what a use press sends.
#include "PlayerFixture.h"

namespace rf::test {
namespace {

// Puts boxes ahead of the player's eye, runs frames and checks what the use ray makes of them: the
// calls to the prompt hook, the reticle and item text on the player's body, and the messages the
// object hears. The hook is set before the first frame and appends to one list, so its last entry
// is the latest state.
class UseTest : public PlayerFixture {
protected:
    UseTest() {
        body->hooks.pickUpPrompt = [this](bool canShow, const std::string& name) {
            prompts.emplace_back(canShow, name);
        };
    }

    NamedThing& pickupAhead(float distance, const std::string& name) {
        Object& o = boxAhead("Pickup", distance);
        o.setTag("Usable");
        auto& thing = o.add<NamedThing>();
        thing.name = name;
        return thing;
    }
    // The flag stays up for three frames, so a use that repeated while held would leave extra
    // messages. The frame with the flag down makes the next call a new press.
    void press() {
        input->usePress = true;
        frames(3);
        input->usePress = false;
        frames(1);
    }

    std::vector<std::pair<bool, std::string>> prompts;
};

struct ReachCase {
    float distance;
    bool shows;
};

class UseReach : public UseTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(UseReach, PromptsOnlyWithinUseDistance) {
    pickupAhead(GetParam().distance, "Med Kit");
    settle();
    // The hook is called even when nothing is in reach, so the far cases need an entry too.
    ASSERT_FALSE(prompts.empty());
    const bool shows = GetParam().shows;
    EXPECT_EQ(prompts.back(), std::make_pair(shows, std::string(shows ? "Med Kit" : "")));
    EXPECT_EQ(body->reticle, shows ? ReticleState::Pickup : ReticleState::Crosshair);
    EXPECT_EQ(body->itemInfo, shows ? "Med Kit" : "");
}

// 2.4 and 2.6 close in on the limit from both sides. The distance is to the near face: for 2.4 the
// box's middle lies at 2.65.
INSTANTIATE_TEST_SUITE_P(Player, UseReach,
                         ::testing::Values(ReachCase{0.5f, true}, ReachCase{2.4f, true},
                                           ReachCase{2.6f, false}, ReachCase{6.0f, false}));

TEST_F(UseTest, PromptIsSentEveryFrameAndKeepsTheLastName) {
    pickupAhead(1.0f, "Rifle Ammo");
    settle();
    const size_t before = prompts.size();
    frames(5);
    EXPECT_EQ(prompts.size(), before + 5);

    look->addKick(0.0f, 90.0f);  // look away; the ray sees it from the next frame
    frames(2);
    // The flag drops but the name stays, so a receiver has to go by the flag and not by an empty
    // name.
    EXPECT_EQ(prompts.back(), std::make_pair(false, std::string("Rifle Ammo")));
    EXPECT_EQ(body->reticle, ReticleState::Crosshair);
    EXPECT_EQ(body->itemInfo, "Rifle Ammo");
}

TEST_F(UseTest, PickupBelowItsModelAndUsableThingsWithoutNames) {
    // The collider sits on a child of the object that carries the pickup.
    Object& crate = world->createObject("Crate");
    crate.setTag("Usable");
    crate.add<NamedThing>().name = "Crate";
    Object& model = boxAhead("Model", 1.0f, false);
    model.setParent(&crate);
    settle();
    EXPECT_EQ(body->reticle, ReticleState::Pickup);
    // The ray strikes the untagged model, yet the target is the parent that has the tag and the
    // pickup.
    EXPECT_EQ(body->useTarget(), crate.ref());

    // Switching off the crate takes its child model out of the ray's way, so the door behind it is
    // struck.
    crate.setActive(false);
    Object& door = boxAhead("Door", 1.5f, false);
    door.setTag("Usable");
    frames(2);
    EXPECT_EQ(body->reticle, ReticleState::Usable);
    EXPECT_EQ(prompts.back().first, false);
}

TEST_F(UseTest, EachPressSendsPickUpThenActivateOnce) {
    Object& door = boxAhead("Door", 1.0f, false);
    door.setTag("Usable");
    auto& heard = door.add<UseRecorder>().heard;
    settle();
    press();
    EXPECT_EQ(heard, (std::vector<std::string>{"PickUpItem", "ActivateObject"}));
    press();
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(log.countContaining("takes the message"), 0u);  // optional: a door needs no pickup
}

struct NoUseCase {
    const char* name;
    bool tagged;
    float distance;
    bool dead;
};

class NoUse : public UseTest, public ::testing::WithParamInterface<NoUseCase> {};

TEST_P(NoUse, PressSendsNothing) {
    const NoUseCase& c = GetParam();
    Object& thing = boxAhead("Thing", c.distance, false);
    if (c.tagged) thing.setTag("Usable");
    auto& heard = thing.add<UseRecorder>().heard;
    settle();
    // Killed after settling, when the ray has already had frames to find the thing; death alone
    // has to stop the press.
    if (c.dead) body->kill();
    press();
    EXPECT_TRUE(heard.empty());
}

// Each row breaks one condition and keeps the other two, so a failure points at the condition that
// was ignored.
INSTANTIATE_TEST_SUITE_P(Player, NoUse,
                         ::testing::Values(NoUseCase{"NotTaggedUsable", false, 1.0f, false},
                                           NoUseCase{"OutOfReach", true, 3.0f, false},
                                           NoUseCase{"Dead", true, 1.0f, true}),
                         CaseName());

// The flag never drops here. A use needs a press that begins with the target in view, not just a
// raised flag.
TEST_F(UseTest, HeldPressBeforeLookingAtItDoesNotUseIt) {
    input->usePress = true;
    settle();
    Object& door = boxAhead("Door", 1.0f, false);
    door.setTag("Usable");
    auto& heard = door.add<UseRecorder>().heard;
    frames(5);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace rf::test
