/*
 * Keeps typed preferences in memory and mirrors them to an SQLite file. Reads are answered from
 * cache_ alone; a write updates cache_, records the change in pending_ and sets dirty_, and a
 * later commit sends the pending changes to the file in one transaction. Marks are cleared only
 * once that succeeds, so a failed commit is retried whole. If the file cannot be opened the store
 * still works from memory, and each commit tries to open it again. A damaged or foreign file is
 * renamed and a fresh one takes its place.
 */
#include "platform/prefs/PrefsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

namespace rf {
namespace {

namespace fs = std::filesystem;

// Marks the file as ours ("RFPR"); bump kLayoutVersion whenever the table changes shape.
constexpr int64_t kApplicationId = 0x52465052;
constexpr int64_t kLayoutVersion = 1;

// A frame commit must not stall the frame when another process holds the write lock: it just
// tries again next frame. Save and quit can afford to wait a little.
constexpr int kFrameBusyTimeoutMs = 5;
// Also the lock wait while the file is being opened and checked.
constexpr int kPatientBusyTimeoutMs = 1000;

// Keys and strings are blobs so any bytes survive, with no text conversion on the way.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK(kind IN (0, 1, 2)), value) WITHOUT ROWID";
// Must match kCreateTable in names and order, since identify() compares it with the real table.
constexpr std::array<std::string_view, 3> kColumns{"key", "kind", "value"};

// Side files SQLite may keep next to a database; they belong to it and have to move with it.
constexpr std::array<std::string_view, 3> kCompanionSuffixes{"-wal", "-shm", "-journal"};

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// On failure `rc` holds the error and the returned pointer is null, so callers check `rc` before
// stepping.
Statement prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return Statement(stmt);
}

bool isDamage(int rc) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xff gives 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite's message, plus the OS reason when the failure came from the file system.
std::string describeError(sqlite3* db) {
    if (!db) return "out of memory";
    std::string why = sqlite3_errmsg(db);
    int primary = sqlite3_extended_errcode(db) & 0xff;
    bool fromOs = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                  primary == SQLITE_PERM || primary == SQLITE_READONLY;
    int osError = sqlite3_system_errno(db);
    if (fromOs && osError != 0) why += std::string(" (") + std::strerror(osError) + ")";
    return why;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a query returning one integer (pragmas, counts).
int queryInt(sqlite3* db, const char* sql, int64_t& out) {
    int rc = SQLITE_OK;
    Statement stmt = prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    // A query that ends without a row has left `out` unset, so it is turned into an error rather
    // than passed on as success.
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    out = sqlite3_column_int64(stmt.get(), 0);
    return SQLITE_OK;
}

std::string columnBytes(sqlite3_stmt* stmt, int column) {
    // The blob is fetched before its size because fetching may convert the value and change its
    // length. An empty blob comes back as a null pointer and yields an empty string.
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    if (!data || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Returns SQLITE_CORRUPT with `problem` set when the check itself reports damage.
int quickCheck(sqlite3* db, std::string& problem) {
    int rc = SQLITE_OK;
    // The argument 1 ends the check at the first problem, which is enough to reject the file.
    Statement stmt = prepare(db, "PRAGMA quick_check(1)", rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc;
    std::string result = columnBytes(stmt.get(), 0);
    if (result == "ok") return SQLITE_OK;
    problem = "integrity check failed: " + result;
    return SQLITE_CORRUPT;
}

// Fresh files get the table and marks, Ours are loaded, and Foreign ones are handled by tryOpen()
// like damaged files.
enum class FileIdentity { Fresh, Ours, Foreign };

int readColumns(sqlite3* db, std::vector<std::string>& columns) {
    int rc = SQLITE_OK;
    // A missing table is not an error here: the query gives no rows, and the empty list then fails
    // the comparison in identify().
    Statement stmt = prepare(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        columns.push_back(columnBytes(stmt.get(), 0));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A file with no schema and no marks is a new, empty store; anything else must carry our
// marks and our table layout.
int identify(sqlite3* db, FileIdentity& identity, std::string& why) {
    int64_t appId = 0, version = 0, objects = 0;
    int rc = queryInt(db, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) return rc;
    if (appId == 0 && version == 0 && objects == 0) {
        identity = FileIdentity::Fresh;
        return SQLITE_OK;
    }
    // From here the verdict stays Foreign until every test has passed. The return code reports
    // only SQLite failures, so a mismatch returns SQLITE_OK with the reason in `why`.
    identity = FileIdentity::Foreign;
    if (appId != kApplicationId) {
        why = "application id " + std::to_string(appId) + " is not ours";
        return SQLITE_OK;
    }
    // A higher version is refused just like a lower one, because there is no conversion between
    // layouts.
    if (version != kLayoutVersion) {
        why = "unknown layout version " + std::to_string(version);
        return SQLITE_OK;
    }
    std::vector<std::string> columns;
    rc = readColumns(db, columns);
    if (rc != SQLITE_OK) return rc;
    // The four-iterator form also compares lengths, so an extra or missing column counts as a
    // mismatch.
    if (!std::equal(columns.begin(), columns.end(), kColumns.begin(), kColumns.end())) {
        why = "the prefs table has an unexpected shape";
        return SQLITE_OK;
    }
    identity = FileIdentity::Ours;
    return SQLITE_OK;
}

// These numbers are stored in the file and appear again in the table's CHECK and in decodeRow(),
// so changing one makes existing rows unreadable or misread.
int kindToColumn(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return 0;
        case PrefKind::Float:
            return 1;
        case PrefKind::String:
            return 2;
    }
    return 0;
}

// Reads one stored row; false when the value does not fit its kind (hand-edited file).
bool decodeRow(sqlite3_stmt* stmt, PrefValue& value) {
    int64_t kind = sqlite3_column_int64(stmt, 1);
    int type = sqlite3_column_type(stmt, 2);
    if (kind == 0 && type == SQLITE_INTEGER) {
        int64_t i = sqlite3_column_int64(stmt, 2);
        // SQLite integers have 64 bits: a stored 2147483648 is refused here instead of wrapping to
        // a negative number.
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
            return false;
        }
        value.kind = PrefKind::Int;
        value.i = static_cast<int32_t>(i);
        return true;
    }
    if (kind == 1 && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
        // SQLite stores NaN as NULL.
        value.kind = PrefKind::Float;
        value.f = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                      : static_cast<float>(sqlite3_column_double(stmt, 2));
        return true;
    }
    // Writes bind blobs, but text is accepted too, so a string entered with an SQL tool still
    // loads.
    if (kind == 2 && (type == SQLITE_BLOB || type == SQLITE_TEXT)) {
        value.kind = PrefKind::String;
        value.s = columnBytes(stmt, 2);
        return true;
    }
    return false;
}

// Rows that cannot be used are counted and left in the file; one bad row does not stop the others
// from loading.
int loadRows(sqlite3* db, std::map<std::string, PrefValue, std::less<>>& rows, int& skipped) {
    int rc = SQLITE_OK;
    Statement stmt = prepare(db, "SELECT key, kind, value FROM prefs", rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        PrefValue value;
        std::string key = columnBytes(stmt.get(), 0);
        // put() refuses empty keys, so a row with one cannot have come from this store.
        if (key.empty() || !decodeRow(stmt.get(), value)) {
            ++skipped;
            continue;
        }
        // SQLite treats a text key and a blob key with the same bytes as different, but here they
        // become one string and the later row wins.
        rows.insert_or_assign(std::move(key), std::move(value));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Binds the value as parameter 3 of the upsert. SQLITE_STATIC means SQLite keeps only the pointer,
// so the string must stay alive and unchanged until the statement has been stepped; writePending()
// ensures this by binding straight from pending_.
int bindValue(sqlite3_stmt* stmt, const PrefValue& value) {
    switch (value.kind) {
        case PrefKind::Int:
            return sqlite3_bind_int(stmt, 3, value.i);
        case PrefKind::Float:
            return sqlite3_bind_double(stmt, 3, static_cast<double>(value.f));
        case PrefKind::String:
            return sqlite3_bind_blob64(stmt, 3, value.s.data(), value.s.size(), SQLITE_STATIC);
    }
    return SQLITE_MISUSE;
}

int bindKey(sqlite3_stmt* stmt, const std::string& key) {
    return sqlite3_bind_blob64(stmt, 1, key.data(), key.size(), SQLITE_STATIC);
}

// On failure the statement is left as it is so the connection still holds the error message.
int stepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) return rc;
    sqlite3_reset(stmt);  // every parameter is bound again before the next step
    return SQLITE_OK;
}

bool sameValue(const PrefValue& a, const PrefValue& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case PrefKind::Int:
            return a.i == b.i;
        case PrefKind::Float:
            // Comparing bits makes a NaN equal to the same NaN, so setting it again costs no
            // commit. In turn 0.0 and -0.0 differ, and switching between them is saved.
            return std::bit_cast<uint32_t>(a.f) == std::bit_cast<uint32_t>(b.f);
        case PrefKind::String:
            return a.s == b.s;
    }
    return false;
}

// Creates missing parents one level at a time so each new directory is private to the user.
bool ensureDirectory(const fs::path& dir, std::string& why) {
    std::error_code ec;
    // An empty path means the file has no folder part and lies in the working directory, so there
    // is nothing to create.
    if (dir.empty() || fs::is_directory(dir, ec)) return true;
    // The root is its own parent, which is where the recursion has to end.
    if (dir.has_parent_path() && dir.parent_path() != dir &&
        !ensureDirectory(dir.parent_path(), why)) {
        return false;
    }
    if (::mkdir(dir.c_str(), 0700) == 0) return true;
    // Saved at once because the calls below may overwrite errno.
    int error = errno;
    // Another process may have created the directory between the check and mkdir; that counts as
    // success.
    if (error == EEXIST && fs::is_directory(dir, ec)) return true;
    why = "cannot create directory " + dir.string() + ": " +
          (error == EEXIST ? "a file is in the way" : std::strerror(error));
    return false;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Checks the companion names as well, because a rename silently replaces an existing file.
// symlink_status looks at the link itself, so a dangling link also counts as taken.
bool nameTaken(const std::string& name) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(name, ec))) return true;
    for (std::string_view suffix : kCompanionSuffixes) {
        if (fs::exists(fs::symlink_status(name + std::string(suffix), ec))) return true;
    }
    return false;
}

std::string freeAsideName(const std::string& path) {
    std::string base = path + ".corrupt-" + timestamp();
    std::string name = base;
    // The timestamp has one-second resolution, so a second file set aside within that second gets
    // the ending \"-2\", the next \"-3\" and so on.
    for (int n = 2; nameTaken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Companions go first: a stale -wal left next to a fresh file would be replayed into it.
bool moveWithCompanions(const std::string& from, const std::string& to, std::string& why) {
    std::error_code ec;
    for (std::string_view suffix : kCompanionSuffixes) {
        std::string companion = from + std::string(suffix);
        // Companions exist only in some journal modes and states, so a missing one is normal.
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::rename(companion, to + std::string(suffix), ec);
        if (ec) {
            why = "cannot move " + companion + ": " + ec.message();
            return false;
        }
    }
    fs::rename(from, to, ec);
    if (ec) {
        why = "cannot move " + from + " to " + to + ": " + ec.message();
        return false;
    }
    return true;
}

// Keeps each dump entry on one line with tabs only between its fields. The backslash is escaped
// too; otherwise a real tab and a backslash followed by \"t\" would look the same in the output.
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
                break;
        }
    }
}

}  // namespace

const char* prefKindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::String:
            return "string";
    }
    return "?";
}

void PrefsStore::DbCloser::operator()(sqlite3* db) const {
    // The v2 close accepts a connection that still has unfinalized statements and frees it after
    // the last one is finalized, so upsert_, remove_ and db_ can be destroyed in any order.
    sqlite3_close_v2(db);
}

PrefsStore::PrefsStore(ConstructionKey, std::string path, Log& log) : path_(std::move(path)), log_(log) {}

// The constructor is private so stores only come from these factories; make_unique cannot
// reach it, hence the owned `new`.
std::unique_ptr<PrefsStore> PrefsStore::openFile(const std::string& path, Log& log) {
    auto store = std::make_unique<PrefsStore>(ConstructionKey(), path, log);
    if (path.empty()) {
        log.error("prefs: no path given; preferences stay in memory");
        // No file can hold further keys, so deleteKey() may treat a key missing from cache_ as
        // absent.
        store->loaded_ = true;
        return store;
    }
    // The result is ignored on purpose: after a failure the caller still gets a working store,
    // with loaded_ left unset, and commit() tries the file again.
    store->openDatabase();
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::openInMemory(Log& log) {
    auto store = std::make_unique<PrefsStore>(ConstructionKey(), std::string(), log);
    store->loaded_ = true;
    return store;
}

std::string PrefsStore::defaultPath() {
    fs::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Only an absolute path is accepted; a relative or empty value falls back to HOME.
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        // Without HOME the store lands below the working directory rather than in "/".
        const char* home = std::getenv("HOME");
        base = fs::path(home && home[0] != '\0' ? home : ".") / ".local" / "share";
    }
    return (base / "ridgefire" / "prefs.db").string();
}

PrefsStore::~PrefsStore() {
    if (!dirty_) return;
    size_t unsaved = pendingCount();
    // The last attempt to write, so it uses the longer lock timeout and can hold up destruction
    // for that time.
    if (commit(kPatientBusyTimeoutMs) == PrefsStatus::Failed) {
        log_.error("prefs: " + std::to_string(unsaved) + " unsaved change(s) to " + path_ +
                   " are lost");
    }
}

int32_t PrefsStore::getInt(std::string_view key, int32_t defaultValue) const {
    auto it = cache_.find(key);
    // Kinds are not converted: a key holding the float 3.0 gives the default here, as a missing
    // key does. The other typed getters work the same way.
    if (it == cache_.end() || it->second.kind != PrefKind::Int) return defaultValue;
    return it->second.i;
}

float PrefsStore::getFloat(std::string_view key, float defaultValue) const {
    auto it = cache_.find(key);
    if (it == cache_.end() || it->second.kind != PrefKind::Float) return defaultValue;
    return it->second.f;
}

std::string PrefsStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = cache_.find(key);
    if (it == cache_.end() || it->second.kind != PrefKind::String) return std::string(defaultValue);
    return it->second.s;
}

bool PrefsStore::hasKey(std::string_view key) const {
    return cache_.find(key) != cache_.end();
}

std::optional<PrefValue> PrefsStore::find(std::string_view key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

void PrefsStore::setInt(std::string_view key, int32_t value) {
    PrefValue v;
    v.kind = PrefKind::Int;
    v.i = value;
    put(key, std::move(v));
}

void PrefsStore::setFloat(std::string_view key, float value) {
    PrefValue v;
    v.kind = PrefKind::Float;
    v.f = value;
    put(key, std::move(v));
}

void PrefsStore::setString(std::string_view key, std::string_view value) {
    PrefValue v;
    v.kind = PrefKind::String;
    v.s = std::string(value);
    put(key, std::move(v));
}

// Writing the value a key already holds changes nothing, so it does not cost a commit.
void PrefsStore::put(std::string_view key, PrefValue value) {
    if (key.empty()) {
        log_.error("prefs: ignored a write with an empty key");
        return;
    }
    auto it = cache_.find(key);
    if (it != cache_.end() && sameValue(it->second, value)) return;
    // Has to come before the move below, as it copies the value; after the move a string could
    // already be empty.
    markPending(key, value);
    if (it != cache_.end()) {
        it->second = std::move(value);
    } else {
        cache_.emplace(std::string(key), std::move(value));
    }
    dirty_ = true;
}

// Records the newest change for a key, with nullopt standing for deletion. Setting a key to 1 and
// then to 2 leaves one entry holding 2, so one row is written.
void PrefsStore::markPending(std::string_view key, std::optional<PrefValue> value) {
    auto it = pending_.find(key);
    // An entry left inactive by clearPending() is found and reused, which saves an allocation for
    // keys that change often.
    if (it == pending_.end()) it = pending_.emplace(std::string(key), PendingChange{}).first;
    it->second.value = std::move(value);
    it->second.active = true;
}

size_t PrefsStore::pendingCount() const {
    size_t n = 0;
    for (const auto& entry : pending_) n += entry.second.active ? 1 : 0;
    return n;
}

void PrefsStore::StatementCloser::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

void PrefsStore::deleteKey(std::string_view key) {
    auto it = cache_.find(key);
    // Before the file could be read, the key may still be on disk.
    if (it == cache_.end() && loaded_) return;
    if (it != cache_.end()) cache_.erase(it);
    markPending(key, std::nullopt);
    dirty_ = true;
}

void PrefsStore::deleteAll() {
    cache_.clear();
    // Earlier changes are dropped because the clear covers them. Writes made after this call
    // collect in pending_ again and are applied after the clear.
    pending_.clear();
    clearAllPending_ = true;
    dirty_ = true;
}

// Unlike commitIfDirty(), this goes on to commit() even when nothing has changed, so a file that
// could not be opened is tried again and the failure shows in the result.
PrefsStatus PrefsStore::save() {
    return commit(kPatientBusyTimeoutMs);
}

PrefsStatus PrefsStore::commitIfDirty() {
    if (!dirty_) return PrefsStatus::Ok;
    return commit(kFrameBusyTimeoutMs);
}

bool PrefsStore::dirty() const {
    return dirty_;
}

std::vector<std::pair<std::string, PrefValue>> PrefsStore::entries() const {
    // Copies in key order, since the cache is a sorted map.
    return {cache_.begin(), cache_.end()};
}

PrefsStatus PrefsStore::commit(int busyTimeoutMs) {
    // Without a file the cache is the whole store, so dropping the marks completes the commit.
    if (inMemory()) {
        clearPending();
        return PrefsStatus::Ok;
    }
    // Opening also merges the file's rows into cache_, so values saved earlier become visible at
    // this point.
    if (!db_ && !openDatabase()) return PrefsStatus::Failed;
    if (!dirty_) {
        // The file may have just been reopened with nothing left to write; the earlier problem is
        // over all the same.
        reportRecovered();
        return PrefsStatus::Ok;
    }
    if (busyTimeoutMs != busyTimeoutMs_) {
        sqlite3_busy_timeout(db_.get(), busyTimeoutMs);
        busyTimeoutMs_ = busyTimeoutMs;
    }
    std::string why;
    if (!writePending(why)) {
        reportProblem("cannot commit to " + path_ + ": " + why);
        return PrefsStatus::Failed;
    }
    // Reached only after COMMIT succeeded. On the failure path above, pending_ and dirty_ stay as
    // they were for the next attempt.
    clearPending();
    reportRecovered();
    return PrefsStatus::Ok;
}

// Every pending change goes into one transaction, so a crash keeps all of a frame or none.
bool PrefsStore::writePending(std::string& why) {
    sqlite3* db = db_.get();
    // IMMEDIATE takes the write lock at the start, so a lock held by another process shows up
    // here, before any row has been touched.
    int rc = exec(db, "BEGIN IMMEDIATE");
    // Must run before the loop, or it would delete the rows written after deleteAll().
    if (rc == SQLITE_OK && clearAllPending_) rc = exec(db, "DELETE FROM prefs");
    // Both statements are prepared on first use and kept for later commits.
    if (rc == SQLITE_OK && !upsert_) {
        upsert_.reset(
            prepare(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", rc)
                .release());
    }
    if (rc == SQLITE_OK && !remove_)
        remove_.reset(prepare(db, "DELETE FROM prefs WHERE key = ?1", rc).release());
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const std::string& key = it->first;
        const PendingChange& change = it->second;
        if (!change.active) continue;
        const std::optional<PrefValue>& value = change.value;
        sqlite3_stmt* stmt = value ? upsert_.get() : remove_.get();
        // The key is bound by pointer into pending_, which must not change while this loop runs.
        rc = bindKey(stmt, key);
        if (rc == SQLITE_OK && value) rc = sqlite3_bind_int(stmt, 2, kindToColumn(value->kind));
        if (rc == SQLITE_OK && value) rc = bindValue(stmt, *value);
        if (rc == SQLITE_OK) rc = stepOnce(stmt);
    }
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    if (rc == SQLITE_OK) return true;
    // Read first, because the resets and the ROLLBACK below would replace the connection's error
    // message.
    why = describeError(db);
    if (upsert_) sqlite3_reset(upsert_.get());
    if (remove_) sqlite3_reset(remove_.get());
    // Autocommit is on when BEGIN failed or when SQLite has already rolled back by itself, as it
    // can after a full disk or an I/O error. ROLLBACK would then have no transaction to end.
    if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return false;
}

void PrefsStore::clearPending() {
    // Entries are switched off rather than erased, so pendingCount() and writePending() must test
    // `active` and not the size of the map.
    for (auto& entry : pending_) entry.second.active = false;
    clearAllPending_ = false;
    dirty_ = false;
}

// Makes at most two attempts. After damage the file is moved away and the second attempt creates a
// new one; if that is damaged too, it is reported and not moved again.
bool PrefsStore::openDatabase() {
    std::string why;
    OpenOutcome outcome = tryOpen(why);
    if (outcome == OpenOutcome::Damaged) {
        if (!moveDamagedFile(why)) return false;
        outcome = tryOpen(why);
    }
    if (outcome == OpenOutcome::Opened) return true;
    reportProblem("cannot open " + path_ + ": " + why);
    return false;
}

// Checks the file step by step and hands the connection to db_ only at the end. Each earlier
// return closes it through the local pointer, leaving db_ and cache_ untouched. Damaged lets the
// caller move the file away; Unavailable leaves it in place for a later attempt.
PrefsStore::OpenOutcome PrefsStore::tryOpen(std::string& why) {
    if (!ensureDirectory(fs::path(path_).parent_path(), why)) return OpenOutcome::Unavailable;
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually returns a handle even when opening fails, and it must be closed. It also
    // carries the error message, so it is owned before `rc` is looked at.
    std::unique_ptr<sqlite3, DbCloser> db(raw);
    if (rc != SQLITE_OK) {
        why = describeError(db.get());
        return OpenOutcome::Unavailable;
    }
    sqlite3* handle = db.get();
    // Until the file is known to be ours, closing must not checkpoint or delete its -wal:
    // a damaged or foreign file is moved aside exactly as it was found.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, kPatientBusyTimeoutMs);

    FileIdentity identity = FileIdentity::Fresh;
    std::string problem;
    // Opening does not yet read the content, so a file that is not a database is first noticed
    // here, as SQLITE_NOTADB.
    rc = quickCheck(handle, problem);
    if (rc == SQLITE_OK) rc = identify(handle, identity, problem);
    if (rc != SQLITE_OK) {
        // `problem` is filled when the integrity check itself found damage; in other failures the
        // text comes from the connection.
        why = problem.empty() ? describeError(handle) : problem;
        return isDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Unavailable;
    }
    if (identity == FileIdentity::Foreign) {
        why = "not a Ridgefire preferences file (" + problem + ")";
        return OpenOutcome::Damaged;
    }
    // Comes after the identity check because switching to WAL changes the file, and a foreign one
    // must stay as it was found.
    useWalJournal(handle);
    // If another process creates the table first, this fails as Unavailable, and the next attempt
    // finds a file that is already ours.
    if (identity == FileIdentity::Fresh && !prepareFreshFile(handle, why)) {
        return OpenOutcome::Unavailable;
    }

    // Rows go into a local map first, so a read that fails halfway leaves nothing of itself in
    // cache_.
    Cache loaded;
    int skipped = 0;
    rc = loadRows(handle, loaded, skipped);
    if (rc != SQLITE_OK) {
        why = describeError(handle);
        return isDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Unavailable;
    }
    if (skipped > 0) {
        log_.warning("prefs: skipped " + std::to_string(skipped) + " unreadable row(s) in " +
                     path_);
    }
    mergeLoaded(std::move(loaded));
    // The file is now known to be ours, so closing may again fold the -wal into it.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    db_ = std::move(db);
    return OpenOutcome::Opened;
}

// WAL keeps a killed process from ever leaving a torn file; NORMAL sync is enough for that
// (only a power cut may lose the last commits).
void PrefsStore::useWalJournal(sqlite3* db) {
    int rc = SQLITE_OK;
    Statement stmt = prepare(db, "PRAGMA journal_mode=WAL", rc);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        std::string mode = columnBytes(stmt.get(), 0);
        // SQLite answers with the mode actually in force, so a refusal arrives as a normal row.
        // The store goes on with the old mode.
        if (mode != "wal") log_.warning("prefs: " + path_ + " stays in " + mode + " journal mode");
    } else {
        log_.warning("prefs: cannot switch " + path_ + " to WAL: " + describeError(db));
    }
    stmt.reset();
    exec(db, "PRAGMA synchronous=NORMAL");
}

bool PrefsStore::prepareFreshFile(sqlite3* db, std::string& why) {
    std::string marks = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                        "; PRAGMA user_version=" + std::to_string(kLayoutVersion);
    // Table and marks share one transaction. A crash between them would otherwise leave a table
    // without marks, which identify() would call foreign on the next start.
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = exec(db, kCreateTable);
    if (rc == SQLITE_OK) rc = exec(db, marks.c_str());
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    if (rc == SQLITE_OK) return true;
    why = describeError(db);
    if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return false;
}

// Runs after tryOpen() has returned and closed its connection, so this store no longer has the
// file open when it is renamed.
bool PrefsStore::moveDamagedFile(const std::string& why) {
    std::string aside = freeAsideName(path_);
    std::string moveWhy;
    if (!moveWithCompanions(path_, aside, moveWhy)) {
        reportProblem(path_ + " is unusable (" + why + ") and " + moveWhy);
        return false;
    }
    log_.warning("prefs: " + path_ + " is unusable (" + why + "); moved it to " + aside +
                 " and started with fresh preferences");
    return true;
}

// Changes made while the file could not be opened win over what the file holds.
void PrefsStore::mergeLoaded(Cache loaded) {
    // After deleteAll() the file's rows are due to be deleted, so none are taken over.
    if (!clearAllPending_) {
        for (auto& [key, value] : loaded) {
            auto p = pending_.find(key);
            // A pending deletion counts as well: a key deleted before the file was readable stays
            // out of cache_ even though the file still has its row.
            if (p == pending_.end() || !p->second.active)
                cache_.insert_or_assign(key, std::move(value));
        }
    }
    loaded_ = true;
}

void PrefsStore::reportProblem(const std::string& why) {
    // A lasting failure comes back on each commit, possibly every frame, so the same text is
    // logged once until it changes or the store recovers.
    if (why == lastProblem_) return;
    lastProblem_ = why;
    log_.error("prefs: " + why + "; changes stay in memory and are retried on the next commit");
}

void PrefsStore::reportRecovered() {
    // Does nothing unless a problem was reported, which keeps ordinary commits quiet.
    if (lastProblem_.empty()) return;
    lastProblem_.clear();
    log_.info("prefs: " + path_ + " is writable again; pending changes are saved");
}

// Writes one line per entry in key order: key, kind and value, separated by tabs.
std::string formatPrefsDump(const PrefsStore& store) {
    std::string out;
    for (const auto& [key, value] : store.entries()) {
        appendEscaped(out, key);
        out += '\t';
        out += prefKindName(value.kind);
        out += '\t';
        switch (value.kind) {
            case PrefKind::Int:
                out += std::to_string(value.i);
                break;
            case PrefKind::Float: {
                char text[32];
                // Nine significant digits are enough to read back the same float: 0.1f prints as
                // 0.100000001.
                std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value.f));
                out += text;
                break;
            }
            case PrefKind::String:
                appendEscaped(out, value.s);
                break;
        }
        out += '\n';
    }
    return out;
}

}  // namespace rf
