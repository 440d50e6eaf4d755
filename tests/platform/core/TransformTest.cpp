// World transforms are kept between reads: whatever moves an object or one of its ancestors,
// or hangs it elsewhere, the next read must see it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace rf::test {
namespace {

// The world transform worked out from the local ones, up the hierarchy, with nothing kept.
Mat4 composed(const Object& o) {
    const Mat4 local = Mat4::trs(o.localPosition(), o.localRotation(), o.localScale());
    const Object* p = o.parent();
    return p ? composed(*p) * local : local;
}

Quat composedRotation(const Object& o) {
    const Object* p = o.parent();
    return p ? composedRotation(*p) * o.localRotation() : o.localRotation();
}

// A chain Root/Arm/Hand/Tip beside a second root, Other, each placed off the origin, turned and
// scaled, so that every level of the chain changes what the tip's transform is.
struct Chain : TestWorld {
    Chain() {
        root = &world->createObject("Root");
        arm = &world->createObject("Arm", root);
        hand = &world->createObject("Hand", arm);
        tip = &world->createObject("Tip", hand);
        other = &world->createObject("Other");
        root->setLocalPosition({10, 0, -4});
        root->setLocalEulerAngles({0, 30, 0});
        arm->setLocalPosition({0, 1.5f, 0.5f});
        arm->setLocalScale({2, 2, 2});
        hand->setLocalPosition({0.25f, 0, 1});
        hand->setLocalEulerAngles({20, 0, 10});
        tip->setLocalPosition({0, 0, 0.3f});
        other->setLocalPosition({-3, 2, 7});
        other->setLocalEulerAngles({0, -90, 0});
    }

    Object* root = nullptr;
    Object* arm = nullptr;
    Object* hand = nullptr;
    Object* tip = nullptr;
    Object* other = nullptr;
};

void expectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

void expectCurrent(const Object& o) {
    expectNear(o.position(), composed(o).transformPoint({}), o.path() + " position");
    expectNear(o.transformPoint({1, 2, 3}), composed(o).transformPoint({1, 2, 3}),
               o.path() + " point");
    expectNear(o.forward(), composedRotation(o) * Vec3{0, 0, 1}, o.path() + " forward");
}

struct Change {
    const char* name;
    std::function<Object&(Chain&)> apply;  // returns the object whose transform is checked
};

class TransformKeptTest : public ::testing::TestWithParam<Change> {};

TEST_P(TransformKeptTest, TheNextReadSeesTheChange) {
    Chain chain;
    // Read everything first, so each object has a transform kept from before the change.
    for (Object* o : {chain.root, chain.arm, chain.hand, chain.tip, chain.other}) {
        (void)o->position();
        (void)o->rotation();
    }
    Object& checked = GetParam().apply(chain);
    for (Object* o : {chain.root, chain.arm, chain.hand, chain.tip, chain.other}) {
        expectCurrent(*o);
    }
    expectCurrent(checked);
}

const Change kChanges[] = {
    {"RootMoved",
     [](Chain& c) -> Object& {
         c.root->setLocalPosition({0, 5, 0});
         return *c.tip;
     }},
    {"RootTurned",
     [](Chain& c) -> Object& {
         c.root->setLocalEulerAngles({0, 120, 45});
         return *c.tip;
     }},
    {"ArmScaled",
     [](Chain& c) -> Object& {
         c.arm->setLocalScale({1, 3, 0.5f});
         return *c.tip;
     }},
    {"HandPlacedInTheWorld",
     [](Chain& c) -> Object& {
         c.hand->setPosition({1, 1, 1});
         c.hand->setRotation(Quat::fromEuler({0, 0, 90}));
         return *c.tip;
     }},
    {"TipReadBetweenTwoMoves",
     [](Chain& c) -> Object& {
         c.arm->setLocalPosition({0, 0, 2});
         (void)c.tip->position();
         c.root->setLocalPosition({-8, 0, 0});
         return *c.tip;
     }},
    {"HandHungUnderAnotherRoot",
     [](Chain& c) -> Object& {
         c.hand->setParent(c.other, false);
         return *c.tip;
     }},
    {"HandHungUnderAnotherRootKeepingItsPose",
     [](Chain& c) -> Object& {
         c.hand->setParent(c.other, true);
         c.other->setLocalPosition({4, 4, 4});
         return *c.tip;
     }},
    {"HandMadeARoot",
     [](Chain& c) -> Object& {
         c.hand->setParent(nullptr, false);
         c.root->setLocalPosition({50, 0, 0});
         return *c.tip;
     }},
    {"CopyHungUnderAMovedRoot",
     [](Chain& c) -> Object& {
         Object& copy = c.hand->world().copy(*c.hand, c.other);
         c.other->setLocalEulerAngles({0, 45, 0});
         return *copy.child(0);
     }},
};
INSTANTIATE_TEST_SUITE_P(Changes, TransformKeptTest, ::testing::ValuesIn(kChanges), CaseName{});

}  // namespace
}  // namespace rf::test
