/*
 * Runs short scripts through ScenarioRunner on real engines and checks the returned code, the text
 * on out and the text on err. Small component types, registered as each engine is built, give the
 * scripts fields, operations and a looked-up record to act on, while scene files supply the
 * starting values. In the ScenarioTest fixture one engine keeps its world and preferences from one
 * run to the next, so a test can load a scene, change it from C++ and run another script. The
 * frame limit and hash tests build engines of their own. A failed expectation is reported on out,
 * an error in the script on err.
 */
#include "platform/scenario/ScenarioRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "support/QuietEngine.h"

namespace rf {
namespace {

const std::string kAssets = std::string(RIDGEFIRE_TEST_DATA_DIR) + "/scenario/assets";

// --- test types ------------------------------------------------------------------------------

enum class Mood { Calm, Angry, Sleepy };

struct Reward {
    int32_t coins = 0;
    std::string item;
    static void describe(TypeBuilder<Reward>& b) {
        b.field("coins", &Reward::coins).field("item", &Reward::item);
    }
};

// Nested on purpose: a record inside a record, plus an object reference, so that paths such as
// levels[0].reward.coins and levels[0].LevelObj.name have several steps to walk.
struct LevelInfo {
    std::string title;
    Reward reward;
    ObjectRef levelObj;
    // The registered name is what scripts and scene files use, and it need not be the C++ name:
    // levelObj is reached as "LevelObj", with a capital.
    static void describe(TypeBuilder<LevelInfo>& b) {
        b.field("title", &LevelInfo::title)
            .field("reward", &LevelInfo::reward)
            .field("LevelObj", &LevelInfo::levelObj);
    }
};

// Holds one field of every kind a script walks through.
class Probe : public Component {
public:
    // One value for the whole process, not one per probe or per engine. Setting it through @Probe
    // is seen through Other:Probe too, and it stays set when an engine is destroyed.
    static inline int32_t limit = 10;

    int32_t count = 0;
    // 1.5 has an exact binary form, so a script can compare it with == without relying on any
    // rounding.
    float speed = 1.5f;
    bool armed = false;
    std::string label = "probe";
    Mood mood = Mood::Calm;
    Vec3 offset;
    std::vector<int32_t> numbers;
    std::vector<LevelInfo> levels;
    ObjectRef target;
    Ref<Probe> buddy;
    // Counts the frames this probe has played, which lets scripts measure how many frames a
    // command took: 1 straight after a load, 4 after three more.
    int32_t ticks = 0;
    int32_t selectedIndex = -1;  // found in `levels` whenever "selected" is read

    void onFrame() { ++ticks; }
    void add(int32_t n) { count += n; }
    // Stores the index unchecked, so it may point past the end of levels. The range is checked in
    // selected() at each read, which is what lets levels shrink or grow after the choice was made.
    void select(int32_t index) { selectedIndex = index; }
    // Finds the record afresh from the index and returns a pointer into levels, valid only until
    // that vector changes. With selectedIndex 1 and three levels it gives the second one; once
    // levels is emptied, 1 is out of range and the result is null.
    const LevelInfo* selected() const {
        // The negative test comes first so that the cast to size_t only ever sees values from 0
        // up; -1 is the starting value and means nothing is selected.
        if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= levels.size())
            return nullptr;
        return &levels[static_cast<size_t>(selectedIndex)];
    }
    // Writes to the log and not to the runner's streams, so that expect-log and expect-no-log have
    // lines to search for.
    void shout(std::string text) { log().info("probe says " + text); }

    // The order here is visible from outside, since dump prints members in the order they are
    // registered. The kind of registration matters as well: "selected" is a lookup, which scripts
    // can read but not set through, and "limit" is a class field, which the world hash leaves out.
    static void describe(TypeBuilder<Probe>& b) {
        b.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("armed", &Probe::armed)
            .field("label", &Probe::label)
            .field("mood", &Probe::mood)
            .field("offset", &Probe::offset)
            .field("numbers", &Probe::numbers)
            .field("levels", &Probe::levels)
            .field("target", &Probe::target)
            .field("buddy", &Probe::buddy)
            .state("ticks", &Probe::ticks)
            .lookup<&Probe::selected>("selected")
            .classField("limit", &Probe::limit)
            .op("add", &Probe::add)
            .op("select", &Probe::select)
            .op("shout", &Probe::shout);
    }
};

class SuperProbe : public Probe {
public:
    int32_t power = 0;
    // The base call brings in what Probe registers, so a script can read ticks on a SuperProbe as
    // well as its own power.
    static void describe(TypeBuilder<SuperProbe>& b) {
        b.base<Probe>().field("power", &SuperProbe::power);
    }
};

// Wanders on the seeded random numbers, so the world's state depends on the seed.
class Wanderer : public Component {
public:
    // Moves the object by a random step between -1 and 1 along x each frame. Two worlds with the
    // same seed therefore take the same path, and different seeds soon part, which the hash tests
    // depend on.
    void onFrame() {
        Vec3 p = object().localPosition();
        p.x += random().range(-1.0f, 1.0f);
        object().setLocalPosition(p);
    }
};

// Passed to the Engine constructor, so the types are known before a script is checked or a scene
// is loaded. A type left out here is an "unknown component type" to scripts, as @Nope is in the
// error table.
void registerTestTypes(TypeRegistry& r) {
    r.addEnum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}, {"Sleepy", 2}});
    r.addRecord<Reward>("Reward");
    r.addRecord<LevelInfo>("LevelInfo");
    r.addComponent<Probe>("Probe");
    r.addComponent<SuperProbe>("SuperProbe");
    r.addComponent<Wanderer>("Wanderer");
}

// The seed is fixed, 0 unless a test asks for another, so that a run can be repeated exactly.
EngineConfig testConfig(uint64_t seed = 0) {
    EngineConfig c = test::quietEngineConfig(kAssets);
    c.seed = seed;
    return c;
}

// Holds one engine and one runner for a whole test. Repeated calls to run() go on with the same
// world and the same preferences, and the two streams collect output until the test clears them.
class ScenarioTest : public ::testing::Test {
protected:
    // A test that sets the static limit would otherwise leave its value to the next one: one
    // script here sets 3, while another expects 10 right after a load.
    void SetUp() override { Probe::limit = 10; }

    int run(std::string_view script) { return runner_.runText(script, "test.scn"); }
    std::string report() const { return "out:\n" + out_.str() + "err:\n" + err_.str(); }

    std::ostringstream out_;
    std::ostringstream err_;
    // Declared after the streams and before runner_, which keeps using all three: members are
    // built in this order and destroyed in reverse, so the runner goes first.
    Engine engine_{testConfig(), registerTestTypes};
    ScenarioRunner runner_{engine_, out_, err_};
};

// --- commands --------------------------------------------------------------------------------

TEST_F(ScenarioTest, ExpectComparesEveryKindOfField) {
    EXPECT_EQ(run(R"(load probe
expect @Probe count == 2
expect @Probe count >= 2
expect @Probe count < 3
expect @Probe speed == 1.5
expect @Probe speed > 1.4
expect @Probe armed == false
expect @Probe label == "probe"
expect @Probe mood == "Angry"
expect @Probe mood == 1
expect @Probe mood != "Calm"
expect @Probe offset == [1, 2, 3]
expect @Probe offset.y == 2
expect @Probe numbers == [1, 2, 3]
expect @Probe numbers[2] == 3
expect @Probe levels[1] == {"title": "two", "reward": {"coins": 7, "item": "key"}, "LevelObj": null}
expect @Probe target == "Root/Level A"
expect @Probe buddy == "Other:Probe"
expect @Probe limit == 10
expect @Probe enabled == true
)"),
              ScenarioRunner::kPassed)
        << report();
}

TEST_F(ScenarioTest, MembersWalkThroughReferencesArraysAndRecordPointers) {
    EXPECT_EQ(run(R"(load probe
expect @Probe levels[0].reward.coins == 5
expect @Probe levels[0].LevelObj.name == "Level A"
expect @Probe levels[0].LevelObj.position == [0, 1, 0]
expect @Probe target.activeInTree == true
expect @Probe buddy.label == "other"
expect @Probe buddy.buddy == null
call @Probe select 1
expect @Probe selected.title == "two"
expect @Probe selected.reward.item == "key"
expect Root children == 2
expect "FPS Player/Camera" position.y == 1.5
expect Root/Hidden:Probe label == "hidden"
expect Root/Hidden activeInTree == false
)"),
              ScenarioRunner::kPassed)
        << report();
}

// The record is found again at every read: replacing the array under it (here grown, so its
// storage moves) neither leaves a dangling record behind nor keeps the old one.
TEST_F(ScenarioTest, ALookedUpRecordIsFoundInTheArrayAsItIsNow) {
    ASSERT_EQ(run(R"(load probe
call @Probe select 1
expect @Probe selected.title == "two"
set @Probe levels [{"title": "new one"}, {"title": "new two"}, {"title": "new three"}]
expect @Probe selected.title == "new two"
dump @Probe selected
hash
set @Probe levels []
dump @Probe selected
hash
)"),
              ScenarioRunner::kPassed)
        << report();
    // Out holds a JSON value, a hash line, a second JSON value and a last hash line. They are read
    // in that order, and the word and digest have to be taken off before the second value can be
    // parsed.
    std::istringstream in(out_.str());
    Json grown, emptied;
    in >> grown;
    EXPECT_EQ(grown["title"], "new two");
    std::string word, hash;
    in >> word >> hash >> emptied;
    EXPECT_TRUE(emptied.is_null()) << out_.str();
}

// @Probe finds the SuperProbe and then reads power, a member Probe itself does not have: the
// member is looked up on the component's real type, not on the type named in the target.
TEST_F(ScenarioTest, TypeTargetsFindDerivedComponentsAndBuiltInsDescribeTheScene) {
    EXPECT_EQ(run(R"(load second
expect @Probe power == 9
expect @SuperProbe power == 9
expect Second:Probe power == 9
expect @Scene name == "second"
expect @Scene index == 2
)"),
              ScenarioRunner::kPassed)
        << report();
}

// The counts follow the activity of objects: two probes at load, three once Root/Hidden is active,
// and one when Root goes inactive and takes its own probe and the hidden one with it. The probe
// disabled earlier still counts and is still found by @Probe. Moving the player to [1, 2, 3] puts
// the camera at 2 + 1.5 = 3.5 in height, and turning it about y leaves the camera's local offset
// alone.
TEST_F(ScenarioTest, SetWritesFieldsStateClassFieldsAndObjectMembers) {
    EXPECT_EQ(run(R"(load probe
set @Probe count 7
expect @Probe count == 7
set @Probe mood "Sleepy"
expect @Probe mood == 2
set @Probe offset.y 5
expect @Probe offset == [1, 5, 3]
set @Probe numbers [4]
expect @Probe numbers == [4]
set @Probe levels[1].reward.coins 70
expect @Probe levels[1].reward.coins == 70
set @Probe target "FPS Player/Camera"
expect @Probe target.position == [0, 1.5, 0]
set @Probe buddy "Root/Hidden"
expect @Probe buddy.label == "hidden"
set @Probe ticks 100
expect @Probe ticks == 100
set @Probe limit 3
expect Other:Probe limit == 3
set @Probe enabled false
expect @Probe enabled == false
set Root/Hidden active true
expect Root/Hidden activeInTree == true
expect-count Probe == 3
set "FPS Player" position [1, 2, 3]
expect "FPS Player/Camera" position == [1, 3.5, 3]
set "FPS Player" rotation [0, 90, 0]
expect "FPS Player" rotation == [0, 90, 0]
expect "FPS Player/Camera" localPosition == [0, 1.5, 0]
set Root active false
expect-count Probe == 1
)"),
              ScenarioRunner::kPassed)
        << report();
    // Read from C++ to show that the script wrote the static itself and not a copy kept for
    // scripts.
    EXPECT_EQ(Probe::limit, 3);
}

// A call on an object goes to a component of it that takes the message, so both forms reach the
// same probe: count starts at 2, becomes 5 with the first call and 6 with the second.
TEST_F(ScenarioTest, CallReachesComponentsAndObjects) {
    EXPECT_EQ(run(R"(load probe
call @Probe add 3
expect @Probe count == 5
call Root add 1
expect @Probe count == 6
call @Probe shout "hello there"
expect-log probe says hello there
)"),
              ScenarioRunner::kPassed)
        << report();
}

// The mark hides the line "probe says one" without removing anything a later script step needs;
// after it, only "two" can be found. A match is a substring, so "says two" is enough.
TEST_F(ScenarioTest, LogExpectationsLookSinceTheLastMark) {
    EXPECT_EQ(run(R"(load probe
call @Probe shout "one"
expect-log probe says one
mark
expect-no-log probe says one
call @Probe shout "two"
expect-log says two
)"),
              ScenarioRunner::kPassed)
        << report();
}

// A reference is printed as its path and an enum by its name. The lookup prints null here because
// nothing has been selected since the load.
TEST_F(ScenarioTest, DumpPrintsRegisteredMembersInDeclarationOrder) {
    ASSERT_EQ(run(R"(load probe
dump @Probe
dump "FPS Player"
dump @Probe levels[0].reward
)"),
              ScenarioRunner::kPassed)
        << report();
    std::istringstream in(out_.str());
    Json probe, player, reward;
    in >> probe >> player >> reward;
    EXPECT_EQ(probe["mood"], "Angry");
    EXPECT_EQ(probe["speed"], 1.5);
    EXPECT_EQ(probe["ticks"], 1);
    EXPECT_EQ(probe["limit"], 10);
    EXPECT_EQ(probe["target"], "Root/Level A");
    EXPECT_TRUE(probe["selected"].is_null());
    EXPECT_EQ(player["name"], "FPS Player");
    EXPECT_EQ(player["children"], 1);
    EXPECT_EQ(player["position"], Json::array({0, 0, 0}));
    EXPECT_EQ(player["components"], Json::array());
    EXPECT_EQ(reward, Json::parse(R"({"coins": 5, "item": "gem"})"));

    // Order is checked on the raw text, because reading a parsed object by key says nothing about
    // where the key stood. Fields come first, then state, then class fields, as in
    // Probe::describe. The probe's dump is the first one printed, so find() meets its keys first.
    const std::string text = out_.str();
    EXPECT_LT(text.find("\"count\""), text.find("\"speed\""));
    EXPECT_LT(text.find("\"buddy\""), text.find("\"ticks\""));
    EXPECT_LT(text.find("\"ticks\""), text.find("\"limit\""));
}

// The blanks after the command word are dropped, but quotes and the # are kept, unlike in other
// lines where they are read as syntax. A bare echo prints an empty line.
TEST_F(ScenarioTest, EchoPrintsTheRestOfTheLineAsWritten) {
    ASSERT_EQ(run("echo  hello \"world\" # not a comment\necho\n"), ScenarioRunner::kPassed)
        << report();
    EXPECT_EQ(out_.str(), "hello \"world\" # not a comment\n\n");
}

// A load plays two frames and the new probe sees only the second, hence frame 2 and ticks 1.
// Scenes can also be named by index, and loading one removes the old scene's objects: no Wanderer
// is left.
TEST_F(ScenarioTest, LoadReturnsAfterTheFirstFrameOfTheNewScene) {
    EXPECT_EQ(run(R"(load probe
expect @Time frame == 2
expect @Probe ticks == 1
frames 3
expect @Probe ticks == 4
load 2
expect @Scene name == "second"
expect @Probe ticks == 1
expect-count Wanderer == 0
)"),
              ScenarioRunner::kPassed)
        << report();
}

// Frames last 1/60 s. The load and the first wait give 2 + 30 = 32 frames, or 0.5333333 s; the
// second wait adds 60 frames but only to the unscaled time, 92 / 60 = 1.5333333. If waits were
// measured in scaled time, a script would hang at scale 0. Any wait above zero plays at least one
// frame, so 0.001 leads to frame 93, while 0 plays none.
TEST_F(ScenarioTest, WaitAdvancesUnscaledTimeWhileScaledTimeStandsAtScaleZero) {
    EXPECT_EQ(run(R"(load probe
wait 0.5
expect @Time frame == 32
set @Time scale 0
wait 1
expect @Time frame == 92
expect @Time time == 0.5333333
expect @Time unscaledTime == 1.5333333
expect @Time deltaTime == 0
expect @Time scale == 0
wait 0.001
expect @Time frame == 93
wait 0
expect @Time frame == 93
)"),
              ScenarioRunner::kPassed)
        << report();
}

// The condition is tested before any frame is played: ticks is already 1 after the load, so the
// first until leaves the frame count at 2. The second stops at exactly 30 and does not use up its
// second.
TEST_F(ScenarioTest, UntilStopsTheFrameItHolds) {
    EXPECT_EQ(run(R"(load probe
until @Probe ticks >= 1 within 1
expect @Time frame == 2
until @Probe ticks >= 30 within 1
expect @Probe ticks == 30
)"),
              ScenarioRunner::kPassed)
        << report();
}

// Half a second is 30 frames, so ticks goes from 1 to 31 and the frame count from 2 to 32. The
// message ends with the value last seen, and the failure stops the script before the echo.
TEST_F(ScenarioTest, UntilFailsAfterItsTimeWithTheLastValue) {
    EXPECT_EQ(run("load probe\nuntil @Probe ticks >= 1000 within 0.5\necho not reached\n"),
              ScenarioRunner::kFailed);
    EXPECT_EQ(out_.str(),
              "test.scn:2: until @Probe ticks >= 1000 within 0.5: still not true after 0.5 s: "
              "got 31\n");
    EXPECT_EQ(engine_.world().time().frameCount(), 32u);
}

// Floats compare within a tolerance, so a stored 0.5 passes against 0.50001. The second run uses
// the same engine, and would still find level there if clear had not removed it.
TEST_F(ScenarioTest, PrefsAreSetComparedByStoredKindAndCleared) {
    EXPECT_EQ(run(R"(pref clear
pref set volume float 0.5
pref set name string "Ann Lee"
pref set level int 3
pref expect volume 0.50001
pref expect name "Ann Lee"
pref expect level 3
pref expect-absent missing
)"),
              ScenarioRunner::kPassed)
        << report();
    EXPECT_EQ(engine_.prefs().getString("name"), "Ann Lee");
    EXPECT_EQ(run("pref clear\npref expect-absent level\n"), ScenarioRunner::kPassed) << report();
}

// A damaged store or a game string can hold any bytes: failures, dumps and the hash show them
// as \xNN escapes instead of stopping the runner.
TEST_F(ScenarioTest, StoredBytesThatAreNotTextAreShownEscaped) {
    struct Case {
        const char* name;
        std::string stored;  // under the preference "name" and in the probe's label
        const char* script;
        int code;
        const char* message;  // on out (failures, dumps) or err (errors)
    };
    // The doubled backslashes mean that a single one is expected in the output. A tab in the dump
    // keeps its usual JSON escape \t. JSON itself has no \x escape, so the dump is searched as
    // text and not parsed.
    const Case cases[] = {
        {"pref expect", "caf\xc3", "pref expect name \"cafe\"", ScenarioRunner::kFailed,
         "got \"caf\\xc3\" (string)"},
        {"pref expect-absent", "\xff\xfe ok", "pref expect-absent name", ScenarioRunner::kFailed,
         "got \"\\xff\\xfe ok\" (string)"},
        {"expect", "\xed\xa0\x80", "expect @Probe label == \"x\"", ScenarioRunner::kFailed,
         "got \"\\xed\\xa0\\x80\""},
        {"until", "\xc0\xaf", "until @Probe label == \"x\" within 0.1", ScenarioRunner::kFailed,
         "got \"\\xc0\\xaf\""},
        {"ordering", "a\x80", "expect @Probe label < 3", ScenarioRunner::kError,
         "< compares numbers, not \"a\\x80\""},
        {"dump", "\xf4\x90\x80\x80 tab\t", "dump @Probe", ScenarioRunner::kPassed,
         "\"label\": \"\\xf4\\x90\\x80\\x80 tab\\t\""},
        {"hash", "\xff", "hash", ScenarioRunner::kPassed, "hash "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out_.str("");
        err_.str("");
        engine_.prefs().setString("name", c.stored);
        ASSERT_EQ(run("load probe"), ScenarioRunner::kPassed) << report();
        // Set from C++, after the load has created the probe and without passing through the
        // script parser, so exactly these bytes are stored. The next run keeps the world, and with
        // it this label. The pointer must be fetched anew in each round, because the load replaces
        // the probe.
        engine_.world().findFirst<Probe>()->label = c.stored;
        EXPECT_EQ(run(c.script), c.code) << report();
        // Cases that pass print to out as well, so only an error sends the search to err.
        const std::string& where = c.code == ScenarioRunner::kError ? err_.str() : out_.str();
        EXPECT_THAT(where, ::testing::HasSubstr(c.message)) << report();
    }
}

// The digest keeps such bytes apart, as it does any other text.
TEST_F(ScenarioTest, TheHashTellsBytesThatAreNotTextApart) {
    ASSERT_EQ(run("load probe"), ScenarioRunner::kPassed) << report();
    std::vector<std::string> hashes;
    for (const char* label : {"\xff", "\xfe", "\xff\xff"}) {
        out_.str("");
        // Clearing out first leaves just one hash line for each label to be compared.
        engine_.world().findFirst<Probe>()->label = label;
        ASSERT_EQ(run("hash"), ScenarioRunner::kPassed) << report();
        hashes.push_back(out_.str());
    }
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_NE(hashes[0], hashes[2]);
    EXPECT_NE(hashes[1], hashes[2]);
}

TEST_F(ScenarioTest, ANewCommandJoinsTheTableAndIsCheckedFirst) {
    ScriptCommand twice;
    twice.name = "twice";
    twice.usage = "twice WORD";
    twice.minArgs = twice.maxArgs = 1;
    // Called for each step before the script starts. Returning false with a message makes the
    // whole script an error; the number of arguments is held to minArgs and maxArgs, so args[0]
    // can be read here.
    twice.check = [](const ScenarioRunner&, ScriptStep& s, std::string* error) {
        if (s.args[0].text != "no") return true;
        *error = "no thanks";
        return false;
    };
    twice.run = [](ScenarioRunner& r, const ScriptStep& s) {
        r.out() << s.args[0].text << s.args[0].text << "\n";
        return Outcome::success();
    };
    runner_.addCommand(twice);

    EXPECT_EQ(run("twice ab"), ScenarioRunner::kPassed) << report();
    EXPECT_EQ(out_.str(), "abab\n");
    out_.str("");
    // The first line is valid and would print "okok", but the check of the second line fails
    // before either of them runs.
    EXPECT_EQ(run("twice ok\ntwice no"), ScenarioRunner::kError);
    EXPECT_EQ(out_.str(), "");  // nothing ran
    EXPECT_EQ(err_.str(), "test.scn:2: twice no: no thanks\n");
}

// Blank and comment lines count towards line numbers: the empty line is 3 and the indented comment
// is 4, so bogus is reported on 5. Checking goes on after the first bad line, so one run shows
// them both.
TEST_F(ScenarioTest, EveryBadLineIsReportedAndNothingRuns) {
    EXPECT_EQ(run("echo first\nexpect @Probe count ==\n\n  # fine\nbogus 1\n"),
              ScenarioRunner::kError);
    EXPECT_EQ(out_.str(), "");
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("test.scn:2: expect takes 4 arguments"));
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("test.scn:5: unknown command \"bogus\""));
}

// --- the runner's own errors and failures ----------------------------------------------------

struct BadCase {
    const char* script;
    // The literal 2 in the table is ScenarioRunner::kError and 1 is kFailed.
    int code;
    const char* message;  // expected on out (failures) or err (errors)
};

// Takes run() and report() from the fixture and the case from the parameter interface. Each case
// gets a fresh engine with no scene loaded, which is why several scripts begin with a load.
class ScenarioErrorTest : public ScenarioTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ScenarioErrorTest, ExitsWithTheCodeAndNamesFileAndLine) {
    const BadCase& c = GetParam();
    EXPECT_EQ(run(c.script), c.code) << report();
    const std::string& where = c.code == ScenarioRunner::kFailed ? out_.str() : err_.str();
    EXPECT_THAT(where, ::testing::HasSubstr(c.message)) << report();
}

// The line between codes 2 and 1 is whether the script could ever be right. A member that does not
// exist or a value of the wrong type is an error; a missing object, an index past the end or an
// empty reference is a failure, since the game may yet reach that state, and until keeps waiting
// on it. A comparison like count < "x" is caught early because its literal is no number, but label
// < 3 only shows its fault once the label is read.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScenarioErrorTest,
    ::testing::Values(
        // Caught before anything runs.
        BadCase{"expct @Probe count == 1", 2, "test.scn:1: unknown command \"expct\""},
        BadCase{"load probe\nexpect @Probe count ==", 2,
                "test.scn:2: expect takes 4 arguments, got 3 (expect TARGET MEMBER OP VALUE)"},
        BadCase{"frames", 2, "test.scn:1: frames takes 1 argument, got 0"},
        BadCase{"expect @Probe count == abc", 2,
                "test.scn:1: expect @Probe count == abc: bad value abc: not JSON"},
        BadCase{"expect @Probe count ~= 1", 2, "unknown operator \"~=\""},
        BadCase{"expect @Nope count == 1", 2,
                "test.scn:1: expect @Nope count == 1: unknown component type \"Nope\""},
        BadCase{"expect @Probe count[x] == 1", 2, "bad member \"count[x]\""},
        BadCase{"expect @Probe count < \"x\"", 2, "< compares numbers, not \"x\""},
        BadCase{"set @Probe \"count 1", 2, "unterminated string"},
        BadCase{"frames -1", 2, "expected a whole number of frames"},
        BadCase{"wait soon", 2, "expected seconds"},
        // Waits stop at a day: a longer one would overflow the frame count and end at once.
        BadCase{"wait 1e19", 2,
                "test.scn:1: wait 1e19: expected seconds from 0 to 86400 (a day), got 1e19"},
        BadCase{"load probe\nwait 86400.5", 2, "test.scn:2: wait 86400.5: expected seconds"},
        BadCase{"wait 1e400", 2, "test.scn:1: wait 1e400: expected seconds from 0 to 86400"},
        BadCase{"wait inf", 2, "test.scn:1: wait inf: expected seconds from 0 to 86400"},
        BadCase{"wait -1", 2, "test.scn:1: wait -1: expected seconds from 0 to 86400"},
        BadCase{"until @Probe count == 5 within 1e19", 2,
                "test.scn:1: until @Probe count == 5 within 1e19: expected seconds from 0 to "
                "86400 (a day), got 1e19"},
        BadCase{"until @Probe count == 5 within -0.5", 2, "expected seconds from 0 to 86400"},
        BadCase{"until @Probe count == 1 for 2", 2, "expected \"within SECONDS\""},
        BadCase{"pref set k double 1", 2, "int, float or string"},
        BadCase{"pref set k int 1.5", 2, "expected an integer"},
        BadCase{"pref frob", 2, "unknown pref command \"frob\""},
        BadCase{"call @Time tick", 2, "call takes an object or a component"},
        // Found while running: the script asks for what cannot be.
        BadCase{"load probe\nexpect @Probe bogus == 1", 2,
                "test.scn:2: expect @Probe bogus == 1: bogus: Probe has no field \"bogus\""},
        BadCase{"load probe\nexpect Root bogus == 1", 2, "object \"Root\" has no member \"bogus\""},
        BadCase{"load probe\nexpect @Probe count.x == 1", 2, "count.x: count (int) has no members"},
        BadCase{"load probe\nexpect @Probe label < 3", 2, "< compares numbers, not \"probe\""},
        BadCase{"load probe\nexpect @Probe mood == \"Furious\"", 2,
                "Mood has no member \"Furious\""},
        BadCase{"load probe\nset @Probe count \"many\"", 2,
                "count: expected an integer, got \"many\""},
        BadCase{"load probe\nset Root activeInTree false", 2, "activeInTree: read-only"},
        BadCase{"load probe\ncall @Probe select 0\nset @Probe selected.title \"x\"", 2,
                "test.scn:3: set @Probe selected.title \"x\": selected.title: read-only"},
        BadCase{"load probe\ncall @Probe nosuch", 2,
                "Probe has no operation \"nosuch\" (it has add, select, shout)"},
        BadCase{"load probe\ncall @Probe add \"x\"", 2, "Root:Probe.add: argument 1"},
        BadCase{"load probe\ncall Root nosuch", 2,
                "no component of \"Root\" takes the message \"nosuch\""},
        BadCase{"load probe\ncall Root add \"x\"", 2, "Root:Probe.add: argument 1"},
        BadCase{"load broken", 2,
                "broken.json: object \"Root\": component \"Probe\": field \"count\""},
        BadCase{"load nosuch", 2, "test.scn:1: load nosuch: cannot load scene \"nosuch\""},
        // The game is not in the expected state.
        BadCase{"load probe\nexpect @Probe count == 3", 1,
                "test.scn:2: expect @Probe count == 3: got 2\n"},
        BadCase{"expect @Probe count == 1", 1, "no active Probe in the world"},
        BadCase{"load probe\nexpect \"No Such\":Probe count == 1", 1,
                "test.scn:2: expect \"No Such\":Probe count == 1: no object \"No Such\""},
        BadCase{"load probe\nexpect Mover:Probe count == 1", 1, "object \"Mover\" has no Probe"},
        BadCase{"load probe\nexpect @Probe numbers[7] == 1", 1,
                "numbers[7]: numbers has 3 elements"},
        BadCase{"load probe\nexpect @Probe selected.title == \"x\"", 1, "selected finds no record"},
        BadCase{"load probe\ncall @Probe select 1\nset @Probe levels []\n"
                "expect @Probe selected.title == \"two\"",
                1, "test.scn:4: expect @Probe selected.title == \"two\": selected finds no record"},
        BadCase{"load probe\nexpect @Probe buddy.buddy.label == \"x\"", 1,
                "buddy.buddy is an empty reference"},
        BadCase{"load probe\nexpect-count Probe > 2", 1, "expect-count Probe > 2: got 2"},
        BadCase{"load probe\nexpect-log never said", 1,
                "no log line since the script started contains it"},
        BadCase{"load probe\ncall @Probe shout \"x\"\nmark\ncall @Probe shout \"y\"\n"
                "expect-no-log says y",
                1, "a log line since the last mark contains it: \"probe says y\""},
        BadCase{"pref set level int 3\npref expect level 4", 1, "got 3 (int)"},
        BadCase{"pref set n string \"x\"\npref expect n 1", 1, "got \"x\" (string)"},
        BadCase{"pref expect nothing 1", 1, "\"nothing\" is absent"},
        BadCase{"until Ghost active == true within 0.1", 1,
                "still not true after 0.1 s: no object \"Ghost\""}));

// --- a limit on frames ------------------------------------------------------------------------

// A runner told to play at most so many frames: every command that plays frames stops at the
// limit, and the run ends there with an error naming the line, however long the script asked
// for. Load takes two frames here (the switch, then the scene's first frame).
TEST(ScenarioFrameLimitTest, EveryCommandThatPlaysFramesStopsAtTheLimit) {
    struct Case {
        const char* script;
        uint64_t limit;
        const char* message;  // empty: the script passes
    };
    const Case cases[] = {
        {"load probe\nframes 1000\necho not reached", 30,
         "test.scn:2: frames 1000: the run reached its limit of 30 frames"},
        {"load probe\nwait 86400\necho not reached", 30,
         "test.scn:2: wait 86400: the run reached its limit of 30 frames"},
        {"load probe\nuntil @Probe ticks > 100000 within 86400\necho not reached", 30,
         "test.scn:2: until @Probe ticks > 100000 within 86400: the run reached its limit of 30 "
         "frames"},
        {"load probe\necho not reached", 1,
         "test.scn:1: load probe: the run reached its limit of 1 frames"},
        // Up to the limit and no further is a run like any other.
        {"load probe\nframes 28\nexpect @Probe ticks == 29", 30, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::ostringstream out, err;
        // A new engine for each case starts the frame count at 0, so it can be compared with the
        // limit directly.
        Engine engine(testConfig(), registerTestTypes);
        ScenarioRunner runner(engine, out, err);
        runner.setFrameLimit(c.limit);
        const bool passes = *c.message == '\0';
        EXPECT_EQ(runner.runText(c.script, "test.scn"),
                  passes ? ScenarioRunner::kPassed : ScenarioRunner::kError)
            << err.str();
        EXPECT_EQ(err.str(), passes ? std::string() : std::string(c.message) + "\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_LE(engine.world().time().frameCount(), c.limit);
    }
}

// Each run takes 2 + 8 = 10 frames, exactly the limit. The engine's own count runs on to 30, so a
// limit measured against that count would stop the second run at once.
TEST(ScenarioFrameLimitTest, EachRunHasTheWholeLimit) {
    std::ostringstream out, err;
    Engine engine(testConfig(), registerTestTypes);
    ScenarioRunner runner(engine, out, err);
    runner.setFrameLimit(10);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(runner.runText("load probe\nframes 8", "test.scn"), ScenarioRunner::kPassed)
            << err.str();
    EXPECT_EQ(engine.world().time().frameCount(), 30u);
}

// --- world hash ------------------------------------------------------------------------------

std::string outputOf(uint64_t seed, std::string_view script) {
    std::ostringstream out, err;
    Engine engine(testConfig(seed), registerTestTypes);
    ScenarioRunner runner(engine, out, err);
    EXPECT_EQ(runner.runText(script, "hash.scn"), ScenarioRunner::kPassed) << err.str();
    return out.str();
}

TEST(ScenarioHashTest, SameSeedGivesTheSameHashesAndAnotherSeedOthers) {
    const char* script = "load probe\nframes 10\nhash\nwait 0.5\nhash\n";
    // Handle generations are shared by every world in the process, so the second run's
    // handles differ from the first's: equal hashes also show references hash as paths.
    std::string first = outputOf(1, script);
    std::string again = outputOf(1, script);
    std::string otherSeed = outputOf(2, script);
    EXPECT_THAT(first, ::testing::MatchesRegex("hash [0-9a-f]{16}\nhash [0-9a-f]{16}\n"));
    EXPECT_EQ(first, again);
    EXPECT_NE(first, otherSeed);
    // A line is "hash ", 16 digits and a newline, 22 characters, so this splits the output into
    // its two lines. They must differ because the world moved on during the wait.
    EXPECT_NE(first.substr(0, 22), first.substr(22));
}

// Each hash follows one change, so neighbouring entries show whether that change counts: a field
// and an object's active flag do.
TEST(ScenarioHashTest, FieldsAndObjectFlagsChangeTheHash) {
    std::string out = outputOf(0, R"(load probe
hash
set Other:Probe label "changed"
hash
set Root/Hidden active true
hash
set @Probe limit 99
hash
)");
    std::vector<std::string> hashes;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) hashes.push_back(line);
    ASSERT_EQ(hashes.size(), 4u);
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_NE(hashes[1], hashes[2]);
    EXPECT_EQ(hashes[2], hashes[3]);  // class-wide fields are not per-object state
    // Put back by hand, since this test does not use the fixture whose SetUp resets it.
    Probe::limit = 10;
}

}  // namespace
}  // namespace rf
