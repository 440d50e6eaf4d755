/*
 * Drives the preference store through its typed setters and getters, then checks the result from
 * the outside: by opening the same path again, through a separate SQLite connection, or by reading
 * raw bytes. Most fixtures build on one that owns a scratch folder, a captured log and a
 * hand-moved clock, so retries happen when a test says so. Stores commit when destroyed, which is
 * why many blocks exist only to close one store before the next step touches its database. Failure
 * cases also pin the log text and how often it appears. Tests that need a file size limit, another
 * user or a sudden kill fork a child and judge it by its exit status or by what it left on disk.
 */
#include "platform/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/DirectoryContents.h"
#include "support/QuietLog.h"
#include "support/TempDir.h"

namespace rf {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A file that cannot be opened gives an empty string rather than an error. walCommits relies on
// this: no -wal file reads as size 0 and counts as no commits.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever was there. Empty `bytes` still create a zero-length file, which some tests use
// as an empty database or as a regular file standing where a directory is wanted.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The generator's sequence is fixed by the standard, so the same size and seed give the same bytes
// on every call. SecondDamagedFileGetsItsOwnName depends on that to rebuild its expected contents
// instead of keeping them.
std::string randomBytes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A second, independent connection: it sees only what the store really committed.
class RawDb {
public:
    // Creates the database when it is absent. The open result is not checked here: the handle is
    // owned straight away, and a failed open shows up in the first exec or text call.
    explicit RawDb(const std::string& path) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db_.reset(db);
    }
    // A failing statement is a non-fatal test failure that shows the SQL and SQLite's message, so
    // the calling test goes on. The message is allocated by SQLite and has to be released with
    // sqlite3_free, which accepts null.
    void exec(const std::string& sql) {
        char* error = nullptr;
        int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    // Returns the first column of the first row as text. Trouble comes back as text too: "error:
    // ..." when the SQL does not compile and "no row" for an empty result. A NULL column and an
    // empty string both give "".
    std::string text(const std::string& sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            return std::string("error: ") + sqlite3_errmsg(db_.get());
        }
        // Finalizes the statement on each of the returns below. A statement left open would keep
        // its read transaction and could get in the way of the store under test.
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
        if (sqlite3_step(stmt.get()) != SQLITE_ROW) return "no row";
        const unsigned char* value = sqlite3_column_text(stmt.get(), 0);
        // The column pointer lives only as long as the statement. The returned string is built
        // from it before `stmt` is destroyed, so the order holds.
        return value ? reinterpret_cast<const char*>(value) : "";
    }
    // Throws std::invalid_argument when the query gave "no row" or an error text, so a broken
    // query fails the test instead of passing as 0.
    int64_t integer(const std::string& sql) { return std::stoll(text(sql)); }

private:
    // Lets unique_ptr close the connection. Destroying a RawDb therefore also drops its locks and
    // rolls back a transaction left open, which ExclusiveHolder makes use of.
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

// Commit frames in the -wal file since the last checkpoint: each is one transaction.
int walCommits(const std::string& dbPath) {
    std::string wal = readBytes(dbPath + "-wal");
    // The log starts with a 32-byte header. Anything shorter, including a log that does not exist,
    // holds no frames.
    if (wal.size() < 32) return 0;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // Going through unsigned char matters: a byte of 0x80 or more would otherwise be
        // sign-extended and set all the higher bits. The bytes 00 00 10 00 give 4096.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(wal[at + i]);
        return v;
    };
    // The header holds the page size at offset 8 and two salts at 16 and 20. Each frame repeats
    // the salts of the log generation it belongs to.
    const size_t pageSize = be32(8);
    const uint32_t salt1 = be32(16), salt2 = be32(20);
    int commits = 0;
    // A frame is a 24-byte header followed by one page. With 4096-byte pages the frames start at
    // 32, 4152, 8272 and so on; the condition leaves out a last frame that is not completely
    // there.
    for (size_t at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize) {
        // After a checkpoint the log is written again from its start under new salts, and old
        // frames can remain behind the new ones. The first frame with other salts ends the current
        // generation.
        if (be32(at + 8) != salt1 || be32(at + 12) != salt2) break;
        // This field is nonzero only in the last frame of a transaction, so a commit that wrote
        // three pages still counts once.
        if (be32(at + 4) != 0) ++commits;
    }
    return commits;
}

// Gives full paths, sorted because directory iteration has no set order. Companions such as -wal
// are included, as they carry the same ".corrupt-" part in their names.
std::vector<std::string> asideFiles(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Floats are compared by bit pattern, so a NaN equals itself and -0.0 differs from 0.0, the
// reverse of ==. Fields that the kind does not use are compared as well, so both sides must hold
// the same in them.
bool sameBits(const PrefValue& a, const PrefValue& b) {
    return a.kind == b.kind && a.i == b.i && a.s == b.s &&
           std::bit_cast<uint32_t>(a.f) == std::bit_cast<uint32_t>(b.f);
}

// This and the two builders after it set only the kind and its own field. The others keep their
// defaults, which sameBits also compares.
PrefValue intValue(int32_t i) {
    PrefValue v;
    v.kind = PrefKind::Int;
    v.i = i;
    return v;
}

PrefValue floatValue(float f) {
    PrefValue v;
    v.kind = PrefKind::Float;
    v.f = f;
    return v;
}

PrefValue stringValue(std::string s) {
    PrefValue v;
    v.kind = PrefKind::String;
    v.s = std::move(s);
    return v;
}

// Picks the typed setter from the value's kind, so a table of mixed values can be written in one
// loop. No origin is passed, so these are not marked as the player's writes.
void setValue(PrefsStore& store, std::string_view key, const PrefValue& value) {
    switch (value.kind) {
        case PrefKind::Int:
            store.setInt(key, value.i);
            break;
        case PrefKind::Float:
            store.setFloat(key, value.f);
            break;
        case PrefKind::String:
            store.setString(key, value.s);
            break;
    }
}

// Base for the tests that use a real file. Stores opened here hold a clock that reads this
// fixture, so they must be gone before the fixture is.
class PrefsFileTest : public ::testing::Test {
protected:
    // The store's clock is `now`, moved by the test.
    std::unique_ptr<PrefsStore> open() {
        // The closure captures the fixture and not the number: moving `now` later changes the time
        // seen by stores that are already open.
        return PrefsStore::openFile(dbPath, log, [this] { return now; });
    }
    // Moves the clock by exactly one interval, after which a store that has not opened its file
    // tries again at its next frame commit. Without this call a frame commit fails without a new
    // attempt.
    void waitForReopen() { now += PrefsStore::kReopenIntervalSeconds; }
    // An empty scratch folder again, for the next row of a table; with `home`, the store's file
    // goes into an empty "home" folder inside it.
    void startAfresh(bool home = false) {
        // The folder is emptied and made again under the same path, so `dir` stays valid. Stores
        // on the old files should be closed first.
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        if (!home) return;
        fs::create_directory(dir.file("home"));
        dbPath = dir.file("home/prefs.db");
    }

    TempDir dir{"rf-prefs"};
    test::QuietLog log;
    // Built from `dir`, so it has to be declared after it: members are initialised in declaration
    // order. Tests may point it elsewhere before calling open().
    std::string dbPath = dir.file("prefs.db");
    // Seconds on the store's clock. It stands still unless a test moves it, so two commits in a
    // row happen at the same instant.
    double now = 100.0;
};

// ---------------------------------------------------------------------------------------------
// Reads

TEST(PrefsReads, AbsentKeysAndKindMismatchesReturnTheDefault) {
    Log log;
    auto store = PrefsStore::openInMemory(log);
    store->setInt("i", 7);
    store->setFloat("f", 2.5f);
    store->setString("s", "text");

    // `stored` is true only where the key is read as the kind it was written with. The defaults
    // -99, -9.5 and "dflt" differ from what was written, so a result shows which path was taken:
    // "i" read as a float must give -9.5, not 7.0.
    struct Case {
        const char* key;
        PrefKind readAs;
        bool stored;
    };
    const Case cases[] = {
        {"i", PrefKind::Int, true},         {"i", PrefKind::Float, false},
        {"i", PrefKind::String, false},     {"f", PrefKind::Float, true},
        {"f", PrefKind::Int, false},        {"f", PrefKind::String, false},
        {"s", PrefKind::String, true},      {"s", PrefKind::Int, false},
        {"s", PrefKind::Float, false},      {"absent", PrefKind::Int, false},
        {"absent", PrefKind::Float, false}, {"absent", PrefKind::String, false},
        {"I", PrefKind::Int, false},  // keys are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " read as " + prefKindName(c.readAs));
        switch (c.readAs) {
            case PrefKind::Int:
                EXPECT_EQ(store->getInt(c.key, -99), c.stored ? 7 : -99);
                break;
            case PrefKind::Float:
                EXPECT_EQ(store->getFloat(c.key, -9.5f), c.stored ? 2.5f : -9.5f);
                break;
            case PrefKind::String:
                EXPECT_EQ(store->getString(c.key, "dflt"), c.stored ? "text" : "dflt");
                break;
        }
    }
    EXPECT_TRUE(store->hasKey("f"));
    EXPECT_FALSE(store->hasKey("absent"));
    EXPECT_FALSE(store->find("absent").has_value());
}

// A key has one value of one kind. After the string is written, the integer read falls back to its
// default -1; the old 3 must not survive beside it.
TEST(PrefsReads, OverwritingWithAnotherKindReplacesTheKind) {
    Log log;
    auto store = PrefsStore::openInMemory(log);
    store->setInt("volume", 3);
    store->setString("volume", "loud");
    EXPECT_EQ(store->getInt("volume", -1), -1);
    EXPECT_EQ(store->getString("volume"), "loud");
}

// Both setters drop the write and log it, giving two lines for two calls. The store must stay
// clean, or it would commit when nothing has changed.
TEST(PrefsWrites, EmptyKeyIsLoggedAndIgnored) {
    test::QuietLog log;
    auto store = PrefsStore::openInMemory(log);
    store->setInt("", 1);
    store->setString("", "x");
    EXPECT_FALSE(store->hasKey(""));
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(log.countContaining("empty key"), 2u);
}

TEST(PrefsWrites, RewritingTheSameValueLeavesTheStoreClean) {
    Log log;
    auto store = PrefsStore::openInMemory(log);
    // NaN is the hard case for noticing an unchanged value: it never equals itself under ==, so a
    // plain comparison would mark the store dirty each time this setting is written again.
    store->setFloat("sens", std::numeric_limits<float>::quiet_NaN());
    store->setInt("fov", 90);
    ASSERT_EQ(store->commitIfDirty(), PrefsStatus::Ok);
    EXPECT_FALSE(store->dirty());

    store->setFloat("sens", std::numeric_limits<float>::quiet_NaN());
    store->setInt("fov", 90);
    // Removing a key that was never there changes nothing, so it must not cause a commit either.
    store->deleteKey("never-set");
    EXPECT_FALSE(store->dirty());
    store->setInt("fov", 95);
    EXPECT_TRUE(store->dirty());
}

TEST(PrefsWrites, InMemoryCommitSucceedsAndEntriesAreSorted) {
    Log log;
    auto store = PrefsStore::openInMemory(log);
    EXPECT_TRUE(store->inMemory());
    EXPECT_TRUE(store->path().empty());
    // Written out of order and with one key removed before the commit, so the result shows both
    // that entries come back sorted by key and that a removal takes effect without a file behind
    // the store.
    store->setInt("b", 2);
    store->setInt("a", 1);
    store->setInt("c", 3);
    store->deleteKey("c");
    EXPECT_TRUE(store->dirty());
    EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Ok);
    EXPECT_FALSE(store->dirty());
    auto entries = store->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "a");
    EXPECT_EQ(entries[1].first, "b");
}

// ---------------------------------------------------------------------------------------------
// Persistence

TEST_F(PrefsFileTest, EveryValueSurvivesReopenExactly) {
    // Strings and keys that contain NUL are built with an explicit length, 4 and 12, because a
    // plain literal would stop at the first zero byte. The quoted names would break any statement
    // put together by pasting text, and the 200,000 characters do not fit one database page.
    const std::vector<std::pair<std::string, PrefValue>> values = {
        {"int.min", intValue(std::numeric_limits<int32_t>::min())},
        {"int.max", intValue(std::numeric_limits<int32_t>::max())},
        {"int.zero", intValue(0)},
        {"float.tenth", floatValue(0.1f)},
        {"float.negzero", floatValue(-0.0f)},
        {"float.inf", floatValue(std::numeric_limits<float>::infinity())},
        {"float.ninf", floatValue(-std::numeric_limits<float>::infinity())},
        {"float.denorm", floatValue(std::numeric_limits<float>::denorm_min())},
        {"float.max", floatValue(std::numeric_limits<float>::max())},
        {"float.whole", floatValue(3.0f)},
        {"float.nan", floatValue(std::numeric_limits<float>::quiet_NaN())},
        {"str.empty", stringValue("")},
        {"str.quotes", stringValue("it's \"quoted\"; --")},
        {"str.nul", stringValue(std::string("a\0b\0", 4))},
        {"str.binary", stringValue("\xff\xfe\x80 not utf-8")},
        {"str.digits", stringValue("0042")},
        {"str.long", stringValue(std::string(200'000, 'x'))},
        {"'; DROP TABLE prefs; --", stringValue("still here")},
        {std::string("key\0with nul", 12), intValue(5)},
        {"ключ 🔑", intValue(6)},
    };
    {
        // The scope closes this store before the next one opens, so the values below can only have
        // come from disk.
        auto store = open();
        for (const auto& [key, value] : values) setValue(*store, key, value);
        ASSERT_EQ(store->save(), PrefsStatus::Ok);
    }
    auto store = open();
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        auto found = store->find(key);
        ASSERT_TRUE(found.has_value());
        EXPECT_TRUE(sameBits(*found, value));
    }
    // Catches what the lookups miss: keys that were stored twice or in an altered form beside the
    // right one.
    EXPECT_EQ(store->entries().size(), values.size());
}

TEST_F(PrefsFileTest, DeletesSurviveReopen) {
    {
        // Covers two kinds of removal: "b" is already in the file when it is deleted, while "gone"
        // is set and deleted between two commits and should leave no trace.
        auto store = open();
        store->setInt("a", 1);
        store->setInt("b", 2);
        store->setInt("c", 3);
        ASSERT_EQ(store->commitIfDirty(), PrefsStatus::Ok);
        store->deleteKey("b");
        store->setInt("gone", 4);
        store->deleteKey("gone");
        ASSERT_EQ(store->commitIfDirty(), PrefsStatus::Ok);
    }
    {
        auto store = open();
        EXPECT_EQ(store->getInt("a"), 1);
        EXPECT_FALSE(store->hasKey("b"));
        EXPECT_EQ(store->getInt("c"), 3);
        EXPECT_FALSE(store->hasKey("gone"));
        // Writes after a delete-all in the same frame must outlive it.
        store->deleteAll();
        store->setInt("d", 5);
        ASSERT_EQ(store->commitIfDirty(), PrefsStatus::Ok);
    }
    auto store = open();
    auto entries = store->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "d");
    EXPECT_EQ(entries[0].second.i, 5);
}

TEST_F(PrefsFileTest, DestructorCommitsPendingChanges) {
    // The temporary store is destroyed at the end of the statement, with no save() called. The
    // next line can find the name only if the destructor committed it.
    open()->setString("name", "Ana");
    EXPECT_EQ(open()->getString("name"), "Ana");
}

TEST_F(PrefsFileTest, ChangesReachTheFileOnlyOnCommitAndAsOneTransaction) {
    auto store = open();
    // This connection stays open throughout and sees only committed rows, so it tells apart what
    // the store holds in memory from what has reached the file.
    RawDb raw(dbPath);
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");

    for (int i = 0; i < 50; ++i) store->setInt("key" + std::to_string(i), i);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM prefs"), 0);
    // Taken as a baseline because opening the store may already have put commits of its own in the
    // log. Only the differences count: one after the first batch and two after the second.
    int before = walCommits(dbPath);
    ASSERT_EQ(store->commitIfDirty(), PrefsStatus::Ok);
    EXPECT_EQ(walCommits(dbPath), before + 1);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM prefs"), 50);

    // Mixes every sort of pending change in one batch. The 50 rows go, "kept" is set and removed
    // again, and only "fresh" is left, so the count drops from 50 to 1 in a single transaction
    // with no state in between visible.
    store->deleteAll();
    store->setInt("kept", 1);
    store->deleteKey("kept");
    store->setInt("fresh", 2);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM prefs"), 50);
    ASSERT_EQ(store->commitIfDirty(), PrefsStatus::Ok);
    EXPECT_EQ(walCommits(dbPath), before + 2);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM prefs"), 1);

    EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Ok);  // nothing pending: no transaction
    EXPECT_EQ(walCommits(dbPath), before + 2);
}

TEST_F(PrefsFileTest, MissingParentDirectoriesAreCreatedPrivate) {
    dbPath = dir.file("a/b/prefs.db");
    auto store = open();
    store->setInt("x", 1);
    ASSERT_EQ(store->save(), PrefsStatus::Ok);
    // Both levels have to be checked, since each was created on the way to the database. The 0777
    // mask drops the file type bits so that only the permissions are compared.
    for (const char* sub : {"a", "a/b"}) {
        struct stat info {};
        ASSERT_EQ(::stat(dir.file(sub).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << sub;
    }
}

// A zero-length file is a valid empty database to SQLite. It must be taken as a new store and not
// as damage, so nothing is moved aside.
TEST_F(PrefsFileTest, EmptyFileStartsAFreshStore) {
    writeBytes(dbPath, "");
    auto store = open();
    EXPECT_TRUE(store->entries().empty());
    store->setInt("x", 1);
    ASSERT_EQ(store->save(), PrefsStatus::Ok);
    EXPECT_TRUE(asideFiles(dir).empty());
    EXPECT_EQ(open()->getInt("x"), 1);
}

// ---------------------------------------------------------------------------------------------
// Damaged and foreign files

class PrefsDamagedFileTest : public PrefsFileTest {
protected:
    // The marks a store puts on its own file, read back rather than repeated here.
    static std::pair<int64_t, int64_t> ourMarks() {
        TempDir other{"rf-prefs"};
        test::QuietLog quiet;
        // The store is destroyed at the end of this statement, so its file is written and closed
        // before `raw` reads the marks from it.
        PrefsStore::openFile(other.file("p.db"), quiet);
        RawDb raw(other.file("p.db"));
        return {raw.integer("PRAGMA application_id"), raw.integer("PRAGMA user_version")};
    }

    // Files moved aside, their -wal and -shm companions not counted.
    size_t movedFiles() const {
        // A moved database can bring up to two companions along. Leaving them out makes the result
        // the number of moves rather than the number of files.
        size_t n = 0;
        for (const std::string& f : asideFiles(dir))
            n += !f.ends_with("-wal") && !f.ends_with("-shm");
        return n;
    }

    // Runs the SQL on a new database or on an existing store's file and closes the connection
    // before returning, so the next open() meets no lock.
    void makeSqliteFile(const std::string& sql) {
        RawDb raw(dbPath);
        raw.exec(sql);
    }

    // Checks the file was moved aside intact, named in a warning, and a fresh store works.
    void expectMovedAsideAndFresh(const std::string& original, const std::string& originalWal) {
        // Opening is what moves the file, so callers take their copy of the original bytes before
        // they call this.
        auto store = open();
        EXPECT_TRUE(store->entries().empty());
        auto aside = asideFiles(dir);
        ASSERT_FALSE(aside.empty());
        // In sorted order a name comes before the same name with "-wal" or "-shm" added, so the
        // first entry is the database itself. This needs a folder with no earlier moved files in
        // it.
        const std::string moved = aside[0];
        EXPECT_TRUE(std::regex_match(moved, std::regex(".*/prefs\\.db\\.corrupt-\\d{8}-\\d{6}")))
            << moved;
        EXPECT_EQ(readBytes(moved), original);
        for (const std::string& companion : aside) {
            bool known =
                companion == moved || companion == moved + "-wal" || companion == moved + "-shm";
            EXPECT_TRUE(known) << companion;
        }
        if (!originalWal.empty()) {
            EXPECT_EQ(readBytes(moved + "-wal"), originalWal);
        }
        bool warned = false;
        for (const Log::Line& line : log.lines()) {
            // The space after dbPath matters. The new name begins with the old path, so without it
            // the new name alone would satisfy this test even if the warning never named the
            // original file.
            warned |= line.level == LogLevel::Warning &&
                      line.text.find(dbPath + " ") != std::string::npos &&
                      line.text.find(moved) != std::string::npos;
        }
        EXPECT_TRUE(warned);

        // The replacement must be usable and stay in place: a value saved now is read by the next
        // open, and the number of moved files has not grown, so the fresh file was not itself
        // taken for damaged.
        store->setInt("after", 1);
        ASSERT_EQ(store->save(), PrefsStatus::Ok);
        store.reset();
        EXPECT_EQ(open()->getInt("after"), 1);
        EXPECT_EQ(asideFiles(dir).size(), aside.size());
    }
};

TEST_F(PrefsDamagedFileTest, GarbageIsMovedAsideWithItsCompanions) {
    const std::string bytes = randomBytes(3 * 4096, 1);
    // Another seed than the database, so the two files cannot match by chance and a swapped or
    // overwritten companion would show.
    const std::string walBytes = randomBytes(5000, 2);
    writeBytes(dbPath, bytes);
    writeBytes(dbPath + "-wal", walBytes);
    expectMovedAsideAndFresh(bytes, walBytes);
}

TEST_F(PrefsDamagedFileTest, OurFileWithSmashedPagesIsMovedAside) {
    {
        auto store = open();
        // No save() is called; closing the store commits the rows. As the last connection closes,
        // SQLite also folds the log into the main file, so the bytes read next hold all the rows.
        for (int i = 0; i < 2000; ++i) store->setString("k" + std::to_string(i), "value");
    }
    std::string bytes = readBytes(dbPath);
    // Makes sure there are several pages after the first to overwrite. With a smaller file the
    // damage could miss the table.
    ASSERT_GT(bytes.size(), 4u * 4096u);
    std::string smashed =
        bytes.substr(0, 4096) + randomBytes(bytes.size() - 4096, 3);  // header page stays valid
    writeBytes(dbPath, smashed);
    expectMovedAsideAndFresh(smashed, "");
}

TEST_F(PrefsDamagedFileTest, ForeignDatabasesAreMovedAside) {
    const auto [appId, version] = ourMarks();
    // Both marks have to match for a file to count as the store's own. They are put into SQL here
    // so that the later cases differ from a genuine file in their table alone.
    const std::string marks = "PRAGMA application_id=" + std::to_string(appId) +
                              "; PRAGMA user_version=" + std::to_string(version) + ";";
    const std::string ourTable = "CREATE TABLE prefs(key BLOB PRIMARY KEY, kind INTEGER, value);";
    struct Case {
        const char* name;
        std::string sql;
    };
    const Case cases[] = {
        {"another program's table",
         "CREATE TABLE scores(name TEXT, points INT);"
         "INSERT INTO scores VALUES('ann', 3);"},
        {"our table without our marks", ourTable},
        {"our id without a layout version",
         "PRAGMA application_id=" + std::to_string(appId) + ";" + ourTable},
        {"our marks with the first layout's table",
         marks + "CREATE TABLE prefs(key BLOB PRIMARY KEY, kind INTEGER, value);"},
        {"our marks with another table shape",
         marks + "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"},
        {"our marks without a table", marks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, because expectMovedAsideAndFresh takes the first
        // moved file as the one belonging to this case.
        for (const std::string& f : asideFiles(dir)) fs::remove(f);
        fs::remove(dbPath);
        log.clear();
        makeSqliteFile(c.sql);
        // The argument is read before the call begins, and so before the open inside it moves the
        // file away.
        expectMovedAsideAndFresh(readBytes(dbPath), "");
    }
}

// A file with our marks whose schema is not the one its layout makes (a constraint or a trigger
// changed, by damage or by hand) would read well and then refuse, or undo, every write: the
// player would play on with nothing saved. It is moved aside like a damaged file, and the rows
// whose checksums hold are carried over into the fresh one.
TEST_F(PrefsDamagedFileTest, AFileWhoseSchemaWasChangedIsMovedAsideWithItsRows) {
    struct Case {
        const char* name;
        const char* sql;  // applied to a store holding TotalCash 1234 and Name "Ann"
    };
    // Whole numbers have kind 0. The first edit turns the allowed list (0, 1, 2) into (1, 1, 2),
    // so integers are refused while text still goes in. The second leaves the table as it was but
    // empties it after each insert.
    const Case cases[] = {
        {"a check that refuses whole numbers",
         "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, '(0, 1, 2)',"
         " '(1, 1, 2)') WHERE name = 'prefs'"},
        {"a trigger that undoes every write",
         "CREATE TRIGGER undo AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& f : asideFiles(dir)) fs::remove(f);
        fs::remove(dbPath);
        log.clear();
        {
            auto store = open();
            store->setInt("TotalCash", 1234);
            store->setString("Name", "Ann");
            ASSERT_EQ(store->save(), PrefsStatus::Ok);
        }
        makeSqliteFile(c.sql);
        {
            auto store = open();
            // These rows come out of the file that was moved aside. The write that follows then
            // has to succeed under the fresh file's proper schema.
            EXPECT_EQ(store->getInt("TotalCash"), 1234);
            EXPECT_EQ(store->getString("Name"), "Ann");
            store->setInt("TotalCash", 1334);
            EXPECT_EQ(store->save(), PrefsStatus::Ok);
        }
        EXPECT_EQ(movedFiles(), 1u);
        EXPECT_EQ(log.countContaining("unexpected shape for layout version 2"), 1u);
        // Opened after the counts are checked, to show that both the changed value and the
        // carried-over one are on disk and not only in the earlier store's memory.
        auto again = open();
        EXPECT_EQ(again->getInt("TotalCash"), 1334);
        EXPECT_EQ(again->getString("Name"), "Ann");
    }
}

// Files found by fuzzing that read well but lost what the game wrote to them: before, a write of
// TotalCash did not read back in the next run. Each is moved aside as damaged, and the fresh file
// keeps the write.
TEST_F(PrefsDamagedFileTest, FuzzedFilesThatLostWritesAreMovedAside) {
    struct Case {
        const char* file;
        const char* why;  // named in the warning
    };
    const Case cases[] = {
        // Our marks, a CHECK changed to refuse whole numbers: every commit failed.
        {"check_refuses_ints.db", "unexpected shape for layout version 2"},
        // The first layout, its rows out of key order (the quick integrity check passes it):
        // the write of a key it held went in as a second row, and the old row won.
        {"keys_out_of_order.db", "row not in PRIMARY KEY order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        for (const std::string& f : asideFiles(dir)) fs::remove(f);
        fs::remove(dbPath);
        log.clear();
        std::ifstream in(std::string(RIDGEFIRE_TEST_DATA_DIR) + "/prefs/" + c.file,
                         std::ios::binary);
        // Stops here if the sample is absent. Carrying on would write an empty file, which the
        // store accepts as a new one, and the test would no longer look at the damage.
        ASSERT_TRUE(in);
        writeBytes(dbPath, std::string(std::istreambuf_iterator<char>(in), {}));
        {
            auto store = open();
            store->setInt("TotalCash", 100);
            store->setFloat("Sensitivity", 0.5f);
            store->setString("Loadout", "pistol");
            EXPECT_EQ(store->save(), PrefsStatus::Ok);
        }
        EXPECT_EQ(open()->getInt("TotalCash"), 100);
        EXPECT_EQ(movedFiles(), 1u);
        EXPECT_EQ(log.countContaining(c.why), 1u) << c.why;
    }
}

// The name given to a moved file has a time in whole seconds, and both moves here can fall within
// the same second. The second file must still get a name of its own instead of replacing the
// first.
TEST_F(PrefsDamagedFileTest, SecondDamagedFileGetsItsOwnName) {
    writeBytes(dbPath, randomBytes(4096, 4));
    open();
    writeBytes(dbPath, randomBytes(4096, 5));
    open();
    auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{readBytes(aside[0]), readBytes(aside[1])};
    // Nothing here promises that the names sort in the order of the moves, so both lists are
    // sorted and compared as sets of contents.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected{randomBytes(4096, 4), randomBytes(4096, 5)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
}

// ---------------------------------------------------------------------------------------------
// Failures: logged once per reason, changes kept and retried

// A parent path component that is a regular file blocks creation even for root.
TEST_F(PrefsFileTest, UnwritableLocationKeepsChangesUntilItIsFixed) {
    const std::string blocker = dir.file("blocker");
    writeBytes(blocker, "not a directory");
    dbPath = blocker + "/sub/prefs.db";

    auto store = open();
    store->setInt("frame", 1);
    store->setString("name", "Ana");
    EXPECT_EQ(log.countContaining("cannot create directory " + blocker), 1u);
    for (int i = 0; i < 5; ++i) {
        // Each pass moves the clock far enough for a real new attempt. Otherwise the commits would
        // fail only because it was too early, and the single log line would prove nothing.
        waitForReopen();
        EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Failed);
    }
    // Has to be checked before the next obstacle is set up: that message names a path beginning
    // with this same text and would be counted here too.
    EXPECT_EQ(log.countContaining("cannot create directory " + blocker), 1u);
    EXPECT_TRUE(store->dirty());
    EXPECT_EQ(store->getInt("frame"), 1);  // reads keep working from memory

    // A different reason is news and is logged.
    fs::remove(blocker);
    fs::create_directory(blocker);
    // The parent is now a real directory but the next component is a file, so creation fails one
    // level further down, with another path in the message.
    writeBytes(blocker + "/sub", "still not a directory");
    waitForReopen();
    EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Failed);
    EXPECT_EQ(log.countContaining("cannot create directory " + blocker + "/sub"), 1u);

    fs::remove(blocker + "/sub");
    // Changed while the store is still failing. The commit that finally works must write this
    // newest value together with the name set before the first failure.
    store->setInt("frame", 2);
    waitForReopen();
    EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Ok);
    EXPECT_FALSE(store->dirty());
    store.reset();

    auto reopened = open();
    EXPECT_EQ(reopened->getInt("frame"), 2);
    EXPECT_EQ(reopened->getString("name"), "Ana");
}

TEST_F(PrefsFileTest, LockedFileFailsCommitsUntilReleased) {
    auto store = open();
    RawDb other(dbPath);
    // Counts error lines that hold both the reason and the path, so other messages do not disturb
    // the count.
    auto lockedMessages = [&] {
        size_t n = 0;
        for (const Log::Line& line : log.lines()) {
            n += line.level == LogLevel::Error &&
                 line.text.find("database is locked") != std::string::npos &&
                 line.text.find(dbPath) != std::string::npos;
        }
        return n;
    };

    // Takes the write lock without shutting out readers. The store is already open and keeps
    // reading, and only its commits are refused.
    other.exec("BEGIN IMMEDIATE");
    store->setInt("a", 1);
    EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Failed);
    store->setInt("b", 2);
    EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Failed);
    EXPECT_EQ(lockedMessages(), 1u);
    other.exec("COMMIT");

    // The clock is not moved here: the file is already open, so the next commit simply tries
    // again. It must carry the changes of both failed attempts, hence two rows.
    EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Ok);
    EXPECT_EQ(other.integer("SELECT count(*) FROM prefs"), 2);

    // After a recovery the same reason is worth another line.
    other.exec("BEGIN IMMEDIATE");
    store->setInt("c", 3);
    EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Failed);
    EXPECT_EQ(lockedMessages(), 2u);
    other.exec("COMMIT");
    EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Ok);
    EXPECT_EQ(other.integer("SELECT count(*) FROM prefs"), 3);
}

// A file size limit makes writes fail halfway through a commit, as a full disk would. It runs
// in a child so the limit cannot touch the test's own output.
TEST_F(PrefsFileTest, WriteFailureMidCommitRollsBackAndIsRetried) {
    // The values are the child's exit codes. Passed has to be 0, and the others tell the parent
    // which step went wrong.
    enum Outcome { Passed = 0, FirstCommitSucceeded, NothingLogged, RetryFailed };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = open();
        store->setInt("small", 1);
        // A good commit first, so that the later failure has an older value, "small" = 1, that it
        // must not damage.
        if (store->save() != PrefsStatus::Ok) _exit(RetryFailed);
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit tight = original;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // it again below. 64 KiB is far less than the 1 MiB string about to be written.
        tight.rlim_cur = 64 * 1024;
        // Going over the limit raises this signal, which ends the process by default. Ignored, it
        // leaves the write call to return an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &tight);
        store->setString("big", std::string(1 << 20, 'b'));
        store->setInt("small", 2);
        if (store->commitIfDirty() != PrefsStatus::Failed) _exit(FirstCommitSucceeded);
        if (log.countContaining("cannot commit to " + dbPath) != 1) _exit(NothingLogged);
        setrlimit(RLIMIT_FSIZE, &original);
        // The retry has no new changes to write: it must still hold the ones from the failed
        // commit. _exit skips destructors and the test framework's own ending, which belong to the
        // parent.
        _exit(store->commitIfDirty() == PrefsStatus::Ok ? Passed : RetryFailed);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), Passed);
    auto store = open();
    // Both changes were in one transaction, so both must be there: 2 and not the earlier 1, along
    // with all 1,048,576 characters.
    EXPECT_EQ(store->getInt("small"), 2);
    EXPECT_EQ(store->getString("big").size(), 1u << 20);
}

// ---------------------------------------------------------------------------------------------
// Stored rows carry checksums: a damaged row reads as absent, the rest of the store is kept

std::vector<std::string> warningsAndErrors(const Log& log) {
    std::vector<std::string> lines;
    for (const Log::Line& line : log.lines()) {
        // Depends on the log levels being declared in order of severity, with errors not below
        // warnings.
        if (line.level >= LogLevel::Warning) lines.push_back(line.text);
    }
    return lines;
}

// All parts must be on the same line, in any order; parts spread over several lines do not count.
// Callers compare with exactly 1 to catch a repeated message as well as a missing one.
size_t linesContainingAll(const Log& log, const std::vector<std::string>& parts) {
    size_t n = 0;
    for (const Log::Line& line : log.lines()) {
        bool all = true;
        for (const std::string& part : parts) all &= line.text.find(part) != std::string::npos;
        n += all ? 1 : 0;
    }
    return n;
}

class PrefsChecksumTest : public PrefsFileTest {
protected:
    // "TotalCash" goes in first, on its own: the first row of a page sits at its very end, so
    // cutting the file's last byte damages that row.
    void writeStore() {
        auto store = open();
        store->setInt("TotalCash", 42);
        ASSERT_EQ(store->save(), PrefsStatus::Ok);
        store->setString("Tutorial", "Done");
        store->setFloat("SensAim", 2.5f);
        ASSERT_EQ(store->save(), PrefsStatus::Ok);
    }
    void expectTheOthersKept(const PrefsStore& store) {
        EXPECT_EQ(store.getString("Tutorial"), "Done");
        EXPECT_EQ(store.getFloat("SensAim"), 2.5f);
    }
};

TEST_F(PrefsChecksumTest, ADamagedRowReadsAsAbsentAndIsReported) {
    // `damage` gets the path of a closed store and changes only the "TotalCash" row. `reported` is
    // the reason that the log must give for it.
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
        const char* reported;
    };
    // Turns a statement into a damage step. The statement is captured by value because the step
    // runs later, and the temporary connection closes again before the store is opened.
    auto sql = [](std::string statement) {
        return [statement](const std::string& path) { RawDb(path).exec(statement); };
    };
    // Keys are stored as blobs, and in SQLite a text literal never equals a blob. Without the cast
    // the updates would match no row and do no damage.
    const std::string key = "key = CAST('TotalCash' AS BLOB)";
    // The crc expression flips the lowest bit: 6 becomes 7 - 0 = 7, and 7 becomes 7 - 1 = 6. The
    // stored checksum is thus certain to change. The last case calls the integer a string, which
    // is reported as a misfit of kind and value.
    const Case cases[] = {
        {"a bit flipped in the stored value",
         [](const std::string& path) {
             std::string bytes = readBytes(path);
             size_t at = bytes.find("TotalCash");
             ASSERT_NE(at, std::string::npos);
             at += std::strlen("TotalCash");  // a kind of 0 takes no byte: the value follows
             // Confirms that the byte after the key really is the stored value before touching it.
             // The flip then turns 42 into 43, a believable number that only the checksum can
             // expose.
             ASSERT_EQ(bytes[at], 42);
             bytes[at] ^= 0x01;
             writeBytes(path, bytes);
         },
         "checksum mismatch"},
        {"the file cut short by one byte",
         [](const std::string& path) { fs::resize_file(path, fs::file_size(path) - 1); },
         "checksum mismatch"},
        {"the value changed without its checksum", sql("UPDATE prefs SET value = 43 WHERE " + key),
         "checksum mismatch"},
        {"the checksum changed", sql("UPDATE prefs SET crc = (crc | 1) - (crc & 1) WHERE " + key),
         "checksum mismatch"},
        {"the checksum missing", sql("UPDATE prefs SET crc = NULL WHERE " + key),
         "checksum mismatch"},
        {"a kind that does not fit the value", sql("UPDATE prefs SET kind = 2 WHERE " + key),
         "its value does not fit its kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        log.clear();
        writeStore();
        c.damage(dbPath);

        auto store = open();
        // The damaged row must look absent, so that callers get their default. The other two
        // values still read and the file is not moved: a bad row costs only itself.
        EXPECT_FALSE(store->hasKey("TotalCash"));
        expectTheOthersKept(*store);
        EXPECT_TRUE(asideFiles(dir).empty());
        EXPECT_EQ(linesContainingAll(log, {dbPath, "\"TotalCash\" (" + std::string(c.reported)}),
                  1u)
            << testing::PrintToString(warningsAndErrors(log));

        // The row is written again like any absent key, and then it holds.
        store->setInt("TotalCash", 15);
        ASSERT_EQ(store->save(), PrefsStatus::Ok);
        store.reset();
        // Drops the lines from the first open, so that the final check sees only what the repaired
        // file causes.
        log.clear();
        auto reopened = open();
        EXPECT_EQ(reopened->getInt("TotalCash"), 15);
        expectTheOthersKept(*reopened);
        EXPECT_TRUE(warningsAndErrors(log).empty());
    }
}

// The row layout is part of the file format: rows written by hand with checksums worked out
// elsewhere (zlib's crc32 over the documented bytes) must read, and a wrong one must not.
TEST_F(PrefsChecksumTest, RowsWithTheDocumentedChecksumRead) {
    // Creates the file with its empty table and closes it again, leaving the rows below to be the
    // only content.
    open();
    RawDb raw(dbPath);
    // The columns are key, kind, value and checksum. NaN is written as NULL, as SQLite cannot
    // store one. The row "wrong" carries the checksum that belongs to "TotalCash" and must be
    // refused.
    raw.exec(
        "INSERT INTO prefs VALUES (CAST('TotalCash' AS BLOB), 0, 1234, 3168569960),"
        " (CAST('Tutorial' AS BLOB), 2, CAST('Done' AS BLOB), 2628743414),"
        " (CAST('SensAim' AS BLOB), 1, 3.0, 2308061841),"
        " (CAST('nan' AS BLOB), 1, NULL, 3761577278),"
        " (CAST('wrong' AS BLOB), 0, 7, 3168569960)");
    auto store = open();
    EXPECT_EQ(store->getInt("TotalCash"), 1234);
    EXPECT_EQ(store->getString("Tutorial"), "Done");
    EXPECT_EQ(store->getFloat("SensAim"), 3.0f);
    EXPECT_TRUE(std::isnan(store->getFloat("nan")));
    EXPECT_FALSE(store->hasKey("wrong"));
    PrefValue cash = intValue(1234);
    EXPECT_EQ(prefsRowChecksum("TotalCash", cash), 3168569960u);
    // Every NaN reads back as the same one, so all of them must share its checksum.
    PrefValue otherNan = floatValue(-std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(prefsRowChecksum("nan", otherNan), 3761577278u);
}

// Each bit of the stored rows flipped in turn: a value is then either what was written or
// absent and reported, never something else, and a flip costs at most its own row. A file
// SQLite itself finds broken is moved aside, its rows that still hold carried over.
TEST_F(PrefsChecksumTest, NoSingleBitFlipChangesAValueSilently) {
    const std::vector<std::pair<std::string, PrefValue>> values = {
        {"TotalCash", intValue(1234)},
        {"skip", intValue(1)},
        {"SensAim", floatValue(3.5f)},
        {"Tutorial", stringValue("NotDone")},
    };
    {
        auto store = open();
        for (const auto& [key, value] : values) setValue(*store, key, value);
        ASSERT_EQ(store->save(), PrefsStatus::Ok);
    }
    // SQLite counts pages from 1, which is why the offset below uses root - 1: page 2 with
    // 4096-byte pages starts at byte 4096.
    int64_t root = RawDb(dbPath).integer("SELECT rootpage FROM sqlite_schema WHERE name='prefs'");
    const std::string original = readBytes(dbPath);
    // With no log beside it, the main file holds all the rows, so flipping its bytes really
    // reaches them.
    ASSERT_FALSE(fs::exists(dbPath + "-wal"));
    auto be16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(original[at])) << 8 |
               static_cast<unsigned char>(original[at + 1]);
    };
    // Offset 16 of the database header holds the page size as two bytes, high byte first. In a
    // table page, bytes 5 and 6 tell in the same form where the row content begins.
    size_t pageSize = be16(16);
    size_t page = static_cast<size_t>(root - 1) * pageSize;
    size_t cellsFrom = page + be16(page + 5);  // start of the cell content area
    ASSERT_LT(cellsFrom, page + pageSize);

    int caughtByRow = 0, movedAside = 0, harmless = 0, lostWithFile = 0;
    // Covers from the first row byte to the end of the page and leaves the page header out. Each
    // of the 8 bits of a byte gets its own fresh copy of the file and its own open.
    for (size_t at = cellsFrom; at < page + pageSize; ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
            fs::remove_all(dir.path());
            fs::create_directory(dir.path());
            std::string bytes = original;
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
            writeBytes(dbPath, bytes);
            log.clear();
            auto store = open();
            const bool aside = !asideFiles(dir).empty();
            movedAside += aside ? 1 : 0;
            int lost = 0;
            for (const auto& [key, value] : values) {
                auto found = store->find(key);
                if (!found) {
                    // The report names the row as it reads, so a flip in its key shows there.
                    ++lost;
                    if (!aside) {
                        // Looks for the count instead of the key, for a flip may have hit the
                        // key's own bytes. When the file was moved, the message is a different one
                        // and is checked further down.
                        EXPECT_EQ(linesContainingAll(log, {dbPath, "1 damaged row(s)"}), 1u) << key;
                    }
                    continue;
                }
                EXPECT_TRUE(sameBits(*found, value)) << key << " changed";
            }
            EXPECT_LE(lost, 1) << "a flip inside one row cost others";
            if (aside) {
                // With four values this is "keeping the 4" or "keeping the 3", so the number in
                // the log must agree with what can be read.
                const std::string kept = std::to_string(values.size() - lost);
                EXPECT_EQ(linesContainingAll(log, {"moved it to", "keeping the " + kept}), 1u)
                    << testing::PrintToString(warningsAndErrors(log));
                // They are in the fresh file at once, not only in memory.
                auto onDisk = PrefsStore::openSnapshot(dbPath, log);
                ASSERT_NE(onDisk, nullptr);
                // Compares the file on disk with the open store as text. A difference would mean
                // that rescued rows were held only in memory and would be lost in a crash.
                EXPECT_EQ(formatPrefsDump(*onDisk), formatPrefsDump(*store));
            }
            lostWithFile += aside ? lost : 0;
            // The inner expression picks which counter to raise: caughtByRow when a value was
            // lost, harmless when all four still read. Files moved aside are counted separately
            // above.
            if (!aside) (lost > 0 ? caughtByRow : harmless) += 1;
        }
    }
    // The totals are only recorded with the test's results. No limits are set on them, because
    // where a flip lands decides how it is caught.
    RecordProperty("caught_by_row", caughtByRow);
    RecordProperty("moved_aside", movedAside);
    RecordProperty("harmless", harmless);
    RecordProperty("lost_with_a_moved_file", lostWithFile);
}

// ---------------------------------------------------------------------------------------------
// Layout versions

TEST_F(PrefsFileTest, AFileOfTheFirstLayoutIsUpgradedWithItsValues) {
    {
        RawDb raw(dbPath);
        // Writes a version 1 file by hand, with no checksum column. "broken" says it is an integer
        // but holds text, so the upgrade has a row that it cannot vouch for.
        raw.exec(
            "PRAGMA journal_mode=WAL; PRAGMA application_id=1380339794; PRAGMA user_version=1;"
            "CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL,"
            " kind INTEGER NOT NULL CHECK(kind IN (0, 1, 2)), value) WITHOUT ROWID;"
            "INSERT INTO prefs VALUES (CAST('TotalCash' AS BLOB), 0, 1234),"
            " (CAST('SensAim' AS BLOB), 1, 0.1), (CAST('nan' AS BLOB), 1, NULL),"
            " (CAST('Tutorial' AS BLOB), 2, CAST('Done' AS BLOB)),"
            " (CAST('bytes' AS BLOB), 2, X'00FF0A'), (CAST('broken' AS BLOB), 0, 'text')");
    }
    // Used twice: right after the upgrade, and again on the file as reopened. The three bytes 00
    // FF 0A need an explicit length because they start with a NUL.
    auto check = [](const PrefsStore& store) {
        EXPECT_EQ(store.getInt("TotalCash"), 1234);
        EXPECT_EQ(store.getFloat("SensAim"), 0.1f);
        EXPECT_TRUE(std::isnan(store.getFloat("nan")));
        EXPECT_EQ(store.getString("Tutorial"), "Done");
        EXPECT_EQ(store.getString("bytes"), std::string("\0\xff\n", 3));
        EXPECT_FALSE(store.hasKey("broken"));
    };
    {
        auto store = open();
        check(*store);
        EXPECT_EQ(log.countContaining("upgraded " + dbPath + " to layout version 2"), 1u);
        EXPECT_EQ(linesContainingAll(log, {"\"broken\"", "does not fit its kind"}), 1u);
    }
    RawDb raw(dbPath);
    EXPECT_EQ(raw.integer("PRAGMA user_version"), PrefsStore::kLayoutVersion);
    // The unreadable row is not thrown away: it stays in the table with no checksum and keeps
    // reading as absent.
    EXPECT_EQ(raw.integer("SELECT count(*) FROM prefs WHERE crc IS NULL"), 1);  // "broken"
    log.clear();
    check(*open());
    EXPECT_EQ(log.countContaining("upgraded"), 0u);

    // The checksums were worked out from the values: changing one is caught.
    raw.exec("UPDATE prefs SET value = 1235 WHERE key = CAST('TotalCash' AS BLOB)");
    EXPECT_FALSE(open()->hasKey("TotalCash"));
}

TEST_F(PrefsFileTest, AFileOfANewerLayoutIsLeftUntouchedAndTheRunStaysInMemory) {
    {
        auto store = open();
        store->setInt("TotalCash", 1234);
    }
    {
        RawDb raw(dbPath);
        // The version is one above the newest known layout, and the extra column makes the table's
        // shape different too. This must lead to neither an upgrade nor a move.
        raw.exec("PRAGMA user_version=" + std::to_string(PrefsStore::kLayoutVersion + 1) +
                 "; ALTER TABLE prefs ADD COLUMN written_at INTEGER");
    }
    const auto before = test::directoryContents(dir.path());
    {
        auto store = open();
        EXPECT_TRUE(store->inMemory());
        // Loaded although nothing was read: the store has settled on running in memory and is not
        // waiting to try the file again. The scene change below, with the wait over, would be the
        // moment for a retry, and it leaves the file alone.
        EXPECT_TRUE(store->loaded());
        EXPECT_EQ(
            linesContainingAll(log, {dbPath, "newer version", "left untouched", "in memory only"}),
            1u)
            << testing::PrintToString(warningsAndErrors(log));
        store->setInt("TotalCash", 1334);
        EXPECT_EQ(store->save(), PrefsStatus::Ok);
        EXPECT_EQ(store->getInt("TotalCash"), 1334);
        waitForReopen();
        EXPECT_EQ(store->commitIfDirty(CommitPoint::SceneChange), PrefsStatus::Ok);
    }
    // Compared before the next line opens a connection, as that can itself create journal files in
    // the folder.
    EXPECT_EQ(test::directoryContents(dir.path()), before);
    EXPECT_EQ(RawDb(dbPath).integer("SELECT value FROM prefs"), 1234);
}

// ---------------------------------------------------------------------------------------------
// A file that cannot be opened at start-up: its values win when it is read at last

constexpr uid_t kNobody = 65534;

// Root ignores directory permissions, so read-only directories are shown to a child that gave
// them up. Assertions failing in the child are printed by it; the parent sees its exit status.
enum class ChildOutcome { Passed, Failed, NoUnprivilegedUser };

ChildOutcome inUnprivilegedChild(const std::function<void()>& body) {
    // Text still in the buffer at the fork would be printed by both processes.
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        // The group has to be given up first, since after setuid the process may no longer change
        // it. A process that is not root skips this and runs as it is; exit code 2 means that root
        // could not become the other user.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        // Runs on the child's copy of memory. Changes to the log, the clock or local variables do
        // not reach the parent; only files and the exit status do.
        body();
        // _exit does not flush stdio, so the failure messages would be lost without this.
        std::fflush(stdout);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code, and counts as failed.
    if (!WIFEXITED(status)) return ChildOutcome::Failed;
    if (WEXITSTATUS(status) == 2) return ChildOutcome::NoUnprivilegedUser;
    return WEXITSTATUS(status) == 0 ? ChildOutcome::Passed : ChildOutcome::Failed;
}

// Hands a directory tree to the user the child will run as.
void giveToChild(const std::string& top, const std::string& dir) {
    // Without root the child keeps the same user, who already owns the folder. With root, the top
    // folder must be open to passage and the entries must change owner. Only one level is handed
    // over, which is enough for a folder holding just the store.
    if (geteuid() != 0) return;
    ::chmod(top.c_str(), 0755);
    ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::directory_iterator(dir)) {
        ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
    }
}

// Holds the file the way another process can: an exclusive transaction under exclusive
// locking, which keeps even readers out.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const std::string& path) : db_(path) {
        db_.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
    }

private:
    // The lock lasts as long as this connection. Destroying the holder closes it and lets the
    // store in.
    RawDb db_;
};

// Sets a stored state against a run played on defaults. TotalCash and Tutorial clash and the file
// must win; SensAim clashes but was set by the player and must win over the file; IsSoundOn is
// only in the file and DeadEnimies only in the run, and both stay.
class PrefsUnreadTest : public PrefsFileTest {
protected:
    // A player's store: a balance, the tutorial done, a sensitivity and the sound off.
    void writePlayersStore() {
        auto store = open();
        store->setInt("TotalCash", 1234);
        store->setString("Tutorial", "Done");
        store->setFloat("SensAim", 3.0f);
        store->setInt("IsSoundOn", 1);
        ASSERT_EQ(store->save(), PrefsStatus::Ok);
    }

    // What the game does while it reads defaults: the store panel's and the level's first-use
    // values, a win paying 100 into the balance it read, a count of its own, and the player
    // moving the sensitivity slider.
    static void playALevel(PrefsStore& store) {
        // With the file unread this gives 15 and then 15 + 100 = 115. With the stored balance
        // present the same code would start from 1234.
        if (!store.hasKey("TotalCash")) store.setInt("TotalCash", 15);
        if (!store.hasKey("Tutorial")) store.setString("Tutorial", "NotDone");
        store.setInt("TotalCash", store.getInt("TotalCash") + 100);
        store.setInt("DeadEnimies", 1);
        store.setFloat("SensAim", 5.5f, PrefOrigin::Player);
    }

    // The balance is 1234 and not 1334: the payment was added to a default, so it is dropped along
    // with it.
    void expectPlayersStoreWithTheSetting(const PrefsStore& store) {
        EXPECT_EQ(store.getInt("TotalCash"), 1234);
        EXPECT_EQ(store.getString("Tutorial"), "Done");
        EXPECT_EQ(store.getFloat("SensAim"), 5.5f);
        EXPECT_EQ(store.getInt("IsSoundOn"), 1);
        EXPECT_EQ(store.getInt("DeadEnimies"), 1);
    }
};

TEST_F(PrefsUnreadTest, StoredValuesSurviveWhatTheGameWroteBeforeTheFileCouldBeRead) {
    // `block` puts the obstacle in place before the store opens and `unblock` takes it away while
    // the store is running. `retryAt` is the kind of commit expected to read the file at last, and
    // `unprivileged` marks a case that means nothing to root.
    struct Case {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
        const char* reason;  // in the message
        CommitPoint retryAt;
        bool unprivileged;
    };
    // The store lives under dir/home; blockers act on that directory.
    std::unique_ptr<ExclusiveHolder> holder;
    const Case cases[] = {
        {"its directory is a file for now",
         [this] {
             fs::rename(dir.file("home"), dir.file("moved"));
             writeBytes(dir.file("home"), "not a directory");
         },
         [this] {
             fs::remove(dir.file("home"));
             fs::rename(dir.file("moved"), dir.file("home"));
         },
         "a file is in the way", CommitPoint::SceneChange, false},
        {"another process holds it locked",
         [this, &holder] { holder = std::make_unique<ExclusiveHolder>(dbPath); },
         [&holder] { holder.reset(); }, "database is locked", CommitPoint::Frame, false},
        {"its directory is read-only", [this] { ::chmod(dir.file("home").c_str(), 0555); },
         [this] { ::chmod(dir.file("home").c_str(), 0755); }, "is read-only", CommitPoint::Frame,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh(true);
        log.clear();
        writePlayersStore();
        if (c.unprivileged) giveToChild(dir.path(), dir.file("home"));

        // Kept in one closure so that it can run here or inside a child. It therefore finishes all
        // its checks itself and hands nothing back.
        auto run = [&] {
            c.block();
            auto store = open();
            EXPECT_FALSE(store->loaded());
            EXPECT_EQ(
                linesContainingAll(log, {"cannot open " + dbPath, c.reason, "playing on defaults"}),
                1u)
                << testing::PrintToString(warningsAndErrors(log));
            playALevel(*store);
            EXPECT_EQ(store->getInt("TotalCash"), 115);  // the game did run on defaults
            // Three attempts that are due and fail for the same reason. They must be refused
            // without adding to the one message from the open.
            for (int frame = 0; frame < 3; ++frame) {
                waitForReopen();
                EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Failed);
            }
            EXPECT_EQ(log.countContaining("cannot open"), 1u);

            c.unblock();
            // The obstacle is gone, but the clock has not moved since the last attempt, so a frame
            // commit does not try the file yet.
            EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Failed);  // too soon for a frame
            EXPECT_FALSE(store->loaded());
            // Only a frame commit has to wait out the interval. A scene change retries at once,
            // which the first case shows by leaving the clock alone.
            if (c.retryAt == CommitPoint::Frame) waitForReopen();
            EXPECT_EQ(store->commitIfDirty(c.retryAt), PrefsStatus::Ok);
            EXPECT_TRUE(store->loaded());
            expectPlayersStoreWithTheSetting(*store);
            EXPECT_EQ(linesContainingAll(
                          log, {"kept the player's setting \"SensAim\" = 5.5", "the file held 3"}),
                      1u);
            EXPECT_EQ(linesContainingAll(log, {"read " + dbPath + " at last", "\"TotalCash\"",
                                               "\"Tutorial\"", "worked out from defaults"}),
                      1u)
                << testing::PrintToString(warningsAndErrors(log));

            // From now on the game works from the stored values.
            store->setInt("TotalCash", store->getInt("TotalCash") + 100);
            EXPECT_EQ(store->commitIfDirty(), PrefsStatus::Ok);
            store.reset();
            auto reopened = open();
            EXPECT_EQ(reopened->getFloat("SensAim"), 5.5f);
            EXPECT_EQ(reopened->getInt("TotalCash"), 1334);
            EXPECT_EQ(reopened->getString("Tutorial"), "Done");
        };
        if (!c.unprivileged) {
            run();
            continue;
        }
        ChildOutcome outcome = inUnprivilegedChild(run);
        if (outcome == ChildOutcome::NoUnprivilegedUser) {
            std::cout << "[ SKIPPED  ] " << c.name << ": running as root, and cannot become uid "
                      << kNobody << " to see directory permissions\n";
            continue;
        }
        EXPECT_EQ(outcome, ChildOutcome::Passed) << "see the child's failures above";
    }
}

TEST_F(PrefsUnreadTest, OnlyThePlayersChoicesWinOverTheFileWhenItIsReadAtLast) {
    // `meanwhile` is what happens while the file holding 7 cannot be read. `expected` is the value
    // after the merge, empty for an absent key, and `logged` says whether a line about keeping the
    // player's setting is due.
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> meanwhile;
        std::optional<PrefValue> expected;  // of "key"; the file holds 7
        bool logged;
    };
    // A player's write counts even if it repeats the value already in memory, as with the 3. A
    // later game write keeps the player's claim, so 8 + 1 = 9 wins over 7. Writing the 7 that the
    // file already holds overrides nothing and is not logged. Clearing everything wins without
    // being marked as the player's.
    const Case cases[] = {
        {"the game's write", [](PrefsStore& s) { s.setInt("key", 8); }, intValue(7), false},
        {"the game's removal", [](PrefsStore& s) { s.deleteKey("key"); }, intValue(7), false},
        {"the player's write", [](PrefsStore& s) { s.setInt("key", 8, PrefOrigin::Player); },
         intValue(8), true},
        {"the player's removal", [](PrefsStore& s) { s.deleteKey("key", PrefOrigin::Player); },
         std::nullopt, true},
        {"the player's choice of the default on show",
         [](PrefsStore& s) {
             s.setInt("key", 3);
             s.setInt("key", 3, PrefOrigin::Player);
         },
         intValue(3), true},
        {"the game's write after the player's",
         [](PrefsStore& s) {
             s.setInt("key", 8, PrefOrigin::Player);
             s.setInt("key", s.getInt("key") + 1);
         },
         intValue(9), true},
        {"the player's write of the value the file holds",
         [](PrefsStore& s) { s.setInt("key", 7, PrefOrigin::Player); }, intValue(7), false},
        {"clearing the whole store", [](PrefsStore& s) { s.deleteAll(); }, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        dbPath = dir.file("prefs.db");
        log.clear();
        {
            auto store = open();
            store->setInt("key", 7);
            store->setInt("other", 1);
        }
        // A regular file where the store's folder should be makes the open fail. The real database
        // waits next to it until the folder can exist.
        writeBytes(dir.file("blocked"), "");
        dbPath = dir.file("blocked/prefs.db");
        auto store = open();
        c.meanwhile(*store);
        // Puts a real folder in place of the file and moves the stored database to the path the
        // store has been trying.
        fs::remove(dir.file("blocked"));
        fs::create_directory(dir.file("blocked"));
        fs::rename(dir.file("prefs.db"), dbPath);
        // A scene change, so that the file is read at once without moving the clock.
        ASSERT_EQ(store->commitIfDirty(CommitPoint::SceneChange), PrefsStatus::Ok);

        auto reopened = open();
        // The running store and one read freshly from disk must agree, or the merge would have
        // been applied on only one side.
        for (PrefsStore* s : {store.get(), reopened.get()}) {
            auto found = s->find("key");
            ASSERT_EQ(found.has_value(), c.expected.has_value());
            if (found) {
                EXPECT_TRUE(sameBits(*found, *c.expected));
            }
        }
        EXPECT_EQ(log.countContaining("kept the player's setting"), c.logged ? 1u : 0u);
        // The untouched key survives each merge except the one after a full clear. The case is
        // recognised by its name, so renaming it there means changing it here too.
        EXPECT_EQ(store->hasKey("other"), std::string(c.name) != "clearing the whole store");
    }
}

TEST_F(PrefsUnreadTest, AReadOnlyDirectorySaysSo) {
    struct Case {
        const char* name;
        bool fileExists;
        const char* consequence;
    };
    const Case cases[] = {
        {"no file yet", false, "the file cannot be created"},
        {"a stored file", true, "the journal beside it cannot be created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh(true);
        if (c.fileExists) writePlayersStore();
        log.clear();
        giveToChild(dir.path(), dir.file("home"));
        // The child takes away its own write permission, which is possible because it owns the
        // folder by now. Both the cause and its consequence must be on the same log line.
        ChildOutcome outcome = inUnprivilegedChild([&] {
            ::chmod(dir.file("home").c_str(), 0555);
            auto store = open();
            EXPECT_FALSE(store->loaded());
            EXPECT_EQ(
                linesContainingAll(
                    log, {"cannot open " + dbPath,
                          "its directory " + dir.file("home") + " is read-only", c.consequence}),
                1u)
                << testing::PrintToString(warningsAndErrors(log));
            // SQLite's general wording would point the reader at a missing file, so the more exact
            // reason has to replace it rather than be added to it.
            EXPECT_EQ(log.countContaining("No such file or directory"), 0u);
        });
        if (outcome == ChildOutcome::NoUnprivilegedUser) {
            GTEST_SKIP() << "running as root, and cannot become uid " << kNobody
                         << " to see directory permissions";
        }
        EXPECT_EQ(outcome, ChildOutcome::Passed) << "see the child's failures above";
    }
}

// ---------------------------------------------------------------------------------------------
// Dump and paths

TEST(PrefsDump, OneEscapedLinePerKeySortedByKey) {
    Log log;
    auto store = PrefsStore::openInMemory(log);
    // Keys are added out of order, and both a key and a value contain a tab. Escaping these keeps
    // tabs as column separators and newlines as line ends, so each entry stays one line of three
    // columns.
    store->setString("z.path", "C:\\games\tx\ny");
    store->setFloat("m.sens", 0.1f);
    store->setInt("a.fov", -90);
    store->setString("m\tkey", "");
    EXPECT_EQ(formatPrefsDump(*store),
              "a.fov\tint\t-90\n"
              "m\\tkey\tstring\t\n"  // a tab sorts before '.'
              "m.sens\tfloat\t0.100000001\n"
              "z.path\tstring\tC:\\\\games\\tx\\ny\n");
}

// A damaged store can hold any bytes in a key or a string: each stays on its line and shows
// what it holds, and none reaches the terminal as a control byte.
TEST(PrefsDump, BytesThatAreNotTextShowAsHexEscapes) {
    struct Case {
        const char* name;
        std::string key;
        std::string value;
        const char* line;
    };
    // Tab and newline have short escapes, but a carriage return shows as \x0d. A real backslash is
    // doubled, so the text \x41 prints as \\x41 and cannot be mistaken for an escaped byte. Valid
    // multi-byte text passes through as it is.
    const Case cases[] = {
        {"not UTF-8", "name", "caf\xc3 \xff\xfe", "name\tstring\tcaf\\xc3 \\xff\\xfe\n"},
        {"surrogate and overlong", "k", "\xed\xa0\x80\xc0\xaf",
         "k\tstring\t\\xed\\xa0\\x80\\xc0\\xaf\n"},
        {"control bytes", "k", std::string("\x1b[2J\r\0\x7f", 7),
         "k\tstring\t\\x1b[2J\\x0d\\x00\\x7f\n"},
        {"in the key", "bad\x80key", "", "bad\\x80key\tstring\t\n"},
        {"text is kept", "k", "\xc3\xa9 \xf0\x9f\x94\x91 \\x41",
         "k\tstring\t\xc3\xa9 \xf0\x9f\x94\x91 \\\\x41\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        auto store = PrefsStore::openInMemory(log);
        store->setString(c.key, c.value);
        EXPECT_EQ(formatPrefsDump(*store), c.line);
    }
}

TEST(PrefsDump, FloatsReadBackExactly) {
    Log log;
    // Chosen for needing many digits or lying near the ends of the range. 16777217 has no exact
    // float and is already 16777216 here; the dump has to give back the stored float, not the
    // literal.
    for (float f : {0.1f, 1.0f / 3.0f, 16777217.0f, 1e-38f, 3.4028235e38f, -2.5e-7f}) {
        auto store = PrefsStore::openInMemory(log);
        store->setFloat("f", f);
        std::string dump = formatPrefsDump(*store);
        // Cuts off the key and kind columns. The newline still at the end does no harm, because
        // strtof stops at it.
        std::string number = dump.substr(std::string("f\tfloat\t").size());
        EXPECT_EQ(std::strtof(number.c_str(), nullptr), f) << dump;
    }
}

// Environment variables belong to the whole process, so they are kept before each test and put
// back afterwards; other tests would otherwise look for their paths in a made-up home.
class PrefsDefaultPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        save("XDG_DATA_HOME", savedXdg_);
        save("HOME", savedHome_);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", savedXdg_);
        restore("HOME", savedHome_);
    }

private:
    static void save(const char* name, std::optional<std::string>& slot) {
        // The text is copied because a later setenv may invalidate the pointer. A variable that
        // was not set leaves the slot empty, which is different from one set to "", and restore
        // then unsets it again.
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) {
            setenv(name, slot->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> savedXdg_, savedHome_;
};

TEST_F(PrefsDefaultPathTest, PrefersAbsoluteXdgDataHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* expected;
    };
    // A trailing slash must not be doubled. A relative path, an empty value and an unset variable
    // all fall back to the folder under HOME.
    const Case cases[] = {
        {"/data/user", "/data/user/ridgefire/prefs.db"},
        {"/data/user/", "/data/user/ridgefire/prefs.db"},
        {"relative/dir", "/home/ana/.local/share/ridgefire/prefs.db"},
        {"", "/home/ana/.local/share/ridgefire/prefs.db"},
        {nullptr, "/home/ana/.local/share/ridgefire/prefs.db"},
    };
    setenv("HOME", "/home/ana", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        EXPECT_EQ(PrefsStore::defaultPath(), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Crash safety: a writer killed at a random moment never leaves a torn or stale file

// Child side: one "frame" per loop, reporting each frame number once its commit succeeded.
[[noreturn]] void runKilledWriter(const std::string& path, int reportFd) {
    test::QuietLog log;
    auto store = PrefsStore::openFile(path, log);
    // Every stored value is worked out from the frame number, so a reader that knows the number
    // can check the rest, and a mixture of two frames cannot go unnoticed.
    for (int32_t n = 0; n < 1'000'000; ++n) {
        store->setInt("frame", n);
        store->setString("frame.text", std::to_string(n));
        store->setFloat("frame.half", static_cast<float>(n) * 0.5f);
        // Big enough to span pages, so commits and checkpoints take a while to write.
        store->setString("frame.fill", std::string(6000, static_cast<char>('a' + n % 26)));
        // The key comes and goes with each frame, so removals are tested against the kill as well
        // as writes.
        if (n % 2 == 1) {
            store->setInt("frame.odd", n);
        } else {
            store->deleteKey("frame.odd");
        }
        if (store->commitIfDirty() != PrefsStatus::Ok) continue;
        // Reported only after the commit has succeeded. A kill between the two leaves the file one
        // frame ahead of the report, which is why the check accepts that one extra frame.
        if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) break;
    }
    _exit(0);
}

int32_t lastReported(int readFd) {
    // Reads to the end of the pipe and keeps the last number, or -1 when no commit was reported.
    // The end arrives only when no process still has the write side open.
    int32_t last = -1, n = 0;
    while (read(readFd, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
    return last;
}

void expectConsistentFrame(const std::string& path, int32_t last) {
    // If the child was killed before it made the file, this connection creates an empty one, which
    // passes the check and opens below as a new store.
    EXPECT_EQ(RawDb(path).text("PRAGMA integrity_check"), "ok");
    test::QuietLog log;
    auto store = PrefsStore::openFile(path, log);
    int32_t frame = store->getInt("frame", -1);
    // If 41 was reported, the file may hold 41 or 42. If nothing was reported, it may hold no
    // frame, read as -1, or frame 0.
    EXPECT_TRUE(frame == last || frame == last + 1) << "stored " << frame << ", reported " << last;
    // No frame was ever committed, so there are no other values to compare.
    if (frame < 0) return;
    EXPECT_EQ(store->getString("frame.text"), std::to_string(frame));
    EXPECT_EQ(store->getFloat("frame.half"), static_cast<float>(frame) * 0.5f);
    EXPECT_EQ(store->getString("frame.fill"),
              std::string(6000, static_cast<char>('a' + frame % 26)));
    EXPECT_EQ(store->hasKey("frame.odd"), frame % 2 == 1);
    // Recovering after a kill is ordinary work and must bring no warning, such as one about
    // damaged rows or a moved file.
    for (const Log::Line& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
}

TEST(PrefsCrash, KilledWriterLeavesTheLastOrTheNextFrame) {
    const char* soak = std::getenv("RIDGEFIRE_SOAK");
    // 40 rounds in a normal run and 1000 when the variable is exactly "1".
    const int rounds = soak && std::string(soak) == "1" ? 1000 : 40;
    const uint32_t seed = std::random_device{}();
    // The seed is new in each run and shown with a failure, so the same delays can be drawn again.
    // The moment within a write at which the kill lands still varies.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(2'000, 50'000);
    int32_t furthest = -1;

    // Stops after the first failing round, so its messages are not buried under later ones.
    for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir{"rf-prefs"};
        const std::string path = dir.file("prefs.db");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runKilledWriter(path, fds[1]);
        }
        // The parent must give up its copy of the write end. With that still open, lastReported
        // would never see the end of the pipe and would wait forever.
        close(fds[1]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting before reading means that the child can report nothing more, so the last number
        // in the pipe is final.
        waitpid(child, &status, 0);
        // Confirms that the child was really cut off by the kill and had not ended on its own
        // before.
        EXPECT_TRUE(WIFSIGNALED(status));
        int32_t last = lastReported(fds[0]);
        close(fds[0]);
        furthest = std::max(furthest, last);
        expectConsistentFrame(path, last);
    }
    // Kills that all land before the first commit would prove nothing.
    EXPECT_GT(furthest, 0);
}

}  // namespace
}  // namespace rf
