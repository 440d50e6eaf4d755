// Scene loading: callback order of a loaded scene, templates, keeping objects across loads,
// asynchronous loads and the errors a bad scene file produces.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/core/JsonReader.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace rf {
namespace {

using Calls = std::vector<std::string>;
// Where Probe::note writes. SceneTest points it at its own log while a test runs; when it is null,
// note drops the call, so a Probe outside the fixture's lifetime records nothing.
Calls* gCalls = nullptr;

enum class Team { Red, Blue };

// A plain record with no callbacks of its own. Errors inside an array of them name the element
// counted from zero, then the field: "[2].reward" is the third reward.
struct Reward {
    int32_t reward = 0;
    std::string item;
    static void describe(TypeBuilder<Reward>& t) {
        t.field("reward", &Reward::reward).field("item", &Reward::item);
    }
};

// Logs its lifecycle callbacks, so a test can compare their exact order, and carries one field of
// several kinds a scene file can set. The log holds object names, not paths: two objects that
// share a name give identical entries.
struct Probe : Component {
    // Registered with classField, so a scene file that sets "made" is refused with the same
    // "runtime state" error as "hits".
    static inline int32_t made = 0;  // class-wide
    int32_t count = 0;
    std::string label;
    Team team = Team::Red;
    ObjectRef target;
    Ref<Probe> peer;
    std::vector<Reward> rewards;
    int32_t hits = 0;  // runtime state
    // Taken once, inside onCreate, because checking the references from a test after the frame
    // would not show whether they were already bound when the callback ran. An empty reference
    // counts as bound.
    bool boundAtCreate = false;
    bool sawLastRootAtCreate = false;

    // Builds entries such as "A.onCreate". The suffix after the dot is what SceneTest::only
    // filters by, so changing the format breaks the expected lists in the tests.
    void note(const char* what) {
        if (gCalls) gCalls->push_back(object().name() + "." + what);
    }
    void onCreate() {
        note("onCreate");
        // Every reference of a loaded scene is bound before the first onCreate.
        boundAtCreate =
            (peer.empty() || world().get(peer)) && (target.empty() || world().get(target));
        // The scene-wide searches skip inactive objects: the whole scene is active by now.
        sawLastRootAtCreate = world().findByName("Second") != nullptr;
    }
    void onEnable() { note("onEnable"); }
    void onFirstFrame() { note("onFirstFrame"); }
    void onFrame() { note("onFrame"); }
    void onDisable() { note("onDisable"); }
    void onDestroy() { note("onDestroy"); }

    // The strings are the keys scene files use. Entries made with field can be set from a file;
    // those made with state and classField are known to the loader but refused, which bad_state
    // and bad_class_field check.
    static void describe(TypeBuilder<Probe>& t) {
        t.field("count", &Probe::count)
            .field("label", &Probe::label)
            .field("team", &Probe::team)
            .field("target", &Probe::target)
            .field("peer", &Probe::peer)
            .field("rewards", &Probe::rewards)
            .state("hits", &Probe::hits)
            .classField("made", &Probe::made);
    }
};

// Gives bad_ref_type a component of the wrong type to name: a peer has to be a Probe, and the
// expected error says "Silent is not a Probe".
struct Silent : Component {};

// Fields with limits of their own, and fields that only have the defaults.
struct Bounded : Component {
    std::string caption;
    int32_t pellets = 1;
    float rate = 0.0f;
    std::vector<std::string> tags;
    std::vector<Reward> rewards;  // Reward.item has the default length
    std::string note;
    std::vector<int32_t> numbers;

    // Combines two limits in one: at most 2 elements, each at most 3 bytes long. ["abc", "xyz"]
    // passes, ["a", "b", "c"] fails on the count, and ["a", "four"] fails on element [1].
    static FieldLimits shortTags() {
        FieldLimits l = FieldLimits::count(2);
        l.maxLength = 3;
        return l;
    }
    // Limits are inclusive, so pellets takes 1 and 4 but neither 0 nor 5. The last three fields
    // pass no limits and fall back to the FieldLimits defaults, which the tests use to reach the
    // default text length and array size.
    static void describe(TypeBuilder<Bounded>& t) {
        t.field("caption", &Bounded::caption, FieldLimits::length(8))
            .field("pellets", &Bounded::pellets, FieldLimits::range(1, 4))
            .field("rate", &Bounded::rate, FieldLimits::range(0, 10))
            .field("tags", &Bounded::tags, shortTags())
            .field("rewards", &Bounded::rewards)
            .field("note", &Bounded::note)
            .field("numbers", &Bounded::numbers);
    }
};

// The parent of the scenes folder, not the folder itself: scene "main" is scenes/main.json below
// it, while validateFile is given the full path.
const std::string kDataDir = std::string(RIDGEFIRE_TEST_DATA_DIR) + "/core";

// One root per entry of `children`, with that many children; every object has `probes` Probes
// whose fields need binding.
std::string generatedScene(const std::vector<int>& children, int probes = 1) {
    // Each of the probes gets the same fields, so an object with several of them holds equal
    // copies that differ in nothing a file can set.
    auto probesWith = [probes](Json fields) {
        Json list = Json::array();
        for (int i = 0; i < probes; ++i) list.push_back({{"type", "Probe"}, {"fields", fields}});
        return list;
    };
    // The total is the sum of the entries plus one root for each: {2} gives R0, C0 and C1, so 3
    // objects, and thirty entries of 99 give 30 * 99 + 30 = 3000.
    Json objects = Json::array();
    for (size_t r = 0; r < children.size(); ++r) {
        const std::string name = "R" + std::to_string(r);
        Json kids = Json::array();
        for (int c = 0; c < children[r]; ++c) {
            // A child's count equals its index, so C98 holds 98 and a test can tell that the right
            // fields reached the right object. Child names repeat under each root, so look them up
            // by path, as in "R29/C98".
            kids.push_back(
                {{"name", "C" + std::to_string(c)}, {"components", probesWith({{"count", c}})}});
        }
        // The root refers to its own first child, which is built after it, so the reference can't
        // be bound while the root is being made. An entry of 0 would leave this path without an
        // object, and a scene with an unresolved reference is refused.
        objects.push_back({{"name", name},
                           {"components", probesWith({{"target", name + "/C0"}})},
                           {"children", kids}});
    }
    return Json{{"objects", objects}}.dump();
}

void registerTypes(TypeRegistry& reg) {
    // The numbers have to agree with the enumerators' own values, which follow from their
    // declaration order: Red is 0 and Blue is 1.
    reg.addEnum<Team>("Team", {{"Red", 0}, {"Blue", 1}});
    reg.addRecord<Reward>("Reward");
    reg.addComponent<Probe>("Probe");
    reg.addComponent<Silent>("Silent");
    reg.addComponent<Bounded>("Bounded");
}

// Runs each test in a world with the test types registered, the data folder set and Probe's log
// connected. A usual test loads a scene, calls frame to let the switch happen, then compares what
// take returns.
class SceneTest : public test::WorldFixture {
protected:
    SceneTest() : WorldFixture(registerTypes) {
        gCalls = &calls;
        world->scenes().setAssetsDir(kDataDir);
        // One fixed step lasts as long as 64000 of the 1/64 s frames, far more than a test runs.
        // This holds until a replacing load puts the default step back.
        world->time().setFixedDeltaTime(1000.0f);
    }
    // The world belongs to the base class and would otherwise be destroyed after this class's
    // members. Its Probes may log while they are torn down, so the world has to go while calls
    // still exists, and gCalls is cleared after that.
    ~SceneTest() override {
        world.reset();
        gCalls = nullptr;
    }

    SceneManager& scenes() { return world->scenes(); }
    void frame() { world->runFrame(1.0 / 64); }
    // Empties the log as it returns it, so each comparison covers just the calls since the
    // previous take. A test that doesn't care about earlier calls has to take and drop them first.
    Calls take() { return std::exchange(calls, {}); }
    // Compares the end of each entry, so it accepts a bare callback or "Name.callback". "onFrame"
    // doesn't pick up "onFirstFrame", as that ends in "stFrame".
    static Calls only(const Calls& all, std::string_view callback) {
        Calls out;
        for (const std::string& c : all) {
            if (c.ends_with(callback)) out.push_back(c);
        }
        return out;
    }
    // The true makes the search include inactive objects, such as "Hidden". A path that leads
    // nowhere gives null; callers that dereference the result directly rely on the scene holding
    // that object.
    Probe* probeAt(std::string_view path) const {
        Object* o = world->findByPath(path, true);
        return o ? o->get<Probe>() : nullptr;
    }
    // Loads "main" and runs it for a frame.
    void startMain() {
        // The first frame ends with the switch and its onCreate and onEnable calls, the second
        // delivers onFirstFrame. With both dropped, a later frame logs nothing but onFrame for
        // Root, A and B. A failed ASSERT here returns from this helper, not from the test that
        // called it.
        ASSERT_TRUE(scenes().load("main"));
        frame();
        frame();
        take();
    }
    // Counts the top-level objects of the active scene, or 0 when there is none. For "main" that
    // is 3: Root, Second and Hidden.
    size_t rootCount() const {
        const SceneRecord* s = world->scene(world->activeSceneId());
        return s ? s->roots.size() : 0;
    }
    // With "main" running, a load of `scene` fails, now and asynchronously, with an error that
    // holds every one of `mentions`; it is the last line logged, and main goes on untouched.
    void expectRefusedWhileMainRuns(const std::string& scene,
                                    const std::vector<std::string>& mentions) {
        // Needs startMain to have run and the log to be empty, because the frame below is compared
        // with an exact list. The calls are taken again before the end, so tests can use this
        // repeatedly in a loop.
        std::string error;
        // The immediate load reads and checks the file during the call, so the error is there on
        // return, without a frame having run.
        EXPECT_FALSE(scenes().load(scene, false, &error));
        for (const std::string& m : mentions) EXPECT_NE(error.find(m), std::string::npos) << m;
        EXPECT_EQ(scenes().lastError(), error);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back().level, LogLevel::Error);
        EXPECT_EQ(log.lines().back().text, error);

        frame();
        // A refused load must leave nothing queued: this frame would otherwise end with main's
        // onDisable and onDestroy calls in the list.
        EXPECT_EQ(take(), (Calls{"Root.onFrame", "A.onFrame", "B.onFrame"}));
        EXPECT_EQ(scenes().activeName(), "main");
        EXPECT_EQ(rootCount(), 3u);

        AsyncOperation op = scenes().loadAsync(scene);
        // A fault may show at once or while the load is being worked on, so up to three frames are
        // allowed. The bound keeps an operation that never ends from hanging the test.
        for (int i = 0; i < 3 && !op.done(); ++i) frame();
        EXPECT_TRUE(op.done());
        EXPECT_TRUE(op.failed());
        // Both ways of loading have to word the same fault identically, so the text from the
        // immediate load is the expected value here.
        EXPECT_EQ(scenes().lastError(), error);
        EXPECT_TRUE(only(take(), "onDestroy").empty());
        EXPECT_EQ(rootCount(), 3u);
    }

    Calls calls;
};

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(SceneTest, ALoadedSceneIsBoundBeforeItsCallbacksRunInHierarchyOrder) {
    ASSERT_TRUE(scenes().load("main"));
    EXPECT_TRUE(take().empty());  // the switch waits for the end of the frame
    EXPECT_EQ(world->findByName("Root"), nullptr);
    frame();
    // Parents come before children, and each object gets onCreate and onEnable together before the
    // next one starts. Second's Probe is disabled, so it is created but not enabled; Hidden is
    // inactive, so it gets neither call yet.
    EXPECT_EQ(take(), (Calls{"Root.onCreate", "Root.onEnable", "A.onCreate", "A.onEnable",
                             "B.onCreate", "B.onEnable", "Second.onCreate"}));
    EXPECT_TRUE(probeAt("Root")->boundAtCreate);
    EXPECT_TRUE(probeAt("Root/B")->boundAtCreate);
    EXPECT_TRUE(probeAt("Root")->sawLastRootAtCreate);
    EXPECT_EQ(world->get(probeAt("Root")->peer), probeAt("Root/B"));
    frame();
    // All three onFirstFrame calls come before the first onFrame, so a component can count on the
    // others having started when its first onFrame runs.
    EXPECT_EQ(take(), (Calls{"Root.onFirstFrame", "A.onFirstFrame", "B.onFirstFrame",
                             "Root.onFrame", "A.onFrame", "B.onFrame"}));
    EXPECT_EQ(scenes().activeName(), "main");
    EXPECT_EQ(scenes().activeIndex(), 0);

    // The delayed onCreate and onEnable run inside setActive itself, which is why the calls are
    // compared without another frame.
    world->findByPath("Hidden", true)->setActive(true);
    EXPECT_EQ(take(), (Calls{"Hidden.onCreate", "Hidden.onEnable"}));
}

// Covers the object's own keys (tag, position, layer, active), the component's enabled flag and
// its fields. The references are checked through world->get, since a field holds a handle and not
// a pointer.
TEST_F(SceneTest, ObjectKeysAndFieldsAreApplied) {
    startMain();
    Object* root = world->findByName("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(world->findByPath("Root/A")->layer(), 4);
    EXPECT_EQ(probeAt("Root")->count, 1);
    EXPECT_EQ(probeAt("Root/B")->team, Team::Blue);
    EXPECT_EQ(world->get(probeAt("Root/B")->target), world->findByName("Second"));
    EXPECT_EQ(world->get(probeAt("Root/A")->target), root);
    EXPECT_EQ(world->get(probeAt("Root/A")->peer), probeAt("Root/B"));  // the field's own type
    EXPECT_FALSE(probeAt("Second")->enabled());
    EXPECT_FALSE(world->findByPath("Hidden", true)->activeSelf());
}

// An unknown name gives index -1 and an index past the end gives an empty name, so neither lookup
// fails loudly; callers have to test for these values.
TEST_F(SceneTest, LoadByBuildIndexAndTheBuildList) {
    ASSERT_TRUE(scenes().loadBuildList());
    EXPECT_EQ(scenes().buildCount(), 3u);
    EXPECT_EQ(scenes().buildIndexOf("second"), 1);
    EXPECT_EQ(scenes().buildIndexOf("nowhere"), -1);
    EXPECT_EQ(scenes().sceneNameAt(2), "templated");
    EXPECT_EQ(scenes().sceneNameAt(3), "");
    ASSERT_TRUE(scenes().load(1));
    frame();
    EXPECT_EQ(scenes().activeName(), "second");
    EXPECT_EQ(scenes().activeIndex(), 1);
    EXPECT_NE(world->findByName("Other"), nullptr);
}

TEST_F(SceneTest, SwitchingDestroysTheOldSceneInOrderBeforeTheNewOneStarts) {
    startMain();
    ASSERT_TRUE(scenes().load("second"));
    frame();
    // The old scene still gets its onFrame, then onDisable for the whole scene, then onDestroy,
    // and after that the new scene wakes. Second was never enabled, so it has no onDisable but
    // does get onDestroy; Hidden never woke and gets neither.
    EXPECT_EQ(take(),
              (Calls{"Root.onFrame", "A.onFrame", "B.onFrame", "Root.onDisable", "A.onDisable",
                     "B.onDisable", "Root.onDestroy", "A.onDestroy", "B.onDestroy",
                     "Second.onDestroy", "Other.onCreate", "Other.onEnable"}));
    EXPECT_EQ(world->findByName("Root"), nullptr);
}

TEST_F(SceneTest, KeptObjectsSurviveASwitchWithTheirComponents) {
    startMain();
    Object* root = world->findByName("Root");
    Probe* rootProbe = probeAt("Root");
    // Keeping an object keeps its children too, as the check on Root/B shows. Second is a separate
    // root and goes with the scene.
    world->keepAcrossLoads(*root);
    EXPECT_TRUE(root->keptAcrossLoads());
    EXPECT_TRUE(world->findByPath("Root/B")->keptAcrossLoads());
    ASSERT_TRUE(scenes().load("second"));
    frame();
    EXPECT_EQ(only(take(), "onDestroy"), (Calls{"Second.onDestroy"}));
    ASSERT_EQ(world->findByName("Root"), root);
    // The same pointer as before the load: kept components are carried over, not rebuilt, so their
    // runtime state and the references among them stay good.
    EXPECT_EQ(root->get<Probe>(), rootProbe);
    EXPECT_EQ(world->get(rootProbe->peer), probeAt("Root/B"));
    // References are looked up on use, so one to a destroyed object resolves to null instead of
    // dangling. Code in kept objects has to expect that after a switch.
    EXPECT_EQ(world->get(probeAt("Root/B")->target), nullptr);  // pointed into the old scene
    frame();
    // The kept Probes don't get a second onFirstFrame. They run onFrame before the new scene's
    // objects, the reverse of the search order checked next.
    EXPECT_EQ(take(), (Calls{"Other.onFirstFrame", "Root.onFrame", "A.onFrame", "B.onFrame",
                             "Other.onFrame"}));
    // Searches see the kept objects after the scene's own.
    EXPECT_EQ(world->findFirst<Probe>(), probeAt("Other"));
    // Root, A and B were kept, and Other came with the new scene.
    EXPECT_EQ(world->findAll<Probe>().size(), 4u);
}

// The scene's own objects are searched before the kept ones; a copy there that removes itself
// must not stand in for the kept instance in the meantime.
TEST_F(SceneTest, ASearchPassesOverASceneCopyOnItsWayOutToTheKeptOne) {
    startMain();
    world->keepAcrossLoads(*world->findByName("Root"));
    ASSERT_TRUE(scenes().load("second"));
    frame();
    ASSERT_EQ(world->findFirst<Probe>(), probeAt("Other"));
    world->destroy(*world->findByName("Other"));
    // Checked before any frame has run: the search has to skip Other from the moment destroy is
    // called, not from when the object is gone.
    EXPECT_EQ(world->findFirst<Probe>(), probeAt("Root"));
    frame();
    EXPECT_EQ(world->findByName("Other"), nullptr);
    EXPECT_EQ(world->findFirst<Probe>(), probeAt("Root"));
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
    startMain();
    ASSERT_TRUE(scenes().load("second", true));
    frame();
    EXPECT_TRUE(only(take(), "onDestroy").empty());
    EXPECT_NE(world->findByName("Root"), nullptr);
    EXPECT_NE(world->findByName("Other"), nullptr);
    EXPECT_EQ(scenes().activeName(), "main");
}

// Whatever paused, slowed or re-stepped the clock went with the old scene; a scene loaded on
// top of the active one leaves the clock alone.
TEST_F(SceneTest, AReplacingLoadStartsTheClockAfreshAnAdditiveOneDoesNot) {
    // Each round begins with startMain, whose replacing load clears the requests and the step left
    // by the round before, so the two rounds don't affect each other.
    for (const bool additive : {false, true}) {
        SCOPED_TRACE(additive ? "additive" : "replacing");
        startMain();
        Time& clock = world->time();
        // Three owners ask for different scales at once. The pause wins with 0, and the other two
        // requests stay on record behind it, which is why the checks ask for them one by one and
        // not just for the resulting scale.
        clock.requestScale(TimeOwner::Pause, 0.0f);
        clock.requestScale(TimeOwner::SlowMotion, 0.25f);
        clock.requestScale(TimeOwner::Normal, 0.5f);
        clock.setFixedDeltaTime(0.005f);
        ASSERT_TRUE(scenes().load("second", additive));
        EXPECT_EQ(clock.timeScale(), 0.0f) << "nothing changes before the switch";
        // The switch happens although the time scale is 0, so a scene can be replaced while the
        // game is paused.
        frame();
        EXPECT_EQ(clock.timeScale(), additive ? 0.0f : 1.0f);
        EXPECT_EQ(clock.hasRequest(TimeOwner::SlowMotion), additive);
        EXPECT_EQ(clock.hasRequest(TimeOwner::Normal), additive);
        EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), additive ? 0.005f : Time::kDefaultFixedStep);
    }
}

// ---------------------------------------------------------------------------------------------
// Templates

TEST_F(SceneTest, TemplatesTakeRootAndFieldOverridesAndResolveFromTheirOwnRoot) {
    // Values are layered from the inside out. The lid's count ends as 2 for LidRoot, as 5 inside
    // CrateB, where the crate overrides it, and as 7 inside CrateA, where the scene overrides the
    // crate.
    ASSERT_TRUE(scenes().load("templated"));
    frame();
    Object* crateA = world->findByPath("Yard/CrateA");
    Object* crateB = world->findByPath("Yard/CrateB");
    ASSERT_TRUE(crateA && crateB);
    EXPECT_EQ(crateA->localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(crateB->localPosition(), (Vec3{0, 0, 0}));

    struct Case {
        const char* path;
        int32_t count;
        const char* label;
        const char* target;  // path of the object its target field points at
    };
    const Case cases[] = {
        {"Yard/CrateA", 1, "a", "Yard/CrateA/Lid"},
        {"Yard/CrateA/Lid", 7, "lid", "Yard/CrateA/Lid"},  // the scene beats the crate
        {"Yard/CrateA/Lid/Hinge", 0, "", "Yard/CrateB"},   // the scene's paths in its overrides
        {"Yard/CrateB", 1, "", "Yard/CrateB/Lid"},
        {"Yard/CrateB/Lid", 5, "lid", "Yard/CrateB/Lid"},  // the crate beats the lid
        {"LidRoot", 2, "lid", "LidRoot"},
        {"LidRoot/Hinge", 0, "", "LidRoot/Hinge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Probe* p = probeAt(c.path);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->count, c.count);
        EXPECT_EQ(p->label, c.label);
        // Target paths inside a template start at that template's own root, so the two crates lead
        // to different lids. A path given in the scene's override starts at the scene instead,
        // which is how CrateA's Hinge reaches CrateB.
        Object* target = world->get(p->target);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->path(), c.target);
        EXPECT_TRUE(p->boundAtCreate);
    }
    // The same template reference, resolved once per copy: each crate has its own lid as peer and
    // never the other crate's.
    EXPECT_EQ(world->get(probeAt("Yard/CrateA")->peer), probeAt("Yard/CrateA/Lid"));
    EXPECT_EQ(world->get(probeAt("Yard/CrateB")->peer), probeAt("Yard/CrateB/Lid"));
}

// One copy of a template can leave parts of it off: they are built, bound and inactive, so
// nothing in them wakes up; the other copies are whole.
TEST_F(SceneTest, ATemplateCopyCanLeavePartsInactive) {
    ASSERT_TRUE(scenes().load("inactive"));
    frame();
    const Calls created = only(take(), "onCreate");
    // Both crates contain a Hinge and the log has names without paths, so a count of 1 is what
    // shows that one of them stayed asleep.
    EXPECT_EQ(std::count(created.begin(), created.end(), "Hinge.onCreate"), 1) << "CrateB's only";
    Object* hingeA = world->findByPath("CrateA/Lid/Hinge", true);
    ASSERT_NE(hingeA, nullptr);
    EXPECT_FALSE(hingeA->activeSelf());
    EXPECT_EQ(world->get(probeAt("CrateA/Lid/Hinge")->target), hingeA) << "bound all the same";
    EXPECT_TRUE(world->findByPath("CrateA/Lid")->activeSelf());
    EXPECT_TRUE(world->findByPath("CrateB/Lid/Hinge")->activeInHierarchy());
}

// ---------------------------------------------------------------------------------------------
// Errors: each names the file, the object, the component and the field, and the scene that was
// running goes on.

struct BadScene {
    const char* scene;
    // Pieces the error has to contain, each searched for on its own, so their order in the message
    // isn't checked.
    std::vector<const char*> mentions;
};

// Takes the fixture's running world and helpers from SceneTest and one BadScene per test from the
// parameter, so a new faulty file needs just a row in the table and the file itself.
class SceneErrorTest : public SceneTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneErrorTest, NamesWhereAndTheRunningSceneGoesOn) {
    startMain();
    const BadScene& bad = GetParam();
    expectRefusedWhileMainRuns(bad.scene, {bad.mentions.begin(), bad.mentions.end()});
}

// One fault per file, with enough of the message to prove that it names the place. The last two
// rows aren't files: a name that leaves the scenes folder is refused as a name, and a name made of
// digits is taken as a build index. For bad_in_template the message names both the template and
// the scene that includes it.
const BadScene kBadScenes[] = {
    {"bad_type", {"bad_type.json", "\"Root/Child\"", "unknown component type \"Nope\""}},
    {"bad_field", {"bad_field.json", "\"Root/Child\"", "Probe", "\"colour\"", "no such field"}},
    {"bad_value",
     {"bad_value.json", "\"Root/Child\"", "Probe", "\"count\"", "expected an integer"}},
    {"bad_enum", {"bad_enum.json", "\"Root\"", "\"team\"", "Green"}},
    {"bad_record", {"bad_record.json", "\"Chest\"", "\"rewards\"", "[2].reward", "\"lots\""}},
    {"bad_ref", {"bad_ref.json", "\"Root/Child\"", "\"target\"", "Root/Missing"}},
    {"bad_ref_type", {"bad_ref_type.json", "\"peer\"", "Silent is not a Probe"}},
    {"bad_state", {"bad_state.json", "\"Root\"", "\"hits\"", "runtime state"}},
    {"bad_class_field", {"bad_class_field.json", "\"made\"", "runtime state"}},
    {"bad_key", {"bad_key.json", "\"Root/Child\"", "\"colour\"", "unknown key"}},
    {"bad_loop", {"bad_loop.json", "loop", "includes itself"}},
    {"bad_template", {"bad_template.json", "absent.json", "cannot open"}},
    {"bad_override", {"bad_override.json", "\"Box/Lid\"", "Probe", "\"count\""}},
    {"bad_inactive", {"bad_inactive.json", "\"Box\"", "\"inactive\": no object \"Lid/Spring\""}},
    {"bad_in_template",
     {"templates/broken.json", "included at \"Root\" by", "bad_in_template.json",
      "\"Root/Box/Inner\"", "\"count\"", "expected an integer"}},
    {"malformed", {"malformed.json", "line 4, column 5: malformed JSON"}},
    {"deep", {"deep.json", "line 1, column 108: nested deeper than 96 levels"}},
    {"nothere", {"nothere.json", "cannot open"}},
    {"../main", {"bad scene name"}},
    {"9", {"no scene with build index 9"}},
};

INSTANTIATE_TEST_SUITE_P(Files, SceneErrorTest, ::testing::ValuesIn(kBadScenes),
                         [](const ::testing::TestParamInfo<BadScene>& param) {
                             // GoogleTest accepts letters, digits and underscores in parameter
                             // names, so "../main" becomes "_main" and "bad_type" becomes
                             // "_badtype". Two scenes that differ just in punctuation would end up
                             // with the same name, which GoogleTest rejects.
                             std::string name;
                             for (char c : std::string(param.param.scene)) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return "_" + name;
                         });

// Files whose JSON the reader refuses, written for each test: the scene, a template it includes
// or the build list; the running scene goes on.
class BadJsonTest : public SceneTest {
protected:
    // The scratch folder exists by now, as members are initialised before the constructor's body.
    // The order below matters: main has to be loaded before the assets folder changes, because the
    // scratch folder has no main.json.
    BadJsonTest() {
        assets.write("scenes/build.json", R"({"scenes": ["main"]})");
        startMain();  // from the test data; the broken files come from the scratch folder
        scenes().setAssetsDir(assets.str());
    }
    // "line 1, column C" of the first `what` in a one-line text.
    static std::string placeOf(const std::string& text, const std::string& what) {
        // find counts from 0 and columns from 1. In the scene with "position": [0, 1e309], 43
        // characters come before the number, so the place is column 44. The text sought must not
        // occur earlier in the line.
        return "line 1, column " + std::to_string(text.find(what) + 1);
    }
    test::TempDir assets{"rf-core-json"};
};

// These overflow a double as well, whose largest value is about 1.8e308. 2e308 lies just above
// that, and -1e309 covers the negative side.
const char* const kOutOfRange[] = {"1e309", "-1e309", "2e308"};

TEST_F(BadJsonTest, NumbersBeyondAFloatInASceneOrATemplate) {
    for (const std::string number : kOutOfRange) {
        SCOPED_TRACE(number);
        const std::string scene =
            R"({"objects": [{"name": "N", "position": [0, )" + number + "]}]}";
        assets.write("scenes/number.json", scene);
        expectRefusedWhileMainRuns("number", {assets.file("scenes/number.json"),
                                              placeOf(scene, number) + ": number " + number +
                                                  " is beyond the range of a float"});

        const std::string object = R"({"object": {"name": "T", "scale": [1, 1, )" + number + "]}}";
        assets.write("scenes/templates/far.json", object);
        // The fault is in the template, so the error has to name the including scene as well as
        // the template's file, with the place counted in the template's text.
        assets.write("scenes/includer.json", R"({"objects": [{"template": "far"}]})");
        expectRefusedWhileMainRuns("includer", {"includer.json", "template \"far\"",
                                                assets.file("scenes/templates/far.json"),
                                                placeOf(object, number) + ": number " + number});
    }
}

TEST_F(BadJsonTest, NumbersBeyondAFloatInTheBuildList) {
    for (const std::string number : kOutOfRange) {
        SCOPED_TRACE(number);
        const std::string list = R"({"scenes": ["main", )" + number + "]}";
        assets.write("scenes/build.json", list);
        std::string error;
        EXPECT_FALSE(scenes().loadBuildList(&error));
        // The whole message is compared here, not just pieces of it, so any change of wording or
        // punctuation in the reader's errors shows up in this test.
        EXPECT_EQ(error, assets.file("scenes/build.json") + ": " + placeOf(list, number) +
                             ": number " + number + " is beyond the range of a float");
        EXPECT_EQ(log.lines().back().text, error);
        frame();
        EXPECT_EQ(take(), (Calls{"Root.onFrame", "A.onFrame", "B.onFrame"}));
    }
}

TEST_F(BadJsonTest, TruncatedDeepOrTooManyValues) {
    struct Case {
        const char* name;
        std::string scene;
        std::string object;  // templates/part.json, when the scene includes it
        std::vector<std::string> mentions;
    };
    std::string tooMany = R"({"objects": [], "comment": [)";
    // A comma goes before each element but the first. The array alone holds the full number of
    // values allowed, so together with the objects and arrays around it the document goes over the
    // limit.
    for (size_t i = 0; i < JsonLimits::kMaxValues; ++i) tooMany += i ? ",0" : "0";
    tooMany += "]}";
    const std::string included = R"({"objects": [{"template": "part"}]})";
    // The truncated texts are 35 and 38 characters long, and the error points one past the end, at
    // columns 36 and 39. In the deep template 36 characters and two open objects come before the
    // brackets, so the 95th bracket opens level 97, at column 36 + 95 = 131.
    const Case cases[] = {
        {"truncated scene",
         R"({"objects": [{"name": "A"}, {"name")",
         "",
         {"line 1, column 36: malformed JSON: syntax error"}},
        {"truncated template",
         included,
         R"({"object": {"name": "P", "children": [)",
         {"templates/part.json: line 1, column 39: malformed JSON"}},
        {"deep template",
         included,
         R"({"object": {"name": "P", "comment": )" + std::string(96, '[') + std::string(96, ']') +
             "}}",
         {"templates/part.json: line 1, column 131: nested deeper than 96 levels"}},
        // The document, its array and one value too many in the comment.
        {"too many values",
         tooMany,
         "",
         {"line 1, column " + std::to_string(29 + 2 * (JsonLimits::kMaxValues - 3)) +
          ": more than 2097152 values"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.write("scenes/broken.json", c.scene);
        // A template left by an earlier case stays in the folder, which does no harm because the
        // cases without one don't include it.
        if (!c.object.empty()) assets.write("scenes/templates/part.json", c.object);
        expectRefusedWhileMainRuns("broken", c.mentions);
    }
}

// A field's limits are declared beside it; strings and arrays without any get the defaults.
TEST_F(BadJsonTest, FieldsPastTheirLimitsAreRefusedNamingTheField) {
    const std::string longNote(FieldLimits::kDefaultMaxLength + 1, 'n');
    // Parentheses turn the vector into a flat array of 1025 numbers; braces could be read as a
    // list holding that array.
    const Json manyNumbers = Json(std::vector<int>(FieldLimits::kDefaultMaxCount + 1, 7));
    struct Case {
        const char* name;
        Json fields;
        std::string why;  // after "field \"NAME\": "
    };
    const Case cases[] = {
        {"text length", {{"caption", "nine char"}}, "a string of 9 bytes is too long: at most 8"},
        {"above a range", {{"pellets", 5}}, "5 is out of bounds: from 1 to 4 allowed"},
        {"below a range", {{"pellets", 0}}, "0 is out of bounds: from 1 to 4 allowed"},
        {"float above", {{"rate", 10.5}}, "10.5 is out of bounds: from 0 to 10 allowed"},
        {"float below", {{"rate", -1}}, "-1 is out of bounds"},
        {"array size",
         {{"tags", {"a", "b", "c"}}},
         "an array of 3 elements is too long: at most 2"},
        {"each element", {{"tags", {"a", "four"}}}, "[1]: a string of 4 bytes is too long"},
        {"default length",
         {{"note", longNote}},
         "a string of 1025 bytes is too long: at most 1024"},
        {"default length in a record",
         {{"rewards", {{{"reward", 1}}, {{"item", longNote}}}}},
         "[1].item: a string of 1025 bytes"},
        {"default array size",
         {{"numbers", manyNumbers}},
         "an array of 1025 elements is too long: at most 1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The faulty component sits in a child, so the message has to give the full path
        // "Holder/Part" and not just the object's own name.
        const Json scene = {
            {"objects",
             {{{"name", "Holder"},
               {"children",
                {{{"name", "Part"},
                  {"components", {{{"type", "Bounded"}, {"fields", c.fields}}}}}}}}}}};
        assets.write("scenes/bounded.json", scene.dump());
        // The expected field name is the key of the first entry, so each case must hold exactly
        // one field.
        const std::string field = c.fields.begin().key();
        expectRefusedWhileMainRuns(
            "bounded",
            {assets.file("scenes/bounded.json"),
             "object \"Holder/Part\": component \"Bounded\": field \"" + field + "\": " + c.why});
    }
}

TEST_F(BadJsonTest, FieldsAtTheirLimitsLoad) {
    // Each value sits exactly on its upper limit: 8 bytes of caption, 4 pellets, 2 tags of 3
    // bytes, and 1024 for both defaults. The rate is written as an integer, which a float field
    // accepts.
    const Json fields = {{"caption", "eight ch"},
                         {"pellets", 4},
                         {"rate", 10},
                         {"tags", {"abc", "xyz"}},
                         {"note", std::string(FieldLimits::kDefaultMaxLength, 'n')},
                         {"numbers", std::vector<int>(FieldLimits::kDefaultMaxCount, 7)}};
    const Json scene = {
        {"objects",
         {{{"name", "Holder"}, {"components", {{{"type", "Bounded"}, {"fields", fields}}}}}}}};
    assets.write("scenes/bounded.json", scene.dump());
    std::string error;
    ASSERT_TRUE(scenes().load("bounded", false, &error)) << error;
    frame();
    const Bounded* b = world->findByName("Holder")->get<Bounded>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pellets, 4);
    EXPECT_EQ(b->tags.size(), 2u);
    EXPECT_EQ(b->numbers.size(), FieldLimits::kDefaultMaxCount);
}

TEST_F(SceneTest, ALaterLoadInTheSameFrameReplacesAnEarlierOne) {
    startMain();
    // Both loads succeed when called, but the first never gets its switch: none of its objects
    // appear in the world, not even inactive ones, and no onCreate of it runs.
    ASSERT_TRUE(scenes().load("templated"));
    ASSERT_TRUE(scenes().load("second"));
    frame();
    EXPECT_EQ(scenes().activeName(), "second");
    EXPECT_EQ(world->findByPath("Yard", true), nullptr);
    EXPECT_TRUE(only(take(), "Crate.onCreate").empty());
}

TEST_F(SceneTest, TemplatesNestSixteenDeep) {
    test::TempDir assets{"rf-core-scenes"};
    assets.write("scenes/build.json", R"({"scenes": []})");
    // One file more than the limit, so 17 files from t0 to t16, each including the next. Starting
    // at t0 nests 17 templates and is refused; starting at t1 nests 16 and loads.
    const int kDepth = SceneManager::kMaxTemplateNesting + 1;
    for (int i = 0; i < kDepth; ++i) {
        Json object = {{"name", "T" + std::to_string(i)}};
        if (i + 1 < kDepth) object["children"] = {{{"template", "t" + std::to_string(i + 1)}}};
        assets.write("scenes/templates/t" + std::to_string(i) + ".json",
                     Json{{"object", object}}.dump());
    }
    assets.write("scenes/deepest.json", R"({"objects": [{"template": "t0"}]})");
    assets.write("scenes/deep_enough.json", R"({"objects": [{"template": "t1"}]})");
    scenes().setAssetsDir(assets.str());

    std::string error;
    EXPECT_FALSE(scenes().load("deepest", false, &error));
    EXPECT_NE(error.find("templates nested deeper than 16"), std::string::npos) << error;
    ASSERT_TRUE(scenes().load("deep_enough", false, &error)) << error;
    frame();
    // Builds "T1/T2/.../T16", so the last lookup proves that the innermost template was built too.
    std::string path = "T1";
    for (int i = 2; i < kDepth; ++i) path += "/T" + std::to_string(i);
    EXPECT_NE(world->findByPath(path), nullptr) << path;
}

TEST_F(SceneTest, ValidateFileReportsWithoutSwitching) {
    startMain();
    std::string error;
    EXPECT_TRUE(scenes().validateFile(kDataDir + "/scenes/templated.json", &error)) << error;
    EXPECT_FALSE(scenes().validateFile(kDataDir + "/scenes/bad_value.json", &error));
    EXPECT_NE(error.find("\"count\""), std::string::npos);
    // A frame has to pass before the check, since a switch queued by mistake would show up at its
    // end and not before.
    frame();
    EXPECT_EQ(scenes().activeName(), "main");
    EXPECT_EQ(world->findByPath("Yard"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Asynchronous loads

class AsyncLoadTest : public SceneTest {
protected:
    // The scene is large enough that building it takes several frames, which the tests below
    // depend on to see a load in progress.
    AsyncLoadTest() {
        assets.write("scenes/build.json", R"({"scenes": ["big"]})");
        assets.write("scenes/big.json", generatedScene(std::vector<int>(30, 99)));  // 3000 objects
        world->scenes().setAssetsDir(assets.str());
    }
    test::TempDir assets{"rf-core-scenes"};
};

TEST_F(AsyncLoadTest, ProgressRisesHoldsUntilAllowedThenSwitches) {
    world->createObject("Old").add<Probe>();
    AsyncOperation op = scenes().loadAsync("big");
    ASSERT_TRUE(op.valid());
    // Holds the finished scene back. Progress then climbs to 0.9 and stays there, and done stays
    // false until activation is allowed.
    op.setAllowActivation(false);
    std::vector<float> progress{op.progress()};
    for (int i = 0; i < 100 && op.progress() < 0.9f; ++i) {
        frame();
        progress.push_back(op.progress());
    }
    ASSERT_GE(progress.size(), 4u);
    for (size_t i = 1; i < progress.size(); ++i) {
        // Strictly greater: each frame before the hold has to get some work done. At least four
        // readings are required above, so the build is known to be spread over three frames or
        // more.
        EXPECT_GT(progress[i], progress[i - 1]) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);

    // Drops the calls of the loading frames, so the count below is exactly the five frames of the
    // hold.
    take();
    for (int i = 0; i < 5; ++i) {
        frame();
        EXPECT_FLOAT_EQ(op.progress(), 0.9f);
        EXPECT_FALSE(op.done());
    }
    EXPECT_EQ(only(take(), "onFrame"), Calls(5, "Old.onFrame"));  // the old scene runs on
    EXPECT_EQ(world->findByName("R0"), nullptr);

    op.setAllowActivation(true);
    frame();
    EXPECT_TRUE(op.done());
    EXPECT_FALSE(op.failed());
    EXPECT_FLOAT_EQ(op.progress(), 1.0f);
    // Old gets a last onFrame and is torn down in that same frame, before the new scene's objects
    // wake. Each generated object has one Probe, so 3000 onCreate calls mean 3000 objects.
    Calls switched = take();
    ASSERT_GE(switched.size(), 3u);
    EXPECT_EQ(switched[0], "Old.onFrame");
    EXPECT_EQ(switched[1], "Old.onDisable");
    EXPECT_EQ(switched[2], "Old.onDestroy");
    EXPECT_EQ(only(switched, "onCreate").size(), 3000u);
    EXPECT_EQ(world->findByName("Old"), nullptr);
    EXPECT_EQ(world->findAll<Probe>().size(), 3000u);
    EXPECT_EQ(world->get(probeAt("R29")->target), world->findByPath("R29/C0"));
    EXPECT_EQ(probeAt("R29/C98")->count, 98);
}

// Two buttons tapped in one frame, or one routine's load on top of another's: one switch, the
// later request's, and whoever holds the earlier request's operation sees that switch finish.
TEST_F(AsyncLoadTest, SwitchesAskedForInOneFrameAreOneLoad) {
    assets.write("scenes/small.json", generatedScene({2}));  // 3 objects
    struct Case {
        const char* name;
        bool firstAsync;
        const char* first;
        bool secondAsync;
        const char* second;
        // The number of onCreate calls expected from both requests together. It equals the second
        // scene's size, so anything the first request put into the world would make it too high.
        size_t created;
    };
    const Case cases[] = {
        {"the same scene twice", true, "big", true, "big", 3000},
        {"an asynchronous load, then another scene at once", true, "big", false, "small", 3},
        {"a load at once, then another scene asynchronously", false, "small", true, "big", 3000},
        {"two asynchronous loads of two scenes", true, "small", true, "big", 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the calls left from the previous case, whose scene is still running when this one
        // starts.
        take();
        AsyncOperation first, second;
        if (c.firstAsync) {
            first = scenes().loadAsync(c.first);
        } else {
            ASSERT_TRUE(scenes().load(c.first));
        }
        if (c.secondAsync) {
            second = scenes().loadAsync(c.second);
        } else {
            ASSERT_TRUE(scenes().load(c.second));
        }
        for (int i = 0; i < 100 && scenes().loading(); ++i) frame();
        EXPECT_FALSE(scenes().loading());
        EXPECT_EQ(scenes().activeName(), c.second);
        EXPECT_EQ(only(take(), "onCreate").size(), c.created);
        for (const AsyncOperation* op : {&first, &second}) {
            // An immediate load returns no operation, so that variable is still a default one and
            // has nothing to check.
            if (!op->valid()) continue;
            EXPECT_TRUE(op->done());
            EXPECT_FALSE(op->failed());
            EXPECT_FLOAT_EQ(op->progress(), 1.0f);
        }
        if (first.valid() && second.valid()) {
            // Both handles share one state, even when they asked for different scenes. A finished
            // first operation therefore means that the switch took place, not that its own scene
            // was loaded.
            EXPECT_EQ(first.state(), second.state());
        }
    }
}

// A load that fails while it builds ends its operation as failed, so a loading bar waiting on it
// is not left hanging; the scene that was running goes on.
TEST_F(AsyncLoadTest, AFaultFoundMidBuildEndsTheOperationAsFailed) {
    Json scene = Json::parse(generatedScene(std::vector<int>(30, 99)));
    // The last child of the last root, so the loader meets the wrong type after nearly everything
    // else has been built.
    scene["objects"][29]["children"][98]["components"][0]["fields"]["count"] = "many";
    assets.write("scenes/broken.json", scene.dump());
    world->createObject("Old").add<Probe>();
    AsyncOperation op = scenes().loadAsync("broken");
    ASSERT_FALSE(op.done()) << "the fault lies deep in the file, past the first frame's work";
    for (int i = 0; i < 100 && !op.done(); ++i) frame();
    EXPECT_TRUE(op.done());
    EXPECT_TRUE(op.failed());
    EXPECT_NE(scenes().lastError().find("broken"), std::string::npos) << scenes().lastError();
    EXPECT_NE(scenes().lastError().find("\"count\""), std::string::npos) << scenes().lastError();
    EXPECT_NE(world->findByName("Old"), nullptr);
    EXPECT_FALSE(scenes().loading());
}

TEST_F(AsyncLoadTest, ProgressNeverRunsBackwards) {
    // The second root's many children only come to light once the first root is built.
    assets.write("scenes/lopsided.json", generatedScene({1499, 3000}));
    // The scene has 1500 + 3001 = 4501 objects. If progress were measured against the objects
    // known so far, it would drop when the second root's children are found.
    AsyncOperation op = scenes().loadAsync("lopsided");
    float last = op.progress();
    int frames = 0;
    while (!op.done() && frames < 100) {
        frame();
        ++frames;
        // Equal readings are allowed here, unlike in the test with the hold: a frame may leave the
        // value where it was but must not lower it.
        EXPECT_GE(op.progress(), last) << "frame " << frames;
        last = op.progress();
    }
    EXPECT_TRUE(op.done());
    EXPECT_FALSE(op.failed());
    // Makes sure the comparison above ran on several frames and not on a load that was over at
    // once.
    EXPECT_GT(frames, 5);
}

TEST_F(AsyncLoadTest, ARoutineCanWaitForIt) {
    struct Waiter : Component {
        bool loaded = false;
        AsyncOperation op;
        Routine wait() {
            // Reads the member op when the routine gets here, so op has to be assigned before
            // startRoutine is called, as the test does below.
            co_await rf::done(op);
            loaded = true;
        }
    };
    // Waiter isn't among the fixture's types, so the test builds its own registry and world. The
    // registry is declared first and so outlives the world that uses it.
    TypeRegistry own;
    registerTypes(own);
    own.addComponent<Waiter>("Waiter");
    World w(own, log, 0);
    w.scenes().setAssetsDir(assets.str());
    Object& keeper = w.createObject("Keeper");
    // The load replaces the scene, and without this the keeper would be destroyed in the switch
    // together with the routine that waits for it.
    w.keepAcrossLoads(keeper);
    Waiter& waiter = keeper.add<Waiter>();
    waiter.op = w.scenes().loadAsync("big");
    waiter.startRoutine(waiter.wait());
    int frames = 0;
    while (!waiter.loaded && frames < 100) {
        w.runFrame(1.0 / 64);
        ++frames;
    }
    EXPECT_TRUE(waiter.loaded);
    // Shows that the routine really was suspended over several frames and didn't run straight
    // through.
    EXPECT_GT(frames, 2);
    EXPECT_NE(w.findByName("R0"), nullptr);
}

TEST_F(AsyncLoadTest, AWorldGoingAwayMidLoadFreesWhatWasBuilt) {
    // A world of its own, so the test can destroy it at a chosen moment while the fixture's world
    // stays as it is.
    auto w = std::make_unique<World>(registry, log, 0);
    w->scenes().setAssetsDir(assets.str());
    AsyncOperation op = w->scenes().loadAsync("big");
    w->runFrame(1.0 / 64);
    ASSERT_FALSE(op.done());
    // Destroys the world with the scene partly built while op still refers to that load, so the
    // handle has to cope with outliving its world.
    w.reset();

    w = std::make_unique<World>(registry, log, 0);
    w->scenes().setAssetsDir(assets.str());
    // The second state to tear down: the scene is complete but not yet part of the world, because
    // no frame has run since the load.
    ASSERT_TRUE(w->scenes().load("big"));  // built, waiting for the end of the frame
    w.reset();
}

}  // namespace
}  // namespace rf
