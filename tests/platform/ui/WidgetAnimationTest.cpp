// Named widget clips: a clip moves or fades its widget from key to key, holds at its end or
// starts over, runs on scaled time and only while enabled; a clip that cannot play says so once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/WidgetAnimation.h"
#include "support/CaseName.h"

namespace rf {
namespace {

WidgetClip slide(const std::string& name, Vec2 from, Vec2 to, float seconds, bool loop = false) {
    WidgetClip c;
    c.name = name;
    c.loop = loop;
    c.keys = {{0.0f, from, 1.0f}, {seconds, to, 1.0f}};
    return c;
}

WidgetClip fade(const std::string& name, std::vector<float> alphas, float step) {
    WidgetClip c;
    c.name = name;
    c.moves = false;
    c.fades = true;
    for (size_t i = 0; i < alphas.size(); ++i)
        c.keys.push_back({step * static_cast<float>(i), {}, alphas[i]});
    return c;
}

class WidgetAnimationTest : public test::UiFixture {
protected:
    WidgetAnimationTest() {
        image = &add<Image>(*canvasObject, "Strip", {}, {100, 100});
        animation = &image->object().add<WidgetAnimation>();
        animation->clips = {slide("right", {0, 0}, {600, 0}, 0.5f),
                            slide("bob", {0, 0}, {0, 60}, 1.0f, true),
                            fade("pulse", {0.0f, 1.0f, 0.0f}, 0.5f)};
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) frame();
    }

    Image* image = nullptr;
    WidgetAnimation* animation = nullptr;
};

TEST_F(WidgetAnimationTest, AClipMovesTheWidgetInAStraightLineAndHoldsAtItsEnd) {
    ASSERT_TRUE(animation->play("right"));
    EXPECT_EQ(image->anchoredPosition, (Vec2{0, 0}));  // the first key at once
    seconds(0.25);
    EXPECT_NEAR(image->anchoredPosition.x, 300.0f, 1.0f);
    seconds(1.0);
    EXPECT_EQ(image->anchoredPosition, (Vec2{600, 0}));
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->currentClip(), "right");
}

TEST_F(WidgetAnimationTest, ALoopStartsOverAndAPauseHoldsIt) {
    animation->play("bob");
    seconds(1.25);
    EXPECT_NEAR(image->anchoredPosition.y, 15.0f, 1.0f);
    EXPECT_TRUE(animation->isPlaying());
    world->time().requestScale(TimeOwner::Pause, 0.0f);
    const float held = image->anchoredPosition.y;
    seconds(0.5);
    EXPECT_FLOAT_EQ(image->anchoredPosition.y, held);
}

TEST_F(WidgetAnimationTest, AFadeGoesToTheGroupWhenThereIsOneElseToTheImage) {
    animation->play("pulse");
    seconds(0.5);
    EXPECT_NEAR(image->color.a, 1.0f, 0.05f);
    seconds(0.25);
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    EXPECT_EQ(image->anchoredPosition, (Vec2{0, 0}));  // a fade does not move

    PanelGroup& group = image->object().add<PanelGroup>();
    image->color.a = 1.0f;
    animation->play("pulse");
    seconds(0.25);
    EXPECT_NEAR(group.alpha, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

TEST_F(WidgetAnimationTest, SwitchedOffItFreezesAndSwitchedOnItPlaysItsOpeningClip) {
    animation->playOnEnable = "right";
    animation->setEnabled(false);
    animation->setEnabled(true);
    EXPECT_TRUE(animation->isPlaying());
    seconds(0.25);
    animation->setEnabled(false);
    const float held = image->anchoredPosition.x;
    seconds(0.5);
    EXPECT_FLOAT_EQ(image->anchoredPosition.x, held);
    animation->setEnabled(true);  // starts over from its first key
    EXPECT_EQ(image->anchoredPosition, (Vec2{0, 0}));
}

struct RefusedCase {
    const char* name;
    std::vector<WidgetKey> keys;
    const char* clip;
    const char* logged;
};

class RefusedClipTest : public WidgetAnimationTest,
                        public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedClipTest, IsNotPlayedAndSaidOnce) {
    const RefusedCase& c = GetParam();
    WidgetClip clip;
    clip.name = "odd";
    clip.keys = c.keys;
    animation->clips.push_back(clip);
    animation->play("right");
    seconds(0.1);
    const Vec2 at = image->anchoredPosition;
    EXPECT_FALSE(animation->play(c.clip));
    EXPECT_FALSE(animation->play(c.clip));
    EXPECT_EQ(errorsContaining(c.logged), 1u);
    EXPECT_EQ(animation->currentClip(), "right");  // what played goes on
    EXPECT_EQ(image->anchoredPosition, at);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, RefusedClipTest,
    ::testing::Values(
        RefusedCase{"UnknownName", {{0, {}, 1}}, "missing", "no widget clip named"},
        RefusedCase{"KeysOutOfOrder", {{0.5f, {}, 1}, {0.2f, {}, 1}}, "odd", "out of time order"},
        RefusedCase{"NoKeys", {}, "odd", "has no keys"}),
    test::CaseName());

}  // namespace
}  // namespace rf
