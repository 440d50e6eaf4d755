// Copies, searches, messages and scheduled operations on objects built directly in a world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace rf {
namespace {

// Builds small object trees in a world and checks copying, reparenting, searching, calling
// operations by name and scheduling them. The component types come first; their describe functions
// register the fields that a copy carries over and the operations that messages, calls and
// schedules look up by name. Some effects are immediate, such as hiding a destroyed object from
// findFirst, while scheduled calls and the removal itself need frames to be run. Refusals are
// checked twice, by the returned value and by the text in the fixture's log.
enum class Team { Red, Blue };

// Carries the forms of reference a copy has to remap: an object reference, a typed component
// reference and a list of object references, next to plain values that are simply carried over.
struct Holder : Component {
    int32_t count = 0;
    std::string label;
    ObjectRef target;
    Ref<Holder> peer;
    std::vector<ObjectRef> marks;
    int32_t hits = 0;  // runtime state
    // Not registered in describe; a copy sets it in its own onCreate.
    bool createdWithTarget = false;

    // Records whether the target already resolved at this moment, which shows if a copy had its
    // references in place before its callbacks ran.
    void onCreate() { createdWithTarget = world().get(target) != nullptr; }

    static void describe(TypeBuilder<Holder>& t) {
        // The first five are registered as fields and hits as state, but a copy takes both kinds:
        // the copy test expects its hits of 9 to come across.
        t.field("count", &Holder::count)
            .field("label", &Holder::label)
            .field("target", &Holder::target)
            .field("peer", &Holder::peer)
            .field("marks", &Holder::marks)
            .state("hits", &Holder::hits);
    }
};

// A base and a derived component type, for searches by base type.
struct Weapon : Component {};
struct Rifle : Weapon {
    // This link is what makes a search for Weapon return a Rifle.
    static void describe(TypeBuilder<Rifle>& t) { t.base<Weapon>(); }
};

struct Target : Component {
    float lastDamage = 0.0f;
    Team team = Team::Red;
    int32_t ticks = 0;
    int32_t* external = nullptr;  // survives the component, for "did it run after destroy"

    // Adds up instead of overwriting, so a message delivered twice would show as a doubled value.
    void hit(float damage) { lastDamage += damage; }
    void setTeam(Team t) { team = t; }
    // Counts in the component and, if set, in an outside counter that can still be read when the
    // component is gone.
    void tick() {
        ++ticks;
        if (external) ++*external;
    }
    static void describe(TypeBuilder<Target>& t) {
        t.op("Hit", &Target::hit).op("SetTeam", &Target::setTeam).op("Tick", &Target::tick);
    }
};

// Has an operation called Hit just as Target does, so one message can be seen to reach two
// components of different types.
struct Armour : Component {
    float absorbed = 0.0f;
    void hit(float damage) { absorbed += damage; }
    static void describe(TypeBuilder<Armour>& t) { t.op("Hit", &Armour::hit); }
};

// Two operations of one name, told apart by how many arguments they take.
struct Till : Component {
    int32_t balance = 0;
    // Starts at a value that no call in the test produces, so a call that did not run cannot pass
    // for one that showed 0.
    int32_t shown = -1;
    void show() { shown = balance; }
    // Changes the balance and then shows it through the version without arguments, so both
    // versions leave their result in shown.
    void show(int32_t amount) {
        balance += amount;
        show();
    }
    static void describe(TypeBuilder<Till>& t) {
        // The casts pick one overload each, as the bare name would be ambiguous. Order matters
        // here: when no version fits the number of arguments, the error describes the one
        // registered first.
        t.op("Show", static_cast<void (Till::*)()>(&Till::show))
            .op("Show", static_cast<void (Till::*)(int32_t)>(&Till::show));
    }
};

class ObjectModelTest : public test::WorldFixture {
protected:
    ObjectModelTest()
        : WorldFixture([](TypeRegistry& r) {
              // Derived before base on purpose: the link must not depend on registration order.
              r.addComponent<Rifle>("Rifle");
              r.addComponent<Weapon>("Weapon");
              r.addComponent<Holder>("Holder");
              r.addComponent<Target>("Target");
              r.addComponent<Armour>("Armour");
              r.addComponent<Till>("Till");
              // These numbers must match the enum's own values, because an argument may be given
              // either as the name or as the number.
              r.addEnum<Team>("Team", {{"Red", 0}, {"Blue", 1}});
          }) {}

    Object& make(const std::string& name, Object* parent = nullptr) {
        return world->createObject(name, parent);
    }
    // A frame of 1/16 s adds up without rounding, so a delay of 0.25 s is reached on exactly the
    // fourth frame.
    void frames(int n, double seconds = 0.0625) {
        for (int i = 0; i < n; ++i) world->runFrame(seconds);
    }
    // Looks for the text anywhere in a line, so callers can give a short piece of the message.
    bool logged(std::string_view text) const { return log.countContaining(text) > 0; }
};

// ---------------------------------------------------------------------------------------------
// Copy

TEST_F(ObjectModelTest, CopyRemapsReferencesInsideTheCopyAndKeepsThoseOutside) {
    // Made outside the tree to be copied, so that references leading out of it can be told from
    // those that must follow the copy.
    Object& outside = make("Outside");
    Holder& outsideHolder = outside.add<Holder>();
    Object& gun = make("Gun");
    gun.setTag("Weapon");
    gun.setLocalPosition({1, 2, 3});
    Object& barrel = make("Barrel", &gun);
    Object& sight = make("Sight", &gun);
    sight.setActive(false);
    Holder& gunHolder = gun.add<Holder>();
    Holder& barrelHolder = barrel.add<Holder>();
    gunHolder.count = 3;
    gunHolder.label = "gun";
    gunHolder.target = barrel.ref();
    gunHolder.peer = world->refTo(barrelHolder);
    // Mixes a reference to the copied root, one to an outside object and one to an inactive child.
    // The copy must keep all three in this order and change the first and the last.
    gunHolder.marks = {gun.ref(), outside.ref(), sight.ref()};
    gunHolder.hits = 9;
    barrelHolder.target = gun.ref();
    barrelHolder.peer = world->refTo(outsideHolder);
    // The enabled flag belongs to what is copied: the copy's barrel must have its Holder disabled
    // too.
    barrelHolder.setEnabled(false);

    Object& copy = world->copy(gun);
    ASSERT_NE(&copy, &gun);
    // Stops the test here if a child is missing, since child returns null past the end and both
    // results are dereferenced next.
    ASSERT_EQ(copy.childCount(), 2u);
    Object& copyBarrel = *copy.child(0);
    Object& copySight = *copy.child(1);
    EXPECT_EQ(copy.name(), "Gun");
    EXPECT_EQ(copy.tag(), "Weapon");
    EXPECT_EQ(copy.localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(copyBarrel.path(), "Gun/Barrel");
    EXPECT_FALSE(copySight.activeSelf());
    EXPECT_TRUE(copy.activeInHierarchy());

    Holder* h = copy.get<Holder>();
    Holder* hb = copyBarrel.get<Holder>();
    ASSERT_TRUE(h && hb);
    EXPECT_NE(h, &gunHolder);
    EXPECT_EQ(h->count, 3);
    EXPECT_EQ(h->label, "gun");
    EXPECT_EQ(h->hits, 9);
    // The original pointed at its own barrel, so the copy must point at the copied barrel and not
    // at the original's.
    EXPECT_EQ(world->get(h->target), &copyBarrel);
    EXPECT_EQ(world->get(h->peer), hb);
    ASSERT_EQ(h->marks.size(), 3u);
    EXPECT_EQ(world->get(h->marks[0]), &copy);
    EXPECT_EQ(world->get(h->marks[1]), &outside);
    EXPECT_EQ(world->get(h->marks[2]), &copySight);
    EXPECT_TRUE(h->createdWithTarget);  // references are remapped before onCreate
    EXPECT_EQ(world->get(hb->target), &copy);
    // The outside Holder has no counterpart in the copy, so this reference still leads to the
    // original component.
    EXPECT_EQ(world->get(hb->peer), &outsideHolder);
    EXPECT_FALSE(hb->enabled());

    // The original is untouched.
    EXPECT_EQ(world->get(gunHolder.target), &barrel);
    EXPECT_EQ(world->get(gunHolder.peer), &barrelHolder);
}

TEST_F(ObjectModelTest, CopyUnderAParent) {
    Object& rack = make("Rack");
    Object& gun = make("Gun");
    gun.add<Holder>();
    Object& copy = world->copy(gun, &rack);
    EXPECT_EQ(copy.path(), "Rack/Gun");
    EXPECT_EQ(copy.parent(), &rack);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(rack.childCount(), 1u);

    // The gun itself is active, so if the second copy is inactive the reason is the rack above it.
    rack.setActive(false);
    Object& hidden = world->copy(gun, &rack);
    EXPECT_FALSE(hidden.activeInHierarchy());
    EXPECT_FALSE(hidden.get<Holder>()->isActiveAndEnabled());
    EXPECT_FALSE(hidden.get<Holder>()->createdWithTarget);
}

// ---------------------------------------------------------------------------------------------
// Hierarchy

TEST_F(ObjectModelTest, ReparentingKeepsTheWorldPoseWhenAsked) {
    Object& parent = make("Parent");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});
    Object& o = make("O");
    o.setLocalPosition({1, 2, 3});
    // The world pose is kept by default, so the local values have to be worked out again. Under a
    // parent scaled by 2 and turned by 90 degrees, the object needs a local scale of 0.5 and the
    // opposite turn to look unchanged; its height of 2 becomes a local 1. The tolerance allows for
    // float rounding on the way.
    o.setParent(&parent);
    EXPECT_TRUE(approxEqual(o.position(), Vec3{1, 2, 3}, 1e-4f));
    EXPECT_TRUE(approxEqual(o.lossyScale(), Vec3{1, 1, 1}, 1e-4f));
    EXPECT_TRUE(approxEqual(o.rotation(), Quat{}, 1e-4f));
    EXPECT_EQ(o.path(), "Parent/O");

    // The local values now count as world values, so the object moves, and its position must equal
    // the local position it already had.
    o.setParent(nullptr, false);  // keeps the local values instead
    EXPECT_EQ(o.parent(), nullptr);
    EXPECT_TRUE(approxEqual(o.position(), o.localPosition(), 1e-6f));
    EXPECT_EQ(parent.childCount(), 0u);
    EXPECT_EQ(world->findByPath("O"), &o);
}

TEST_F(ObjectModelTest, AnObjectCannotGoUnderItsOwnDescendant) {
    Object& a = make("A");
    Object& b = make("B", &a);
    b.setParent(nullptr);
    b.setParent(&a);
    // Would close a ring of two objects with no root. The call is refused with a log message and
    // both parents stay as they were.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_TRUE(logged("own descendant"));
}

TEST_F(ObjectModelTest, ReparentingUnderAnInactiveParentDeactivates) {
    Object& off = make("Off");
    off.setActive(false);
    Holder& h = make("H").add<Holder>();
    // The object and its component keep their own flags throughout. Moving under the inactive
    // parent is enough to switch them off, and moving back out switches them on again.
    h.object().setParent(&off);
    EXPECT_FALSE(h.object().activeInHierarchy());
    EXPECT_FALSE(h.isActiveAndEnabled());
    h.object().setParent(nullptr);
    EXPECT_TRUE(h.isActiveAndEnabled());
}

// ---------------------------------------------------------------------------------------------
// Search

class SearchTest : public ObjectModelTest {
protected:
    // Base (Holder, tag Enemy)
    //   Kid0 (Rifle)
    //   Kid1 (inactive; Holder, Rifle, tag Enemy)
    //     Deep
    // Other (Rifle, Holder, tag Enemy)
    // Asleep (inactive; Holder, name "Kid0")
    SearchTest()
        : base(make("Base")),
          kid0(make("Kid0", &base)),
          kid1(make("Kid1", &base)),
          deep(make("Deep", &kid1)),
          other(make("Other")),
          asleep(make("Asleep")) {
        base.add<Holder>();
        base.setTag("Enemy");
        kid0.add<Rifle>();
        kid1.add<Holder>();
        kid1.add<Rifle>();
        kid1.setTag("Enemy");
        // Switched off after its components were added, so those were created while active and are
        // merely inactive during the searches.
        kid1.setActive(false);
        other.add<Rifle>();
        other.add<Holder>();
        other.setTag("Enemy");
        asleep.add<Holder>();
        // A second object called Kid0, switched on itself but below an inactive parent. The search
        // by name must pass over it even when the first Kid0 is switched off.
        make("Kid0", &asleep);
        asleep.setActive(false);
    }

    // Members are initialised in the order they are declared here, whatever the order in the
    // constructor's list. As parents, base must come before kid0 and kid1, and kid1 before deep;
    // moving one up would pass on an unset reference.
    Object& base;
    Object& kid0;
    Object& kid1;
    Object& deep;
    Object& other;
    Object& asleep;
};

TEST_F(SearchTest, ByTypeIncludingBaseTypesSkipsInactive) {
    EXPECT_EQ(world->findFirst<Holder>(), base.get<Holder>());
    EXPECT_EQ(world->findFirst<Weapon>(), kid0.get<Rifle>());
    EXPECT_EQ(kid0.get<Weapon>(), kid0.get<Rifle>());
    // Kid1 has a Rifle too, but it is inactive and left out. The results come in tree order,
    // Base's child before Other.
    EXPECT_EQ(world->findAll<Weapon>(),
              (std::vector<Weapon*>{kid0.get<Weapon>(), other.get<Weapon>()}));
    EXPECT_EQ(world->findAll<Holder>(),
              (std::vector<Holder*>{base.get<Holder>(), other.get<Holder>()}));
    EXPECT_EQ(world->findFirst<Target>(), nullptr);
    EXPECT_EQ(base.getInChildren<Rifle>(), kid0.get<Rifle>());
    EXPECT_EQ(base.getAllInChildren<Rifle>().size(), 1u);
    // The extra argument takes in inactive objects and so adds Kid1's Rifle to Kid0's.
    EXPECT_EQ(base.getAllInChildren<Rifle>(true).size(), 2u);
    // Walking up stops at the nearest match: Kid1's Holder is returned ahead of Base's, even
    // though Kid1 is inactive.
    EXPECT_EQ(deep.getInParent<Holder>(), kid1.get<Holder>());
}

// A copy that removes itself as it is made must not be found in the frame it goes: the search
// for the single one of a type passes over what is already marked for destruction.
TEST_F(ObjectModelTest, FindFirstSkipsWhatIsMarkedForDestruction) {
    struct Case {
        const char* name;
        bool wholeObject;  // else only its Holder
    };
    for (const Case& c : {Case{"object", true}, Case{"component", false}}) {
        SCOPED_TRACE(c.name);
        // Doomed (Holder)            <- searched first
        //   Below (Rifle)
        // Survivor (Holder, Rifle)
        Object& doomed = make("Doomed");
        Holder& copy = doomed.add<Holder>();
        Rifle& below = make("Below", &doomed).add<Rifle>();
        Object& survivor = make("Survivor");
        survivor.add<Holder>();
        survivor.add<Rifle>();
        // Doomed was made first, so it wins while unmarked. This shows that the later result
        // changes because of the mark.
        EXPECT_EQ(world->findFirst<Holder>(), &copy);
        if (c.wholeObject) {
            world->destroy(doomed);
            EXPECT_EQ(world->findFirst<Weapon>(), survivor.get<Rifle>()) << "its subtree goes too";
        } else {
            world->destroy(copy);
            // With just the component marked, the object stays in use, so the Rifle on its child
            // is still found ahead of the survivor's.
            EXPECT_EQ(world->findFirst<Weapon>(), &below);
        }
        EXPECT_EQ(world->findFirst<Holder>(), survivor.get<Holder>());
        world->destroy(doomed);
        world->destroy(survivor);
        // Clears both trees out of the world before the next case; a survivor left behind would be
        // found first there.
        frames(1);
    }
}

TEST_F(SearchTest, ByTypeSkipsWhatIsMarkedForDestruction) {
    // A mark on the object above the component hides it as much as one on the component.
    Object& crate = make("Crate");
    Object& lid = make("Lid", &crate);
    lid.add<Target>();
    Target& spare = make("Spare").add<Target>();
    EXPECT_EQ(world->findFirst<Target>(), lid.get<Target>());
    // No frame is run between this and the next search: the mark alone hides the Target on the
    // child.
    world->destroy(crate);
    EXPECT_EQ(world->findFirst<Target>(), &spare);

    // Marks Base's Holder but not Base. The Holders on Kid1 and Asleep are inactive, so Other's is
    // the next candidate, and once Other is marked none is left.
    world->destroy(*base.get<Holder>());
    EXPECT_EQ(world->findFirst<Holder>(), other.get<Holder>());
    world->destroy(other);
    EXPECT_EQ(world->findFirst<Holder>(), nullptr);
    // A timed destruction marks nothing until it is due.
    Object& fuse = make("Fuse");
    Holder& burning = fuse.add<Holder>();
    // Five seconds away and no frame run, so the object must still be found.
    world->destroy(fuse, 5.0f);
    EXPECT_EQ(world->findFirst<Holder>(), &burning);
}

TEST_F(SearchTest, ByTagAndNameSkipInactive) {
    EXPECT_EQ(world->findByTag("Enemy"), &base);
    // Kid1 carries the tag as well but is inactive, so two of the three tagged objects are
    // returned.
    EXPECT_EQ(world->findAllByTag("Enemy"), (std::vector<Object*>{&base, &other}));
    EXPECT_EQ(world->findByTag("Nobody"), nullptr);
    EXPECT_EQ(world->findByName("Kid0"), &kid0);
    EXPECT_EQ(world->findByName("Kid1"), nullptr);
    EXPECT_EQ(world->findByName("Asleep"), nullptr);
    kid0.setActive(false);
    EXPECT_EQ(world->findByName("Kid0"), nullptr);  // the one under Asleep is inactive too
}

TEST_F(SearchTest, ByPathAndChildIndex) {
    struct Case {
        const char* path;
        bool includeInactive;
        Object* want;
    };
    // A leading slash makes no difference. Inactive objects along the way count as well: Deep is
    // itself switched on, but its path needs the flag because Kid1 above it is off.
    const Case cases[] = {
        {"Base", false, &base},
        {"Base/Kid0", false, &kid0},
        {"/Base/Kid0", false, &kid0},
        {"Base/Kid1", false, nullptr},
        {"Base/Kid1", true, &kid1},
        {"Base/Kid1/Deep", true, &deep},
        {"Base/Kid1/Deep", false, nullptr},
        {"Asleep", false, nullptr},
        {"Asleep", true, &asleep},
        {"Base/Nope", true, nullptr},
        {"Nope", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.includeInactive ? " (inactive too)" : ""));
        EXPECT_EQ(world->findByPath(c.path, c.includeInactive), c.want);
    }
    // Here the path starts below the object, and inactive objects are included unless the second
    // argument is false.
    EXPECT_EQ(base.find("Kid1/Deep"), &deep);
    EXPECT_EQ(base.find("Kid1/Deep", false), nullptr);
    EXPECT_EQ(base.find(""), &base);
    EXPECT_EQ(base.child(0), &kid0);
    EXPECT_EQ(base.child(1), &kid1);
    // An index past the last child gives null, so callers can probe without checking the count.
    EXPECT_EQ(base.child(2), nullptr);
    EXPECT_EQ(deep.path(), "Base/Kid1/Deep");
}

// ---------------------------------------------------------------------------------------------
// Messages and calls

TEST_F(ObjectModelTest, MessagesReachEveryComponentThatTakesThem) {
    Object& o = make("Tank");
    Target& t = o.add<Target>();
    Armour& a = o.add<Armour>();
    // Registers no operation called Hit, so the message has to pass it by without an error.
    o.add<Holder>();
    const Json three[] = {Json(3)};  // an integer for a float parameter
    EXPECT_TRUE(o.deliver("Hit", three));
    EXPECT_FLOAT_EQ(t.lastDamage, 3.0f);
    EXPECT_FLOAT_EQ(a.absorbed, 3.0f);

    const Json blue[] = {Json("Blue")};
    EXPECT_TRUE(o.deliver("SetTeam", blue));
    EXPECT_EQ(t.team, Team::Blue);
    // An enum argument may also be a number; 0 is the value registered for Red. Going back from
    // Blue makes the change visible.
    const Json red[] = {Json(0)};
    EXPECT_TRUE(o.deliver("SetTeam", red));
    EXPECT_EQ(t.team, Team::Red);
    EXPECT_EQ(log.countContaining(""), 0u);
}

TEST_F(ObjectModelTest, AnOperationOfASharedNameIsPickedByItsArguments) {
    Till& till = make("Till").add<Till>();
    const Json fifteen[] = {Json(15)};
    EXPECT_TRUE(world->call(till, "Show", fifteen));
    EXPECT_EQ(till.shown, 15);
    // Set directly, without a call, so shown can become 20 only if the version without arguments
    // runs.
    till.balance = 20;
    EXPECT_TRUE(world->call(till, "Show", {}));
    EXPECT_EQ(till.shown, 20);
    // A scheduled call takes no arguments, so it is the one without.
    till.balance = 30;
    // Even with no delay the call is left to the frame loop, so a frame is run before the result
    // is read.
    ASSERT_TRUE(till.schedule("Show", 0.0f));
    frames(1);
    EXPECT_EQ(till.shown, 30);
    // No version takes two: the error names the first.
    const Json two[] = {Json(1), Json(2)};
    EXPECT_FALSE(world->call(till, "Show", two));
    EXPECT_TRUE(logged("Till.Show: argument 3: expects 0 argument(s), got 2"));
}

TEST_F(ObjectModelTest, MessageNobodyTakes) {
    Object& parent = make("Hangar");
    Object& o = make("Tank", &parent);
    o.add<Holder>();
    // The last argument says that a receiver is not required. The call still returns false, but a
    // missing receiver is then not an error; by default it is logged as one.
    EXPECT_FALSE(o.deliver("Explode", {}, false));
    EXPECT_EQ(log.countContaining(""), 0u);  // optional: silent
    EXPECT_FALSE(o.deliver("Explode"));
    // One failed message must give one line, and the entry has to exist before it is read below.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    // The object's full path is in the text, so the sender's target can be found among objects of
    // the same name.
    EXPECT_NE(log.lines()[0].text.find("Hangar/Tank"), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find("Explode"), std::string::npos);
}

TEST_F(ObjectModelTest, BadArgumentsAreLoggedAndNotCalled) {
    Object& o = make("Tank");
    Target& t = o.add<Target>();
    struct Case {
        const char* name;
        std::vector<Json> args;
        const char* logged;
    };
    // Covers a wrong type, a missing argument, an unknown enum name and an unknown operation. In
    // each case the call must be refused before the component is touched, which the two checks
    // after the loop confirm.
    const Case cases[] = {
        {"Hit", {Json("lots")}, "expected a number"},
        {"Hit", {}, "expects 1 argument"},
        {"SetTeam", {Json("Green")}, "Green"},
        {"Nope", {}, "has no operation \"Nope\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message left by an earlier case could satisfy the checks of a later one.
        log.clear();
        EXPECT_FALSE(world->call(t, c.name, c.args));
        EXPECT_TRUE(logged(c.logged)) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_TRUE(logged("Tank:Target"));
    }
    EXPECT_FLOAT_EQ(t.lastDamage, 0.0f);
    EXPECT_EQ(t.team, Team::Red);
}

// ---------------------------------------------------------------------------------------------
// Scheduled operations (frames of 1/16 s so that every due time falls on a frame exactly)

TEST_F(ObjectModelTest, ScheduledOnceAfterAScaledDelay) {
    Target& t = make("T").add<Target>();
    ASSERT_TRUE(t.schedule("Tick", 0.25f));
    EXPECT_TRUE(t.isScheduled("Tick"));
    EXPECT_TRUE(t.isScheduled());
    // Three frames come to 0.1875 s of the 0.25 s delay. The ten paused frames add nothing, so one
    // more frame after the pause is enough.
    frames(3);
    EXPECT_EQ(t.ticks, 0);
    world->time().requestScale(rf::TimeOwner::Pause, 0.0f);
    frames(10);
    EXPECT_EQ(t.ticks, 0);
    world->time().clearScale(rf::TimeOwner::Pause);
    frames(1);
    EXPECT_EQ(t.ticks, 1);
    EXPECT_FALSE(t.isScheduled("Tick"));
    // Without a repeat interval the call is dropped once it has run, so twenty more frames change
    // nothing.
    frames(20);
    EXPECT_EQ(t.ticks, 1);
}

TEST_F(ObjectModelTest, ScheduledRepeating) {
    Target& t = make("T").add<Target>();
    // The second number is the wait before the first run and the third the interval after it. The
    // due times fall on frames 2, 6, 10 and 14; the next would be frame 18, past the sixteen run
    // here.
    ASSERT_TRUE(t.schedule("Tick", 0.125f, 0.25f));
    frames(16);  // one second: at 0.125, 0.375, 0.625 and 0.875
    EXPECT_EQ(t.ticks, 4);
    EXPECT_TRUE(t.isScheduled("Tick"));
    t.cancelScheduled("Tick");
    EXPECT_FALSE(t.isScheduled());
    frames(16);
    EXPECT_EQ(t.ticks, 4);
}

TEST_F(ObjectModelTest, SameOperationScheduledTwiceRunsTwiceAndCancelTakesBoth) {
    Target& t = make("T").add<Target>();
    ASSERT_TRUE(t.schedule("Tick", 0.0625f));
    // Adds a second entry and does not replace the first: one runs on the first frame, the other
    // on the second.
    ASSERT_TRUE(t.schedule("Tick", 0.125f));
    frames(2);
    EXPECT_EQ(t.ticks, 2);

    ASSERT_TRUE(t.schedule("Tick", 0.0625f));
    ASSERT_TRUE(t.schedule("Tick", 0.125f, 0.0625f));
    // Cancelling by name takes the single call and the repeating one together, so the count stays
    // at 2 through the next four frames.
    t.cancelScheduled("Tick");
    EXPECT_FALSE(t.isScheduled("Tick"));
    frames(4);
    EXPECT_EQ(t.ticks, 2);

    ASSERT_TRUE(t.schedule("Tick", 0.0625f));
    t.cancelAllScheduled();
    frames(2);
    EXPECT_EQ(t.ticks, 2);
}

TEST_F(ObjectModelTest, ScheduledCallsDieWithTheirObject) {
    // Lives in the test and not in the component, because t must not be read once the frames below
    // have destroyed it.
    int runs = 0;
    Object& o = make("T");
    Target& t = o.add<Target>();
    t.external = &runs;
    ASSERT_TRUE(t.schedule("Tick", 0.25f, 0.0625f));
    // Destroyed before the first run is due on frame 4. Had the schedule outlived the object, ten
    // frames would have counted seven runs.
    world->destroy(o);
    frames(10);
    EXPECT_EQ(runs, 0);
}

TEST_F(ObjectModelTest, SchedulingWhatCannotBeScheduled) {
    Target& t = make("T").add<Target>();
    // The name is checked when scheduling, so a wrong one is refused here and not when the call
    // would fall due.
    EXPECT_FALSE(t.schedule("Explode", 1.0f));
    EXPECT_TRUE(logged("Explode"));
    EXPECT_TRUE(logged("T:Target"));
    EXPECT_EQ(log.lines().back().level, LogLevel::Error);
    // A scheduled call passes no arguments, so an operation that needs one is turned down even
    // though its name is known.
    EXPECT_FALSE(t.schedule("Hit", 1.0f));  // takes an argument
    EXPECT_TRUE(logged("takes arguments"));
    // Neither refusal may leave an entry behind in the queue.
    EXPECT_FALSE(t.isScheduled());
}

}  // namespace
}  // namespace rf
