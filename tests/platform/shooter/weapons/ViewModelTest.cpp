// The weapon in hand as the player sees it: which clip the weapon's events start, where the
// clips put the parts, and the model hidden behind a scope.
#include "WeaponsFixture.h"
#include "platform/shooter/ViewModel.h"

namespace rf::weapons_test {
namespace {

class ViewModelTest : public WeaponsWorld {
protected:
    // A gun with its model below it: the frame's root, a slide and a magazine.
    ViewModel& viewed(Weapon& w) {
        Object& model = world->createObject("Model", &w.object());
        Object& action = world->createObject("Action", &model);
        Object& magazine = world->createObject("Magazine", &model);
        // The magazine rests away from its parent's origin, so the later return to y = -0.05 shows
        // that clips move it relative to its rest position and do not leave it at zero.
        magazine.setLocalPosition({0, -0.05f, 0.02f});
        ViewModel& v = w.object().add<ViewModel>();
        v.model = model.ref();
        v.action = action.ref();
        v.magazine = magazine.ref();
        return v;
    }
    // Dereferences without a check, so the ref must name a live object of this world.
    Object& part(ObjectRef ref) { return *world->get(ref); }
};

TEST_F(ViewModelTest, EachEventOfTheWeaponStartsItsClipAndIdleFollows) {
    Weapon& rifle = gun("Rifle", [](Weapon& w) { w.reloadTime = 0.6f; });
    ViewModel& v = viewed(rifle);
    frames();
    EXPECT_EQ(v.clip, ViewClip::Draw) << "drawn as it comes into the hand";
    // The extra 0.1 s is six frames, which carries the clip past its end whatever drawTime is, so
    // the check does not hang on one exact frame.
    seconds(v.drawTime + 0.1);
    EXPECT_EQ(v.clip, ViewClip::Idle);

    rifle.fireOnce();
    frames();
    EXPECT_EQ(v.clip, ViewClip::Fire);
    EXPECT_LT(part(v.action).localPosition().z, 0.0f) << "the slide runs back";
    seconds(v.fireTime + 0.05);
    EXPECT_EQ(v.clip, ViewClip::Idle);
    EXPECT_NEAR(part(v.action).localPosition().z, 0.0f, 1e-4f) << "and home again";

    rifle.startReload();
    frames();
    EXPECT_EQ(v.clip, ViewClip::Reload);
    // With the frame above, 18 more make 19 / 60 = 0.317 s of the 0.6 s reload.
    seconds(0.3);  // half way: the magazine is out
    EXPECT_LT(part(v.magazine).localPosition().y, -0.05f - 0.25f * v.magazineTravel);
    seconds(0.8);
    EXPECT_EQ(v.clip, ViewClip::Idle);
    EXPECT_NEAR(part(v.magazine).localPosition().y, -0.05f, 1e-4f) << "seated again";
}

TEST_F(ViewModelTest, AScopedWeaponHidesItsModelOnceZoomedAndShowsItAgain) {
    struct Case {
        const char* name;
        bool scope;
        bool hiddenWhenZoomed;
    };
    for (const Case& c : {Case{"scoped", true, true}, Case{"iron sights", false, false}}) {
        Weapon& w = gun(c.name, [&](Weapon& g) { g.scope = c.scope; });
        ViewModel& v = viewed(w);
        switcher->selectSlot(w.weaponNumber);
        // Leaves time for the switcher's 0.2 s switchTime before the zoom begins.
        seconds(0.6);
        input->zoomHold = true;
        seconds(v.aimTime + 0.1);
        EXPECT_EQ(part(v.model).activeSelf(), !c.hiddenWhenZoomed) << c.name;
        // Shows that the zoom did happen, so the iron-sight model stayed visible through it and
        // not for lack of it.
        EXPECT_GT(v.aimWeight, 0.99f) << c.name;
        // Also leaves the input clear for the second gun, which shares this world and switcher.
        input->zoomHold = false;
        seconds(v.aimTime + 0.1);
        EXPECT_TRUE(part(v.model).activeSelf()) << c.name;
    }
}

TEST(ViewModelPose, ClipsStartAndEndAtRest) {
    // Poses can be asked for without a world or a weapon. The second argument is progress through
    // the clip, from 0 to 1.
    ViewModel v;
    for (ViewClip clip : {ViewClip::Draw, ViewClip::Fire, ViewClip::Reload, ViewClip::Throw}) {
        const ViewPose end = v.pose(clip, 1.0f, 1.0f);
        EXPECT_NEAR(length(end.offset), 0.0f, 1e-4f) << ViewModel::clipName(clip);
        EXPECT_NEAR(length(end.turn), 0.0f, 1e-3f) << ViewModel::clipName(clip);
        EXPECT_NEAR(end.action, 0.0f, 1e-4f) << ViewModel::clipName(clip);
        EXPECT_NEAR(end.magazine, 0.0f, 1e-4f) << ViewModel::clipName(clip);
        // Holds for Throw too: the hand is empty at 0.6 of that clip, as checked below, and full
        // again by its end.
        EXPECT_TRUE(end.held) << ViewModel::clipName(clip);
    }
    EXPECT_LT(v.pose(ViewClip::Draw, 0.0f, 1.0f).offset.y, -0.1f) << "drawn up from below";
    EXPECT_LT(v.pose(ViewClip::Fire, 0.0f, 1.0f).turn.x, 0.0f) << "a shot kicks the muzzle up";
    EXPECT_FALSE(v.pose(ViewClip::Throw, 0.6f, 1.0f).held) << "thrown: nothing in the hand";
}

}  // namespace
}  // namespace rf::weapons_test
