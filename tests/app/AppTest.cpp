/*
 * Runs the program's command line with chosen arguments and checks its exit code, its output and
 * its error output. Across the tests, 0 means the run went well, 1 that a script's expectation
 * failed, and 2 that the program could not do what was asked, be it a bad argument, an unreadable
 * store or a missing scene or script. The preference tests build real database files in temporary
 * directories, the clock test calls the choice of frame rate directly, and the last test starts
 * the built executable through the shell.
 */
#include "app/App.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "support/DirectoryContents.h"
#include "support/QuietLog.h"
#include "support/TempDir.h"

namespace rf {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using namespace app_test;
using ::testing::HasSubstr;

// A file that cannot be opened reads as empty text, so a missing log shows up as a failed match.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CliTest, HelpAndVersion) {
    CliResult help = cli({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_THAT(help.out, HasSubstr("usage: ridgefire"));
    EXPECT_THAT(help.out, HasSubstr("--script FILE"));
    EXPECT_THAT(help.out, HasSubstr("prefs dump"));

    CliResult version = cli({"--version"});
    EXPECT_EQ(version.code, 0);
    // MatchesRegex must match the whole output, so anything printed beside the version line fails
    // here.
    EXPECT_THAT(version.out, ::testing::MatchesRegex("ridgefire [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

TEST(CliTest, BadUsageExitsTwoNamingTheArgument) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each row breaks one rule. An option name is not taken as a value, so --scene followed by
    // --frames lacks one, while -1 after --seconds is taken and then refused for its range. In the
    // same way 100000 is a whole number for --fps but lies above its maximum.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--frames", "abc"}, "--frames takes a whole number, got \"abc\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--scene", "--frames", "3"}, "--scene needs a value"},
        {{"--seconds", "-1"}, "--seconds takes a number above 0, got \"-1\""},
        {{"--fps", "-5"}, "--fps takes a whole number, got \"-5\""},
        {{"--fps", "100000"}, "--fps takes 0 to 10000"},
        {{"--seed=x"}, "--seed takes a whole number, got \"x\""},
        {{"--quality", "ultra"}, "--quality takes low, medium or high, got \"ultra\""},
        {{"--quality"}, "--quality needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--frames", "3", "--seconds", "1"}, "--frames and --seconds exclude each other"},
        {{"--script", "a.scn", "--frames", "3"}, "drop --frames"},
        {{"prefs"}, "prefs needs a command: dump"},
        {{"prefs", "show"}, "unknown prefs command \"show\""},
        {{"prefs", "dump", "--all"}, "not --all"},
    };
    for (const Case& c : cases) {
        CliResult r = cli(c.args);
        EXPECT_EQ(r.code, 2) << c.args[0];
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.args[0];
        // Every usage error also has to point to the help.
        EXPECT_THAT(r.err, HasSubstr("ridgefire --help"));
    }
}

TEST(CliTest, PrefsDumpPrintsTheStoreSortedByKey) {
    TempDir dir{"rf-app"};
    const std::string path = dir.file("prefs.db");
    {
        // The inner block closes the store and its log before the command opens the same file.
        test::QuietLog log;
        auto store = PrefsStore::openFile(path, log);
        // Written as name, level, volume and expected back as level, name, volume, so insertion
        // order cannot pass for sorting.
        store->setString("name", "Ann");
        store->setInt("level", 3);
        store->setFloat("volume", 0.5f);
        ASSERT_EQ(store->save(), PrefsStatus::Ok);
    }
    CliResult r = cli({"prefs", "dump", "--prefs", path});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "level\tint\t3\nname\tstring\tAnn\nvolume\tfloat\t0.5\n");

    // A store that does not exist is no error, and dumping it must not create the file.
    const std::string missing = dir.file("none.db");
    CliResult empty = cli({"prefs", "dump", "--prefs=" + missing});
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.out, "");
    EXPECT_FALSE(fs::exists(missing));
}

// Goes straight to SQLite, past PrefsStore, to make files the store itself would not write. The
// ASSERT leaves only this helper, not the test that called it.
void sqlExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // SQLite allocated the message, so SQLite must free it; a null pointer is allowed.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Does not call save(): the values have to be in the file once the store has gone out of scope,
// and the healthy store case depends on that.
void writeStore(const std::string& path) {
    Log log;
    log.setEcho(false);
    auto store = PrefsStore::openFile(path, log);
    store->setInt("TotalCash", 1234);
    store->setString("Tutorial", "Done");
}

// Each case makes a file in a fresh directory, takes a picture of that directory, dumps the store
// and compares the directory again. The rule holds for stores that are refused as well as for
// those that are read.
TEST(CliTest, PrefsDumpNeverChangesTheFileItReads) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        int code;
        const char* out;  // part of the output
        const char* err;  // part of the error output
    };
    const Case cases[] = {
        {"a healthy store", writeStore, 0, "TotalCash\tint\t1234\nTutorial\tstring\tDone\n", ""},
        {"garbage",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << std::string(8192, '\x5a');
         },
         2, "", "left as it is"},
        {"another program's database",
         [](const std::string& path) { sqlExec(path, "CREATE TABLE scores(name, points)"); }, 2, "",
         "not a Ridgefire preferences file"},
        {"a newer layout",
         [](const std::string& path) {
             writeStore(path);
             // One above the layout this build knows, so the case stays valid when kLayoutVersion
             // is raised.
             sqlExec(path, "PRAGMA user_version=" + std::to_string(PrefsStore::kLayoutVersion + 1));
         },
         2, "", "newer version"},
        {"the first layout, read without upgrading it",
         [](const std::string& path) {
             // Built with plain SQL so that no PrefsStore has opened, and perhaps upgraded, the
             // file before the dump does. The row has kind 0, which the dump prints as int.
             sqlExec(path,
                     "PRAGMA journal_mode=WAL; PRAGMA application_id=1380339794;"
                     "PRAGMA user_version=1; CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL,"
                     " kind INTEGER NOT NULL CHECK(kind IN (0, 1, 2)), value) WITHOUT ROWID;"
                     "INSERT INTO prefs VALUES (CAST('TotalCash' AS BLOB), 0, 1234)");
         },
         0, "TotalCash\tint\t1234\n", ""},
        {"a damaged row",
         [](const std::string& path) {
             writeStore(path);
             // Changes the value without its checksum. The damaged row is reported on the error
             // output and left out, while the intact Tutorial row is still printed and the exit
             // code stays 0.
             sqlExec(path, "UPDATE prefs SET value = 1 WHERE key = CAST('TotalCash' AS BLOB)");
         },
         0, "Tutorial\tstring\tDone\n", "\"TotalCash\" (checksum mismatch)"},
        {"commits a killed game left in its journal",
         [](const std::string& path) {
             // A child process plays the killed game, because the store must end without being
             // closed: an orderly close of the last connection would normally fold the journal
             // into the database and delete it.
             pid_t child = fork();
             if (child == 0) {
                 Log log;
                 log.setEcho(false);
                 auto store = PrefsStore::openFile(path, log);
                 store->setInt("TotalCash", 1234);
                 // _exit runs no destructors, so the store stays open to the end and the commit
                 // stays in the journal. It also keeps the child from going on with the parent's
                 // remaining tests. The exit code carries the result of save() to the parent.
                 _exit(store->save() == PrefsStatus::Ok ? 0 : 1);
             }
             int status = 0;
             waitpid(child, &status, 0);
             ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
             // Makes sure the case is what it claims to be; without a journal file the dump would
             // prove nothing about reading one.
             ASSERT_TRUE(fs::exists(path + "-wal"));
         },
         0, "TotalCash\tint\t1234\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("prefs.db");
        c.make(path);
        // Taken after make(), so files the set-up leaves, such as a journal, belong to the
        // expected state. Comparing the directory also catches files the dump would add beside the
        // database.
        const auto before = test::directoryContents(fs::path(path).parent_path());

        CliResult r = cli({"prefs", "dump", "--prefs", path});
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_THAT(r.out, HasSubstr(c.out));
        EXPECT_THAT(r.err, HasSubstr(c.err));
        if (c.code != 0) {
            // A refusal has to name the file, whatever its cause.
            EXPECT_THAT(r.err, HasSubstr("cannot read " + path));
        }
        EXPECT_EQ(test::directoryContents(fs::path(path).parent_path()), before);
    }
}

TEST(CliTest, FramesRunTheChosenSceneAndLog) {
    TempDir dir{"rf-app"};
    const std::string logFile = dir.file("run.log");
    CliResult r = game({"--scene", "plain", "--frames", "5", "--log", logFile});
    EXPECT_EQ(r.code, 0) << r.err;
    // At 60 frames a second, 5 frames last 5 / 60 = 0.0833333 s.
    EXPECT_EQ(r.out, "ran 5 frames (0.0833333 s) in scene \"plain\"\n");
    EXPECT_THAT(readText(logFile), HasSubstr("scene \"plain\" loaded"));
}

TEST(CliTest, WithoutALengthTheStartUpSceneRunsTenSeconds) {
    CliResult r = game({"--fps", "30"});
    EXPECT_EQ(r.code, 0) << r.err;
    // 10 s at 30 frames a second make 300 frames; the scene is the one used when --scene is not
    // given.
    EXPECT_EQ(r.out, "ran 300 frames (10 s) in scene \"plain\"\n");
}

TEST(CliTest, WithoutHeadlessItSaysSoOnceAndRunsAnyway) {
    // Whoever runs the tests may have a desktop: this test is about having none.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Passes its own prefs and assets and leaves --headless out. 0.1 s at 60 frames a second gives
    // the 6 frames expected below.
    CliResult r = cli({"--prefs", ":memory:", "--assets", kAssets, "--seconds", "0.1"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("no display, so this run is headless"));
    EXPECT_THAT(r.out, HasSubstr("ran 6 frames"));
}

// A script, or a run of a set length, plays the same in a window as headless; only a window
// left to the player runs on real time, and --fps always has the last word.
TEST(ClockTest, OnlyAPlainInteractiveWindowRunsOnTheRealClock) {
    constexpr std::nullopt_t kNoFps = std::nullopt;
    struct Case {
        const char* name;
        bool windowed, script, timed;
        // No value means --fps was not given, which differs from 0, a request for the real clock.
        std::optional<uint64_t> fps;
        int clock;  // frames per second of the virtual clock, 0 the real clock
    };
    // A given fps wins in any combination: 120 beats a script's 60, and 0 gives the real clock
    // even when headless. Without one, the answer is 60 unless the run is windowed with neither
    // script nor set length.
    const Case cases[] = {
        {"interactive window", true, false, false, kNoFps, 0},
        {"script in a window", true, true, false, kNoFps, 60},
        {"fps in a window", true, false, false, 30, 30},
        {"script and fps in a window", true, true, false, 120, 120},
        {"set length in a window", true, false, true, kNoFps, 60},
        {"real clock asked for in a window", true, true, false, 0, 0},
        {"headless", false, false, false, kNoFps, 60},
        {"headless script", false, true, false, kNoFps, 60},
        {"headless real clock", false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clockFps({c.windowed, c.script, c.timed, c.fps}), c.clock);
    }
}

TEST(CliTest, ASceneThatDoesNotLoadExitsTwo) {
    CliResult r = game({"--scene", "missing", "--frames", "1"});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("cannot load scene \"missing\""));
}

// The failing script tells its outcomes apart by exit code: 1 for an expectation that did not
// hold, 2 for a script that could not be opened.
TEST(CliTest, ScriptsPassFailAndStartInTheGivenScene) {
    CliResult pass = game({"--script", kScripts + "/pass.scn"});
    EXPECT_EQ(pass.code, 0) << pass.out << pass.err;
    EXPECT_EQ(pass.out, "all # of it went well\n");

    CliResult fail = game({"--script", kScripts + "/fail.scn"});
    EXPECT_EQ(fail.code, 1) << fail.err;
    EXPECT_EQ(fail.out, kScripts + "/fail.scn:4: expect Crate children == 2: got 1\n");

    CliResult scene = game({"--scene", "plain", "--script", kScripts + "/scene.scn"});
    EXPECT_EQ(scene.code, 0) << scene.out << scene.err;

    CliResult missing = game({"--script", kScripts + "/nothing-here.scn"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_THAT(missing.err, HasSubstr("nothing-here.scn: cannot open the script"));
}

// Checks that the exit code makes it out of the real executable. Expecting exactly 1 matters,
// since a run that could not start its script would give 2 and a shell that finds no program gives
// 127.
TEST(CliBinaryTest, TheBuiltProgramReportsAFailedExpectation) {
    const std::string command = std::string(RIDGEFIRE_BINARY) +
                                " --headless --prefs :memory: --assets " + kAssets + " --script " +
                                kScripts + "/fail.scn >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // system() returns a wait status, not an exit code, and WEXITSTATUS has a meaning only after a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace rf
