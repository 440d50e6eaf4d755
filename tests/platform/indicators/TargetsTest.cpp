// Which targets the display keeps: registering, unregistering and styles, targets destroyed or
// deactivated under it, the marker pool, and what scenes and scripts see of it.
#include <gtest/gtest.h>

#include <ostream>

#include "IndicatorFixture.h"
#include "platform/core/Reflect.h"
#include "platform/indicators/IndicatorTarget.h"

namespace rf::test {
namespace {

// Drives the display through registration, frames and teardown, and checks both its own records
// and the widgets it leaves on the HUD. Registering or unregistering changes the records at once,
// while markers follow at the next frame, so the tests run frame() before reading shown(). Entries
// are keyed by object reference, and markers are pooled as children of the HUD object. The later
// tests reach the display from outside: through find, scene data, a target component and script
// calls.
TEST_F(IndicatorWorld, RegisteringAgainChangesTheStyleWithoutADuplicate) {
    Object& t = registered("Enemy", {0.0f, 0.0f, 10.0f}, 0);
    frame();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].marker->color, kEnemyRed);

    // The same reference with another style index updates the existing entry, so count() stays at
    // 1 and the marker turns from red to green.
    EXPECT_TRUE(indicators->registerTarget(t.ref(), 1));
    frame();
    EXPECT_EQ(indicators->count(), 1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].marker->color, kPickupGreen);
}

TEST_F(IndicatorWorld, UnregisteringRemovesOnlyThatTarget) {
    Object& a = registered("A", {0.0f, 0.0f, 10.0f});
    Object& b = registered("B", {0.0f, 0.0f, -10.0f}, 1);
    frame();
    ASSERT_EQ(shown().size(), 2u);

    // The records change without a frame in between: the second call already returns false and
    // placementOf is empty.
    EXPECT_TRUE(indicators->unregisterTarget(a.ref()));
    EXPECT_FALSE(indicators->unregisterTarget(a.ref())) << "already gone";
    EXPECT_FALSE(indicators->isRegistered(a.ref()));
    EXPECT_FALSE(indicators->placementOf(a.ref()).has_value());
    EXPECT_TRUE(indicators->isRegistered(b.ref()));
    frame();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].marker->color, kPickupGreen);
    // B stands at z = -10, behind a camera at the origin that looks down +Z, so its marker belongs
    // on the edge.
    EXPECT_FALSE(placed(b).onScreen);
}

TEST_F(IndicatorWorld, RefusesTargetsThatDoNotExist) {
    Object& gone = target("Gone", {0.0f, 0.0f, 10.0f});
    // The reference is taken while the object lives; once it is destroyed, the reference is the
    // only handle left to test with.
    const ObjectRef stale = gone.ref();
    world->destroy(gone);
    frame();
    // Marks the log's position so that only messages from the calls below can satisfy the check.
    const uint64_t mark = log.sequence();
    EXPECT_FALSE(indicators->registerTarget(ObjectRef{}, 0));
    EXPECT_FALSE(indicators->registerTarget(stale, 0));
    EXPECT_EQ(indicators->count(), 0);
    EXPECT_TRUE(log.containsSince(mark, "no such object"));
}

// A bad index can fall back to style zero, but an empty list has no style zero, so registration
// itself is refused and nothing is kept.
TEST_F(IndicatorWorld, RefusesEveryTargetWhenThereAreNoStyles) {
    indicators->styles.clear();
    Object& t = target("Enemy", {0.0f, 0.0f, 10.0f});
    const uint64_t mark = log.sequence();
    EXPECT_FALSE(indicators->registerTarget(t.ref(), 0));
    EXPECT_FALSE(indicators->isRegistered(t.ref()));
    EXPECT_TRUE(log.containsSince(mark, "no styles"));
    frame();
    EXPECT_TRUE(shown().empty());
}

class OutOfRangeStyle : public IndicatorWorld, public ::testing::WithParamInterface<int32_t> {};

// The fixture has two styles, so 2 is just past the end, 99 is far past it and -1 lies below it.
// Registration still succeeds in each case, because style zero exists to draw with.
TEST_P(OutOfRangeStyle, IsLoggedOnceAndDrawnAsStyleZero) {
    indicators->styles[0].color = kEnemyRed;
    const uint64_t mark = log.sequence();
    Object& t = target("Odd", {0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(indicators->registerTarget(t.ref(), GetParam()));
    Object& other = target("AlsoOdd", {0.0f, 0.0f, -10.0f});
    EXPECT_TRUE(indicators->registerTarget(other.ref(), GetParam()));
    // Several frames are run so that a warning repeated by drawing would push the count above two.
    for (int i = 0; i < 3; ++i) frame();

    size_t warnings = 0;
    for (size_t i = 0; i < log.lines().size(); ++i) {
        const Log::Line& line = log.lines()[i];
        if (line.text.find("out of range") != std::string::npos) {
            ++warnings;
            EXPECT_EQ(line.level, LogLevel::Warning);
        }
    }
    EXPECT_EQ(warnings, 2u) << "one per target, not one per frame";
    EXPECT_TRUE(log.containsSince(mark, "'Odd'"));
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].marker->color, kEnemyRed);
    EXPECT_EQ(shown()[1].marker->color, kEnemyRed);
}

INSTANTIATE_TEST_SUITE_P(Styles, OutOfRangeStyle, ::testing::Values(2, 99, -1));

TEST_F(IndicatorWorld, StylesShrinkingUnderATargetFallBackToStyleZero) {
    registered("Pickup", {0.0f, 0.0f, 10.0f}, 1);
    frame();
    // Index 1 was valid when registered and stops being valid here, so the display has to check
    // the index again when it draws, not just on registration.
    indicators->styles.pop_back();
    frame();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].marker->color, kEnemyRed);
    EXPECT_EQ(log.countContaining("out of range"), 1u);
}

TEST_F(IndicatorWorld, DestroyedTargetDropsOutAtTheNextFrame) {
    Object& doomed = registered("Doomed", {0.0f, 0.0f, 10.0f});
    Object& kept = registered("Kept", {0.0f, 0.0f, -10.0f});
    frame();
    ASSERT_EQ(shown().size(), 2u);
    // Taken before destroy, as doomed must not be touched afterwards.
    const ObjectRef doomedRef = doomed.ref();
    world->destroy(doomed);
    frame();
    EXPECT_FALSE(indicators->isRegistered(doomedRef));
    EXPECT_EQ(indicators->count(), 1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_FALSE(placed(kept).onScreen);
    // Checks that the one marker still shown stands at the survivor's place and not where the
    // destroyed target was.
    EXPECT_TRUE(near(shown()[0].marker->screenRect().center(), placed(kept).screenPoint, 0.5f));
}

// Destroyed during a frame, before the display runs: gone from that very frame on.
class Destroyer : public Component {
public:
    // Held as a reference, not a pointer: after the first kill the lookup yields null and later
    // frames do nothing.
    ObjectRef victim;
    void onFrame() {
        if (Object* o = world().get(victim)) world().destroy(*o);
    }
};

// Builds its own world because Destroyer must be registered alongside the usual types. The target
// dies in onFrame, before the display's late-frame work, so the first frame ends with no entry and
// an empty pool.
TEST(DestroyedMidFrame, IsNotDrawnInTheFrameItDies) {
    TestWorld scene([](TypeRegistry& r) {
        registerIndicatorTestTypes(r);
        r.addComponent<Destroyer>("Destroyer");
    });
    World& world = *scene.world;
    Object& canvas = world.createObject("Canvas");
    canvas.add<Canvas>();
    auto& display = world.createObject("Hud", &canvas).add<OffscreenIndicators>();
    // One default style is enough for registerTarget to accept index 0.
    display.styles.resize(1);
    world.createObject("Camera").add<Camera>();
    Object& t = world.createObject("Target");
    t.setPosition({0.0f, 0.0f, 10.0f});
    ASSERT_TRUE(display.registerTarget(t.ref(), 0));
    world.createObject("Killer").add<Destroyer>().victim = t.ref();
    world.runFrame(1.0 / 60.0);
    EXPECT_EQ(display.count(), 0);
    EXPECT_EQ(display.poolSize(), 0u) << "no marker was ever needed";
}

// Being inactive hides a target but does not unregister it, so it comes back without a new
// registerTarget call. The parent object is there to show that activity is judged through the
// hierarchy and not by the target's own flag.
TEST_F(IndicatorWorld, InactiveTargetIsHiddenUntilActiveAgain) {
    Object& squad = world->createObject("Squad");
    Object& t = world->createObject("Soldier", &squad);
    t.setPosition({0.0f, 0.0f, 10.0f});
    ASSERT_TRUE(indicators->registerTarget(t.ref(), 0));
    frame();
    ASSERT_TRUE(placed(t).visible);

    t.setActive(false);
    frame();
    EXPECT_TRUE(indicators->isRegistered(t.ref()));
    EXPECT_FALSE(placed(t).visible);
    EXPECT_TRUE(shown().empty());

    t.setActive(true);
    squad.setActive(false);  // an inactive parent hides it just the same
    frame();
    EXPECT_FALSE(placed(t).visible);
    EXPECT_TRUE(shown().empty());

    squad.setActive(true);
    frame();
    EXPECT_TRUE(placed(t).visible);
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(IndicatorWorld, DisabledDisplayHidesWhatItDrew) {
    Object& t = registered("Target", {0.0f, 0.0f, 10.0f});
    frame();
    ASSERT_EQ(shown().size(), 1u);
    // Disabling must also hide markers left from earlier frames, and placements stop reporting
    // visible, though the target stays registered and returns when the display is enabled.
    indicators->setEnabled(false);
    frame();
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(placed(t).visible);
    indicators->setEnabled(true);
    frame();
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(IndicatorWorld, MarkerPoolIsReusedAsTargetsComeAndGo) {
    std::vector<Object*> first;
    for (int i = 0; i < 4; ++i)
        first.push_back(&registered("First" + std::to_string(i), {i * 1.0f, 0.0f, 10.0f}));
    frame();
    ASSERT_EQ(indicators->poolSize(), 4u);
    ASSERT_EQ(hud->childCount(), 4u);
    // Keeps the widget addresses, so that the comparison below can tell reused markers from new
    // ones that merely look alike.
    const std::vector<MarkerWidgets> before = pool();

    // Frees three markers in two ways, two by unregistering and one by destroying the target.
    // Three new targets follow, so 4 - 3 + 3 = 4 markers are needed and the pool has no reason to
    // grow.
    indicators->unregisterTarget(first[0]->ref());
    indicators->unregisterTarget(first[1]->ref());
    world->destroy(*first[2]);
    for (int i = 0; i < 3; ++i)
        registered("Second" + std::to_string(i), {0.0f, i * 1.0f, -10.0f}, 1);
    frame();
    EXPECT_EQ(shown().size(), 4u);
    EXPECT_EQ(indicators->poolSize(), 4u);
    ASSERT_EQ(hud->childCount(), 4u);
    const std::vector<MarkerWidgets> after = pool();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].marker, before[i].marker) << "marker " << i << " was made anew";
        EXPECT_EQ(after[i].arrow, before[i].arrow);
        EXPECT_EQ(after[i].label, before[i].label);
    }

    // The pool does not shrink: with three targets left it still holds four markers, one of them
    // spare.
    indicators->unregisterTarget(first[3]->ref());
    frame();
    EXPECT_EQ(shown().size(), 3u);
    EXPECT_EQ(indicators->poolSize(), 4u);
    // Looks at the whole pool, since shown() would leave out the spare marker being checked.
    for (const MarkerWidgets& m : pool()) {
        if (m.marker->isActiveAndEnabled()) continue;
        EXPECT_FALSE(m.arrow->isActiveAndEnabled()) << "a spare marker keeps its arrow hidden";
        EXPECT_FALSE(m.label->isActiveAndEnabled());
    }
}

TEST_F(IndicatorWorld, MarkerDestroyedFromOutsideIsBuiltAgain) {
    registered("Target", {0.0f, 0.0f, 10.0f});
    frame();
    ASSERT_EQ(hud->childCount(), 1u);
    // Removes the marker object behind the display's back. The display must notice that its pooled
    // widgets are gone and build new ones without using the old pointers.
    world->destroy(*hud->child(0));
    frame();
    frame();
    EXPECT_EQ(indicators->poolSize(), 1u);
    EXPECT_EQ(shown().size(), 1u);
}

// --- finding the display, scenes and scripts
// ------------------------------------------------------

TEST_F(IndicatorWorld, FindReturnsTheActiveDisplayOnly) {
    EXPECT_EQ(OffscreenIndicators::find(*world), indicators);
    // The component itself stays enabled; an inactive owner is enough for find to pass it over.
    hud->setActive(false);
    EXPECT_EQ(OffscreenIndicators::find(*world), nullptr);
}

TEST(FindIndicators, IsNullInAWorldWithoutOne) {
    QuietLog log;
    // find has to cope with a registry that has never heard of the display's type, as well as with
    // the second world, where the type is known but no object carries it.
    TypeRegistry bare;  // not even registered
    World without(bare, log);
    EXPECT_EQ(OffscreenIndicators::find(without), nullptr);

    TypeRegistry full;
    registerRenderTypes(full);
    registerIndicatorTypes(full);
    registerUiTypes(full);
    World empty(full, log);
    empty.createObject("Canvas").add<Canvas>();
    EXPECT_EQ(OffscreenIndicators::find(empty), nullptr);
}

TEST_F(IndicatorWorld, RegistersTheTypesScenesNameWithTheArrowAsAWidget) {
    // Looks types and fields up by the strings scene files use, so renaming one breaks this test
    // before it breaks a scene.
    const TypeInfo* display = registry.find("OffscreenIndicators");
    ASSERT_NE(display, nullptr);
    for (const char* field : {"styles", "camera", "edgeMargin"})
        EXPECT_NE(display->findField(field), nullptr) << field;
    const TypeInfo* arrow = registry.find("IndicatorArrow");
    ASSERT_NE(arrow, nullptr);
    // The fixture registers the indicator types before the UI types, so the link to Widget must
    // hold even though the base is registered later.
    EXPECT_TRUE(arrow->isA(registry.get<Widget>()));
    EXPECT_NE(arrow->findField("sprite"), nullptr) << "the Image fields come through the base";

    // A style as a scene file writes it.
    const Json json = Json::parse(R"([{"color": [0.2, 0.4, 0.6, 1], "sprite": "enemy.png",
        "arrowSprite": "arrow.png", "size": 40, "arrowSize": 24, "showDistance": true,
        "distanceFontSize": 18, "showOnScreen": false, "showOffScreen": true,
        "maxDistance": 150}])");
    std::vector<IndicatorStyle> styles;
    std::string error;
    // Reads through the reflected description of the vector, the array giving one style. Every
    // field written in the JSON is checked below.
    ASSERT_TRUE(readValue(registry, descOf<std::vector<IndicatorStyle>>(), &styles, json, &error))
        << error;
    ASSERT_EQ(styles.size(), 1u);
    const IndicatorStyle& s = styles[0];
    EXPECT_EQ(s.color, (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(s.sprite, "enemy.png");
    EXPECT_EQ(s.arrowSprite, "arrow.png");
    EXPECT_EQ(s.size, 40.0f);
    EXPECT_EQ(s.arrowSize, 24.0f);
    EXPECT_TRUE(s.showDistance);
    EXPECT_EQ(s.distanceFontSize, 18);
    EXPECT_FALSE(s.showOnScreen);
    EXPECT_TRUE(s.showOffScreen);
    EXPECT_EQ(s.maxDistance, 150.0f);
}

// Scenes mark their targets with a component: registered from its first frame, with its style
// and the height it points at, and forgotten with its object.
TEST_F(IndicatorWorld, ATargetComponentRegistersItsObjectFromItsFirstFrame) {
    // A baseline at the same position with no height offset, so that any difference in screen
    // height comes from the component's heightOffset.
    Object& plain = registered("Plain", {0.0f, 0.0f, 10.0f}, 1);
    Object& marked = target("Marked", {0.0f, 0.0f, 10.0f});
    IndicatorTarget& mark = marked.add<IndicatorTarget>();
    mark.style = 1;
    mark.heightOffset = 2.0f;
    // Adding the component registers nothing yet. That leaves time to set style and heightOffset,
    // which are picked up when the first frame registers the object.
    EXPECT_FALSE(indicators->isRegistered(marked.ref()));
    frame();
    ASSERT_TRUE(indicators->isRegistered(marked.ref()));
    // Screen y grows upwards, so pointing 2 units higher must raise the marker; one pixel is the
    // least that counts.
    EXPECT_GT(placed(marked).screenPoint.y, placed(plain).screenPoint.y + 1.0f);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1].marker->color, kPickupGreen);

    const ObjectRef gone = marked.ref();
    world->destroy(marked);
    frame();
    EXPECT_FALSE(indicators->isRegistered(gone));
    EXPECT_EQ(log.countContaining(""), 0u);
}

// A target component may live in a world with no display at all. Its first frame then finds
// nothing to register with and must pass without logging.
TEST(IndicatorTargetWithoutDisplay, StaysQuiet) {
    Log log;
    log.setEcho(false);
    TypeRegistry types;
    registerRenderTypes(types);
    registerIndicatorTypes(types);
    registerUiTypes(types);
    World world(types, log);
    world.createObject("Crate").add<IndicatorTarget>();
    world.runFrame(1.0 / 60.0);
    EXPECT_EQ(log.countContaining(""), 0u);
}

TEST_F(IndicatorWorld, ScriptsRegisterTargetsByPath) {
    Object& squad = world->createObject("Squad");
    Object& t = world->createObject("Enemy", &squad);
    t.setActive(false);  // scripts may name inactive objects too
    // Two outcomes are checked for most calls: the return value of call says whether the method
    // could be run, and result holds what the method returned.
    Json result;
    ASSERT_TRUE(
        world->call(*indicators, "registerTarget", std::vector<Json>{"Squad/Enemy", 1}, &result));
    EXPECT_EQ(result, true);
    EXPECT_TRUE(indicators->isRegistered(t.ref()));
    ASSERT_TRUE(
        world->call(*indicators, "isRegistered", std::vector<Json>{"Squad/Enemy"}, &result));
    EXPECT_EQ(result, true);

    // The target is already registered, so this updates its entry with style 0 and an offset of
    // 1.5, and count() stays at 1.
    ASSERT_TRUE(world->call(*indicators, "registerTargetWithOffset",
                            std::vector<Json>{"Squad/Enemy", 0, 1.5}, &result));
    EXPECT_EQ(indicators->count(), 1);

    // An unknown path is not a failed call: the method runs and returns false.
    ASSERT_TRUE(
        world->call(*indicators, "registerTarget", std::vector<Json>{"Squad/Nobody", 0}, &result));
    EXPECT_EQ(result, false);
    ASSERT_TRUE(
        world->call(*indicators, "unregisterTarget", std::vector<Json>{"Squad/Enemy"}, &result));
    EXPECT_EQ(result, true);
    EXPECT_EQ(indicators->count(), 0);
}

}  // namespace
}  // namespace rf::test
