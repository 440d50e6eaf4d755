/*
 * Keeps preferences in memory and writes their changes to a SQLite file in batches. Reads are
 * answered from cache_, while put and deleteKey update cache_ and record the change in pending_,
 * which commit later hands to writePending as one transaction. openDatabase brings the file's rows
 * in through mergeLoaded; until that has happened loaded_ is false and changes wait in pending_,
 * marked when the player made them. After a failed open or commit the changes stay in memory, and
 * save, commitIfDirty or the destructor tries again. A memory-only store skips the file.
 */
#include "platform/prefs/PrefsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/core/Utf8.h"
#include "platform/prefs/PrefsStoreInternal.h"

namespace rf {

using namespace prefs_internal;

namespace {

// Damaged rows are named in the log up to this many; the rest are counted.
constexpr size_t kNamedRowsInReport = 8;

// Stands in when the caller passes no clock. It is monotonic, so changing the system time cannot
// stretch or cut short the wait measured in reopenDue.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// --- errors ----------------------------------------------------------------------------------

std::string parentOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    // A bare file name has an empty parent path; "." makes the access check look at the working
    // directory instead.
    return dir.empty() ? "." : dir;
}

// SQLite reports a directory it may not write into as a missing file (it falls back to a
// read-only open) or as a read-only database; the file system says what is really wrong.
std::string fileSystemCause(const std::string& path) {
    const std::string dir = parentOf(path);
    if (::access(dir.c_str(), W_OK) != 0) {
        // Saved at once, because the calls made while the message is built may overwrite errno.
        int error = errno;
        // Other errors, such as a missing directory, are not a matter of write permission and fall
        // through to the check of the file itself.
        if (error == EACCES || error == EROFS || error == EPERM) {
            return "its directory " + dir + " is read-only (" + std::strerror(error) + "), so " +
                   (exists(path) ? "the journal beside it cannot be created"
                                 : "the file cannot be created");
        }
    }
    if (exists(path) && ::access(path.c_str(), R_OK | W_OK) != 0) {
        return std::string("the file cannot be read and written (") + std::strerror(errno) + ")";
    }
    // Empty means no cause was found here, and describeError then keeps SQLite's own message.
    return {};
}

// --- rows ------------------------------------------------------------------------------------

int bindValue(sqlite3_stmt* stmt, const PrefValue& value) {
    // Binds parameter 3 of the upsert. A string goes in as a blob, so its bytes are stored
    // unaltered, and SQLITE_STATIC means SQLite keeps only a pointer: the value has to stay
    // unchanged until the statement has been stepped. writePending meets this by binding straight
    // from pending_ and stepping before it moves on.
    switch (value.kind) {
        case PrefKind::Int:
            return sqlite3_bind_int(stmt, 3, value.i);
        case PrefKind::Float:
            return sqlite3_bind_double(stmt, 3, static_cast<double>(value.f));
        case PrefKind::String:
            return sqlite3_bind_blob64(stmt, 3, value.s.data(), value.s.size(), SQLITE_STATIC);
    }
    // Reached only when kind holds something outside the enum; the error code makes writePending
    // give up the transaction.
    return SQLITE_MISUSE;
}

// Both the upsert and the delete bind their key here. SQLite never treats a blob and a text as
// equal, so binding the key as text in one of them would leave the delete matching no row.
int bindKey(sqlite3_stmt* stmt, const std::string& key) {
    return sqlite3_bind_blob64(stmt, 1, key.data(), key.size(), SQLITE_STATIC);
}

// The checksum covers the key as well as the value, so it has to be bound again whenever either
// differs from the previous row.
int bindChecksum(sqlite3_stmt* stmt, const std::string& key, const PrefValue& value) {
    return sqlite3_bind_int64(stmt, 4, static_cast<int64_t>(prefsRowChecksum(key, value)));
}

// On failure the statement is left as it is so the connection still holds the error message.
int stepOnce(sqlite3_stmt* stmt) {
    // SQLITE_DONE becomes SQLITE_OK so that writePending can chain its steps on a single rc test.
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) return rc;
    sqlite3_reset(stmt);  // every parameter is bound again before the next step
    return SQLITE_OK;
}

// --- text ------------------------------------------------------------------------------------

// One line per value whatever it holds: tab, newline and backslash as \t, \n and \\, other
// control bytes and bytes that are not UTF-8 text as \xNN, so a damaged value can neither
// break the layout nor drive a terminal.
void appendEscaped(std::string& out, std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // A length of 0 marks a byte that does not start a valid UTF-8 sequence.
        const size_t length = utf8SequenceAt(text, at);
        if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\\') {
            out += "\\\\";
        } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
            appendByteEscape(out, byte);
        } else {
            out.append(text.substr(at, length));
        }
        // After an invalid byte only that byte is skipped, so valid text right behind it is still
        // copied as text.
        at += length == 0 ? 1 : length;
    }
}

void appendValue(std::string& out, const PrefValue& value) {
    switch (value.kind) {
        case PrefKind::Int:
            out += std::to_string(value.i);
            break;
        case PrefKind::Float: {
            // Nine significant digits are enough to tell any two floats apart: 0.1f prints as
            // 0.100000001. The longest results, such as -1.17549435e-38, take 15 characters and
            // fit the buffer easily.
            char text[32];
            std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value.f));
            out += text;
            break;
        }
        case PrefKind::String:
            appendEscaped(out, value.s);
            break;
    }
}

}  // namespace

// --- shared with the store's other sources (PrefsStoreInternal.h) ----------------------------

namespace prefs_internal {

// The result code comes back through rc. On failure SQLite sets stmt to null, so the returned
// Statement is empty and the caller must test rc before using it.
Statement prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return Statement(stmt);
}

bool exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow a link, so a link whose target is gone still counts as
    // existing. The error_code overload keeps a failed lookup from throwing.
    return fs::exists(fs::symlink_status(path, ec));
}

// SQLite's message, plus the OS reason when the failure came from the file system.
std::string describeError(sqlite3* db, const std::string& path) {
    // SQLite gives back no connection at all only when it cannot allocate one.
    if (!db) return "out of memory";
    std::string why = sqlite3_errmsg(db);
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR.
    int primary = sqlite3_extended_errcode(db) & 0xff;
    bool fromOs = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                  primary == SQLITE_PERM || primary == SQLITE_READONLY;
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM) {
        std::string cause = fileSystemCause(path);
        if (!cause.empty()) return cause;
    }
    int osError = sqlite3_system_errno(db);
    // The OS error is added only to failures that can come from the system, so it is not attached
    // to an unrelated SQL error.
    if (fromOs && osError != 0) why += std::string(" (") + std::strerror(osError) + ")";
    return why;
}

// No error text is requested, so there is none to free; describeError reads the message from the
// connection afterwards.
int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// These numbers are stored in the file's kind column. Changing one would make rows already on disk
// read as a different kind.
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

bool sameValue(const PrefValue& a, const PrefValue& b) {
    // Kind is part of the value: int 1 and float 1.0 are different and count as a change.
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case PrefKind::Int:
            return a.i == b.i;
        case PrefKind::Float:
            // Bits are compared rather than numbers. A NaN written twice is then unchanged,
            // whereas == would call it new each time, and a switch from 0.0 to -0.0 counts as a
            // change.
            return std::bit_cast<uint32_t>(a.f) == std::bit_cast<uint32_t>(b.f);
        case PrefKind::String:
            return a.s == b.s;
    }
    return false;
}

std::string inQuotes(std::string_view text) {
    std::string out = "\"";
    appendEscaped(out, text);
    return out + "\"";
}

// Only strings are quoted, so a log line tells the string "5" from the int 5.
std::string shown(const PrefValue& value) {
    if (value.kind == PrefKind::String) return inQuotes(value.s);
    std::string out;
    appendValue(out, value);
    return out;
}

// "a, b, c and 4 more"
std::string nameSome(const std::vector<std::string>& names) {
    std::string out;
    // With 11 names the first 8 are listed, followed by " and 3 more"; with 8 or fewer there is no
    // tail.
    for (size_t n = 0; n < names.size() && n < kNamedRowsInReport; ++n) {
        if (n > 0) out += ", ";
        out += names[n];
    }
    if (names.size() > kNamedRowsInReport) {
        out += " and " + std::to_string(names.size() - kNamedRowsInReport) + " more";
    }
    return out;
}

}  // namespace prefs_internal

// These words form the second column of formatPrefsDump, so changing them changes the dump's
// format.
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
    // The v2 call puts off the real close until the connection's statements are finalized, so the
    // order in which the handles are released does not matter.
    sqlite3_close_v2(db);
}

void PrefsStore::StatementCloser::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

// Only stores its arguments; the factories below open the file or mark the store memory-only. An
// empty clock is replaced by steadySeconds.
PrefsStore::PrefsStore(ConstructionKey, std::string path, Log& log, PrefsClock clock)
    : path_(std::move(path)), log_(log), clock_(clock ? std::move(clock) : steadySeconds) {}

// A store is returned even when the file cannot be opened. The result of openDatabase is ignored
// on purpose of use: callers play on defaults while later commits try the file again.
std::unique_ptr<PrefsStore> PrefsStore::openFile(const std::string& path, Log& log,
                                                 PrefsClock clock) {
    auto store = std::make_unique<PrefsStore>(ConstructionKey(), path, log, std::move(clock));
    if (path.empty()) {
        log.error("prefs: no path given; preferences stay in memory");
        store->memoryOnly_ = true;
        // There is no file to wait for, so put and deleteKey must not treat changes as made before
        // loading.
        store->loaded_ = true;
        return store;
    }
    store->openDatabase(kPatientBusyTimeoutMs);
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::openInMemory(Log& log) {
    auto store = std::make_unique<PrefsStore>(ConstructionKey(), std::string(), log, PrefsClock());
    store->memoryOnly_ = true;
    store->loaded_ = true;
    return store;
}

std::string PrefsStore::defaultPath() {
    fs::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification asks. With it
    // unset and HOME=/home/player the result is /home/player/.local/share/ridgefire/prefs.db.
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
    if (memoryOnly_ || !dirty_) return;
    // The file may never have been read; this is the last chance to merge the waiting changes into
    // it.
    if (!db_) openDatabase(kPatientBusyTimeoutMs);
    // Counted after the open, since mergeLoaded may drop changes that yield to stored values. If
    // the open turned the store memory-only, commit returns Ok and no second error is logged.
    size_t unsaved = pendingCount();
    if (commit(kPatientBusyTimeoutMs) == PrefsStatus::Failed) {
        log_.error("prefs: " + std::to_string(unsaved) + " unsaved change(s) to " + path_ +
                   " are lost");
    }
}

int32_t PrefsStore::getInt(std::string_view key, int32_t defaultValue) const {
    auto it = cache_.find(key);
    // A value of another kind is not converted: a key holding the float 2.0 gives defaultValue
    // here. getFloat and getString follow the same rule.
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

// Unlike the typed getters, this returns a copy of the value whatever its kind, and tells an
// absent key from one that holds a default.
std::optional<PrefValue> PrefsStore::find(std::string_view key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

void PrefsStore::setInt(std::string_view key, int32_t value, PrefOrigin origin) {
    PrefValue v;
    v.kind = PrefKind::Int;
    v.i = value;
    put(key, std::move(v), origin);
}

void PrefsStore::setFloat(std::string_view key, float value, PrefOrigin origin) {
    PrefValue v;
    v.kind = PrefKind::Float;
    v.f = value;
    put(key, std::move(v), origin);
}

void PrefsStore::setString(std::string_view key, std::string_view value, PrefOrigin origin) {
    PrefValue v;
    v.kind = PrefKind::String;
    v.s = std::string(value);
    put(key, std::move(v), origin);
}

// Writing the value a key already holds changes nothing, so it does not cost a commit. Before
// the file is read, though, a player's choice is recorded even when it matches the default
// on show: it must win over whatever the file holds.
void PrefsStore::put(std::string_view key, PrefValue value, PrefOrigin origin) {
    if (key.empty()) {
        log_.error("prefs: ignored a write with an empty key");
        return;
    }
    auto it = cache_.find(key);
    bool unchanged = it != cache_.end() && sameValue(it->second, value);
    if (unchanged && (loaded_ || origin == PrefOrigin::Derived)) return;
    // Must come before the moves below: pending_ takes a copy here, and cache_ then takes over the
    // original.
    markPending(key, value, origin);
    if (it != cache_.end()) {
        it->second = std::move(value);
    } else {
        cache_.emplace(std::string(key), std::move(value));
    }
    dirty_ = true;
}

void PrefsStore::markPending(std::string_view key, std::optional<PrefValue> value,
                             PrefOrigin origin) {
    auto it = pending_.find(key);
    // clearPending leaves inactive entries behind, so a key that was changed before finds its
    // entry again.
    if (it == pending_.end()) it = pending_.emplace(std::string(key), PendingChange{}).first;
    // The newest change replaces the earlier one. Setting a key to 1 and then 2 before a commit
    // writes one row, holding 2; an empty optional stands for removal.
    it->second.value = std::move(value);
    it->second.active = true;
    // Once the player has set a key in this time it stays theirs, whatever follows.
    if (!loaded_ && origin == PrefOrigin::Player) it->second.byPlayer = true;
}

size_t PrefsStore::pendingCount() const {
    size_t n = 0;
    // pending_ also holds entries that are already saved or have yielded to the file, so its size
    // would count too many.
    for (const auto& entry : pending_) n += entry.second.active ? 1 : 0;
    return n;
}

void PrefsStore::deleteKey(std::string_view key, PrefOrigin origin) {
    auto it = cache_.find(key);
    // Before the file could be read, the key may still be on disk.
    if (it == cache_.end() && loaded_) return;
    if (it != cache_.end()) cache_.erase(it);
    // Recorded even when cache_ lacks the key and the file is unread. In mergeLoaded a player's
    // removal then wins over a stored value, while a derived one yields to it.
    markPending(key, std::nullopt, origin);
    dirty_ = true;
}

void PrefsStore::deleteAll() {
    cache_.clear();
    // Earlier changes are pointless once the table is emptied. Changes made after this call are
    // recorded afresh and survive, because writePending runs the full delete first.
    pending_.clear();
    clearAllPending_ = true;
    dirty_ = true;
}

PrefsStatus PrefsStore::save() {
    // An explicit save tries the file on every call, without asking reopenDue, and uses the
    // patient timeout.
    if (!memoryOnly_ && !db_) openDatabase(kPatientBusyTimeoutMs);
    return commit(kPatientBusyTimeoutMs);
}

PrefsStatus PrefsStore::commitIfDirty(CommitPoint point) {
    // The reopen comes before the dirty test: stored values should come in even if nothing was
    // changed, and mergeLoaded works out dirty_ anew.
    if (!memoryOnly_ && !db_ && reopenDue(point)) openDatabase(kFrameBusyTimeoutMs);
    if (!dirty_) return PrefsStatus::Ok;
    return commit(kFrameBusyTimeoutMs);
}

bool PrefsStore::dirty() const {
    return dirty_;
}

std::vector<std::pair<std::string, PrefValue>> PrefsStore::entries() const {
    return {cache_.begin(), cache_.end()};
}

bool PrefsStore::reopenDue(CommitPoint point) const {
    // A scene change always permits another try; otherwise the interval has to pass, counted from
    // the start of the last attempt.
    if (point == CommitPoint::SceneChange || !lastOpenAttempt_) return true;
    return clock_() - *lastOpenAttempt_ >= kReopenIntervalSeconds;
}

PrefsStatus PrefsStore::commit(int busyTimeoutMs) {
    if (memoryOnly_) {
        // Nothing will ever be written, so the change records are dropped while the values stay
        // readable in cache_.
        clearPending();
        return PrefsStatus::Ok;
    }
    // Unread: the changes wait for the file (reopenDue decides when it is tried again).
    if (!db_) return PrefsStatus::Failed;
    if (!dirty_) {
        reportRecovered();
        return PrefsStatus::Ok;
    }
    if (busyTimeoutMs != busyTimeoutMs_) {
        sqlite3_busy_timeout(db_.get(), busyTimeoutMs);
        busyTimeoutMs_ = busyTimeoutMs;
    }
    std::string why;
    // On failure pending_ and dirty_ are left alone, so the next commit writes the same changes
    // again.
    if (!writePending(why)) {
        reportProblem("cannot commit to " + path_ + ": " + why);
        return PrefsStatus::Failed;
    }
    // Only after COMMIT has succeeded may the records be marked as written; doing it earlier would
    // lose them on a failure.
    clearPending();
    reportRecovered();
    return PrefsStatus::Ok;
}

// Every pending change goes into one transaction, so a crash keeps all of a frame or none.
bool PrefsStore::writePending(std::string& why) {
    sqlite3* db = db_.get();
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here,
    // under the busy timeout, and not halfway through the rows.
    int rc = exec(db, "BEGIN IMMEDIATE");
    // Has to precede the row writes, or it would delete values set after deleteAll.
    if (rc == SQLITE_OK && clearAllPending_) rc = exec(db, "DELETE FROM prefs");
    // Both statements are prepared on first need and then kept for later commits.
    if (rc == SQLITE_OK && !upsert_) {
        upsert_.reset(prepare(db,
                              "INSERT OR REPLACE INTO prefs(key, kind, value, crc)"
                              " VALUES(?1, ?2, ?3, ?4)",
                              rc)
                          .release());
    }
    if (rc == SQLITE_OK && !remove_)
        remove_.reset(prepare(db, "DELETE FROM prefs WHERE key = ?1", rc).release());
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const std::string& key = it->first;
        const PendingChange& change = it->second;
        if (!change.active) continue;
        const std::optional<PrefValue>& value = change.value;
        // A removal binds the key alone, since the delete statement has no parameters 2 to 4.
        sqlite3_stmt* stmt = value ? upsert_.get() : remove_.get();
        rc = bindKey(stmt, key);
        if (rc == SQLITE_OK && value) rc = sqlite3_bind_int(stmt, 2, kindToColumn(value->kind));
        if (rc == SQLITE_OK && value) rc = bindValue(stmt, *value);
        if (rc == SQLITE_OK && value) rc = bindChecksum(stmt, key, *value);
        if (rc == SQLITE_OK) rc = stepOnce(stmt);
    }
    // COMMIT can fail too, for instance on a full disk, and then takes the same path as a failed
    // row.
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    if (rc == SQLITE_OK) return true;
    // The message is taken first, because the resets and ROLLBACK below can replace the
    // connection's error.
    why = describeError(db, path_);
    if (upsert_) sqlite3_reset(upsert_.get());
    if (remove_) sqlite3_reset(remove_.get());
    // Autocommit is back on when BEGIN failed or SQLite has already rolled back by itself; a
    // ROLLBACK would then only raise an error.
    if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return false;
}

void PrefsStore::clearPending() {
    for (auto& entry : pending_) {
        entry.second.active = false;
        entry.second.byPlayer = false;
    }
    clearAllPending_ = false;
    dirty_ = false;
}

bool PrefsStore::openDatabase(int busyTimeoutMs) {
    // Set before the attempt, so failed tries also count towards the interval in reopenDue.
    lastOpenAttempt_ = clock_();
    std::string why;
    Cache loaded, salvaged;
    OpenOutcome outcome = tryOpen(busyTimeoutMs, why, loaded, salvaged);
    // A damaged file is moved aside and the open is tried once more on the same path. If the move
    // fails there is no second try, and the store stays unread.
    if (outcome == OpenOutcome::Damaged) {
        if (!moveDamagedFile(why, salvaged.size())) {
            reportUnread(why);
            return false;
        }
        // The second try gets its own cache, which keeps the rows recovered by the first one in
        // salvaged.
        Cache none;
        outcome = tryOpen(busyTimeoutMs, why, loaded, none);
    }
    switch (outcome) {
        case OpenOutcome::Opened:
            // emplace does not overwrite, so a key already in loaded keeps its value. Merging the
            // recovered rows as file values lets them win over what the game derived from
            // defaults.
            for (const auto& [key, value] : salvaged) loaded.emplace(key, value);
            mergeLoaded(std::move(loaded));
            // Runs after the merge, which has settled which pending changes stay active;
            // rewriteSalvaged skips those keys.
            if (!salvaged.empty()) rewriteSalvaged(salvaged, busyTimeoutMs);
            return true;
        case OpenOutcome::Newer:
            // Its owner may still run; moving it aside or writing into it would lose its data.
            memoryOnly_ = true;
            // Together with memoryOnly_ this ends the waiting: later calls no longer try the file,
            // and commit just clears the pending records.
            loaded_ = true;
            lastProblem_.clear();
            log_.error("prefs: " + path_ + " was written by a newer version of the game (" + why +
                       "); it is left untouched and this run's preferences are kept in memory "
                       "only, unsaved");
            return false;
        // Still damaged after the second try is handled like an unavailable file: reported and
        // tried again later.
        case OpenOutcome::Damaged:
        case OpenOutcome::Unavailable:
            break;
    }
    reportUnread(why);
    return false;
}

void PrefsStore::reportDamagedRows(const std::vector<std::string>& damaged) {
    if (damaged.empty()) return;
    log_.warning("prefs: " + path_ + ": " + std::to_string(damaged.size()) +
                 " damaged row(s) read as absent, the other values are kept: " + nameSome(damaged));
}

void PrefsStore::reportProblem(const std::string& why) {
    // Commits are retried often, so a lasting problem is logged once; a different cause is logged
    // again.
    if (why == lastProblem_) return;
    lastProblem_ = why;
    log_.error("prefs: " + why + "; changes stay in memory and are retried on the next commit");
}

void PrefsStore::reportUnread(const std::string& why) {
    // Set even when the log line below is suppressed, since mergeLoaded uses it to announce that
    // the stored values have arrived at last.
    openFailed_ = true;
    std::string line = "cannot open " + path_ + ": " + why;
    if (line == lastProblem_) return;
    lastProblem_ = line;
    char interval[16];
    // %g drops trailing zeros, so an interval of 2.5 reads "2.5" and not "2.500000".
    std::snprintf(interval, sizeof interval, "%g", kReopenIntervalSeconds);
    log_.error("prefs: " + line + "; playing on defaults until it can be read (tried again at " +
               "every scene change and every " + interval + " s); nothing worked out from " +
               "them will replace a stored value, only the player's settings made meanwhile " +
               "are kept");
}

void PrefsStore::reportRecovered() {
    // commit calls this after each success, but it logs only when an earlier problem is still on
    // record.
    if (lastProblem_.empty()) return;
    lastProblem_.clear();
    log_.info("prefs: " + path_ + " is writable again; pending changes are saved");
}

std::string formatPrefsDump(const PrefsStore& store) {
    std::string out;
    for (const auto& [key, value] : store.entries()) {
        // Escaping turns tabs and newlines inside a key or string into \t and \n, so each entry
        // stays on one line with exactly two real tabs: key, kind, value.
        appendEscaped(out, key);
        out += '\t';
        out += prefKindName(value.kind);
        out += '\t';
        appendValue(out, value);
        out += '\n';
    }
    return out;
}

}  // namespace rf
