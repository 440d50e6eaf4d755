#include "platform/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <utility>

#include "platform/prefs/PrefsStoreInternal.h"

namespace rf {

using namespace prefs_internal;

namespace {

// Marks the file as ours ("RFPR"); bump kLayoutVersion whenever the table changes shape.
constexpr int64_t kApplicationId = 0x52465052;
constexpr int64_t kLayoutVersion = PrefsStore::kLayoutVersion;

// Keys and strings are blobs so any bytes survive, with no text conversion on the way. The
// checksum column is nullable because upgrading an older file adds it with ALTER TABLE; a
// row without one reads as damaged.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK(kind IN (0, 1, 2)), value, crc INTEGER) WITHOUT ROWID";
// Layout 1 had no checksum column. Upgrading it with ALTER TABLE leaves SQLite's record of
// the table exactly kCreateTable.
constexpr const char* kFirstLayoutTable =
    "CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK(kind IN (0, 1, 2)), value) WITHOUT ROWID";

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

// --- errors and one-value queries ------------------------------------------------------------

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs a query returning one integer (pragmas, counts).
int queryInt(sqlite3* db, const char* sql, int64_t& out) {
    int rc = SQLITE_OK;
    Statement stmt = prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    out = sqlite3_column_int64(stmt.get(), 0);
    return SQLITE_OK;
}

std::string columnBytes(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    if (!data || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Returns SQLITE_CORRUPT with `problem` set when the check itself reports damage. The full
// check, not the quick one: only it sees rows out of key order, and in such a table a write of
// a key it holds goes in as a second row while the first one goes on winning every read. A
// store is small, so the full check costs next to nothing.
int integrityCheck(sqlite3* db, std::string& problem) {
    int rc = SQLITE_OK;
    Statement stmt = prepare(db, "PRAGMA integrity_check(1)", rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc;
    std::string result = columnBytes(stmt.get(), 0);
    if (result == "ok") return SQLITE_OK;
    problem = "integrity check failed: " + result;
    return SQLITE_CORRUPT;
}

// --- rows ------------------------------------------------------------------------------------

std::string valueBytes(sqlite3_value* stored) {
    const void* data = sqlite3_value_blob(stored);
    int size = sqlite3_value_bytes(stored);
    if (!data || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Reads one stored value; false when it does not fit its kind (hand-edited or damaged file).
bool decodeValue(sqlite3_value* kindColumn, sqlite3_value* stored, PrefValue& value) {
    if (sqlite3_value_type(kindColumn) != SQLITE_INTEGER) return false;
    int64_t kind = sqlite3_value_int64(kindColumn);
    int type = sqlite3_value_type(stored);
    if (kind == 0 && type == SQLITE_INTEGER) {
        int64_t i = sqlite3_value_int64(stored);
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
                                      : static_cast<float>(sqlite3_value_double(stored));
        return true;
    }
    if (kind == 2 && (type == SQLITE_BLOB || type == SQLITE_TEXT)) {
        value.kind = PrefKind::String;
        value.s = valueBytes(stored);
        return true;
    }
    return false;
}

bool checksumHolds(sqlite3_value* crc, const std::string& key, const PrefValue& value) {
    if (sqlite3_value_type(crc) != SQLITE_INTEGER) return false;
    return sqlite3_value_int64(crc) == static_cast<int64_t>(prefsRowChecksum(key, value));
}

// row_checksum(key, kind, value) for upgrading a file in one statement; NULL for a row whose
// value does not fit its kind, which then reads as damaged.
void rowChecksumFunction(sqlite3_context* context, int, sqlite3_value** args) {
    PrefValue value;
    std::string key = valueBytes(args[0]);
    if (key.empty() || !decodeValue(args[1], args[2], value)) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, static_cast<int64_t>(prefsRowChecksum(key, value)));
}

using Rows = std::map<std::string, PrefValue, std::less<>>;

// Decodes the row a statement stands on (key, kind, value and, when `checksummed`, crc);
// false with `why` set when it cannot be trusted.
bool readRow(sqlite3_stmt* row, bool checksummed, std::string& key, PrefValue& value,
             std::string& why) {
    key = columnBytes(row, 0);
    if (key.empty()) {
        why = "a row without a key";
    } else if (!decodeValue(sqlite3_column_value(row, 1), sqlite3_column_value(row, 2), value)) {
        why = inQuotes(key) + " (its value does not fit its kind)";
    } else if (checksummed && !checksumHolds(sqlite3_column_value(row, 3), key, value)) {
        why = inQuotes(key) + " (checksum mismatch)";
    } else {
        return true;
    }
    return false;
}

// Rows that cannot be trusted are left out and described in `damaged`; the others are kept.
int loadRows(sqlite3* db, bool checksummed, Rows& rows, std::vector<std::string>& damaged) {
    int rc = SQLITE_OK;
    Statement stmt = prepare(db,
                             checksummed ? "SELECT key, kind, value, crc FROM prefs"
                                         : "SELECT key, kind, value FROM prefs",
                             rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::string key, why;
        PrefValue value;
        if (readRow(stmt.get(), checksummed, key, value, why)) {
            rows.insert_or_assign(std::move(key), std::move(value));
        } else {
            damaged.push_back(std::move(why));
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A row whose checksum holds is as good as ever, even in a file SQLite finds damaged: read as
// many as it can reach from both ends of the table before it stops at the damage.
void salvageRows(sqlite3* db, Rows& rows) {
    for (const char* sql : {"SELECT key, kind, value, crc FROM prefs ORDER BY key",
                            "SELECT key, kind, value, crc FROM prefs ORDER BY key DESC"}) {
        int rc = SQLITE_OK;
        Statement stmt = prepare(db, sql, rc);
        if (rc != SQLITE_OK) return;
        while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
            std::string key, why;
            PrefValue value;
            if (readRow(stmt.get(), true, key, value, why)) rows.emplace(std::move(key), value);
        }
    }
}

// --- what a file holds -----------------------------------------------------------------------

// Altered: our marks and a layout this build knows, but a schema that layout never makes.
enum class FileIdentity { Fresh, FirstLayout, Current, Newer, Foreign, Altered };

// What the file's schema holds, as SQLite records it: every table, index, view and trigger
// with the statement that made it.
int readSchema(sqlite3* db, std::vector<std::string>& statements) {
    int rc = SQLITE_OK;
    Statement stmt = prepare(db, "SELECT type, name, sql FROM sqlite_schema ORDER BY name", rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        statements.push_back(columnBytes(stmt.get(), 0) + " " + columnBytes(stmt.get(), 1) + ": " +
                             columnBytes(stmt.get(), 2));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A file with no schema and no marks is a new, empty store; anything else must carry our
// marks and the table layout of its version.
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
    identity = FileIdentity::Foreign;
    if (appId != kApplicationId) {
        why = "application id " + std::to_string(appId) + " is not ours";
        return SQLITE_OK;
    }
    if (version > kLayoutVersion) {
        identity = FileIdentity::Newer;
        why = "layout version " + std::to_string(version) + " is newer than this build's " +
              std::to_string(kLayoutVersion);
        return SQLITE_OK;
    }
    if (version < 1) {
        why = "unknown layout version " + std::to_string(version);
        return SQLITE_OK;
    }
    // Nothing but the table, made as this layout makes it: a changed constraint, column or
    // type, or a trigger, would make every later write fail (or change what it writes), and
    // the player's progress would be lost with the game still running.
    std::vector<std::string> schema;
    rc = readSchema(db, schema);
    if (rc != SQLITE_OK) return rc;
    const bool first = version == 1;
    const std::string expected =
        std::string("table prefs: ") + (first ? kFirstLayoutTable : kCreateTable);
    if (schema.size() != 1 || schema[0] != expected) {
        identity = FileIdentity::Altered;
        why =
            "the prefs table has an unexpected shape for layout version " + std::to_string(version);
        return SQLITE_OK;
    }
    identity = first ? FileIdentity::FirstLayout : FileIdentity::Current;
    return SQLITE_OK;
}

enum class FileState { Missing, Readable, Damaged, Foreign, Newer, Unavailable };

struct Inspection {
    FileState state = FileState::Missing;
    FileIdentity identity = FileIdentity::Fresh;
    std::string why;
    Connection db;  // read-only, while the state is Readable
    Rows salvaged;  // from a Damaged file of the current layout: its rows that still hold
};

// The URI form of a path, for the open flags only a URI can carry; empty when the path cannot
// be made absolute.
std::string fileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::error_code ec;
    const std::string absolute = fs::absolute(path, ec).string();
    if (ec || absolute.empty()) return {};
    std::string uri = "file:";
    for (char c : absolute) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[u >> 4];
            uri += kHex[u & 0xf];
        }
    }
    return uri;
}

bool hasJournal(const std::string& path) {
    return exists(path + "-wal") || exists(path + "-journal");
}

// Looks at the file through a read-only connection, so a file that turns out to be damaged,
// foreign or newer is left exactly as it was found. `immutable` (for a file with no journal
// beside it) takes no locks and creates no -wal or -shm either.
Inspection inspectOnce(const std::string& path, int busyTimeoutMs, bool immutable) {
    Inspection look;
    const std::string uri = immutable ? fileUri(path) : std::string();
    immutable = !uri.empty();
    const std::string name = immutable ? uri + "?immutable=1" : path;
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        look.state = FileState::Unavailable;
        look.why = describeError(db.get(), path);
        return look;
    }
    sqlite3* handle = db.get();
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    std::string problem;
    rc = integrityCheck(handle, problem);
    if (rc == SQLITE_OK) rc = identify(handle, look.identity, problem);
    if (rc != SQLITE_OK) {
        look.why = problem.empty() ? describeError(handle, path) : problem;
        look.state = isDamage(rc) ? FileState::Damaged : FileState::Unavailable;
        FileIdentity identity = FileIdentity::Fresh;
        std::string ignored;
        if (look.state == FileState::Damaged && identify(handle, identity, ignored) == SQLITE_OK &&
            identity == FileIdentity::Current) {
            salvageRows(handle, look.salvaged);
        }
        return look;
    }
    look.why = problem;
    switch (look.identity) {
        case FileIdentity::Foreign:
            look.state = FileState::Foreign;
            return look;
        case FileIdentity::Altered:
            // Its rows may still be read, and those whose checksums hold are the player's.
            look.state = FileState::Damaged;
            salvageRows(handle, look.salvaged);
            return look;
        case FileIdentity::Newer:
            look.state = FileState::Newer;
            return look;
        default:
            look.state = FileState::Readable;
            look.db = std::move(db);
            return look;
    }
}

enum class Confirm { Damage, Nothing };

// Without locks, a game that opened the file a moment ago could be caught checkpointing into
// it; before anything is moved aside, damage is confirmed through a locking connection.
Inspection inspect(const std::string& path, int busyTimeoutMs, Confirm confirm) {
    if (!exists(path)) return {};
    if (hasJournal(path)) return inspectOnce(path, busyTimeoutMs, false);
    Inspection look = inspectOnce(path, busyTimeoutMs, true);
    const bool unusable = look.state == FileState::Damaged || look.state == FileState::Foreign;
    if (unusable && confirm == Confirm::Damage) return inspectOnce(path, busyTimeoutMs, false);
    return look;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::openSnapshot(const std::string& path, Log& log) {
    auto store = std::make_unique<PrefsStore>(ConstructionKey(), path, log, PrefsClock());
    store->memoryOnly_ = true;
    store->loaded_ = true;
    Inspection look = inspect(path, kPatientBusyTimeoutMs, Confirm::Nothing);
    std::string why = look.why;
    switch (look.state) {
        case FileState::Missing:
            return store;
        case FileState::Readable:
            break;
        case FileState::Damaged:
            why = "it is damaged (" + why + ")";
            break;
        case FileState::Foreign:
            why = "not a Ridgefire preferences file (" + why + ")";
            break;
        case FileState::Newer:
            why = "written by a newer version of the game (" + why + ")";
            break;
        case FileState::Unavailable:
            break;
    }
    if (look.state != FileState::Readable) {
        log.error("prefs: cannot read " + path + ": " + why + "; the file is left as it is");
        return nullptr;
    }
    if (look.identity == FileIdentity::Fresh) return store;
    std::vector<std::string> damaged;
    const bool checksummed = look.identity == FileIdentity::Current;
    int rc = loadRows(look.db.get(), checksummed, store->cache_, damaged);
    if (rc != SQLITE_OK) {
        log.error("prefs: cannot read " + path + ": " + describeError(look.db.get(), path));
        return nullptr;
    }
    store->reportDamagedRows(damaged);
    return store;
}

PrefsStore::OpenOutcome PrefsStore::tryOpen(int busyTimeoutMs, std::string& why, Cache& loaded,
                                            Cache& salvaged) {
    if (!ensureDirectory(fs::path(path_).parent_path(), why)) return OpenOutcome::Unavailable;
    Inspection look = inspect(path_, busyTimeoutMs, Confirm::Damage);
    switch (look.state) {
        case FileState::Missing:
        case FileState::Readable:
            break;
        case FileState::Damaged:
            why = look.why;
            salvaged = std::move(look.salvaged);
            return OpenOutcome::Damaged;
        case FileState::Unavailable:
            why = look.why;
            return OpenOutcome::Unavailable;
        case FileState::Foreign:
            why = "not a Ridgefire preferences file (" + look.why + ")";
            return OpenOutcome::Damaged;
        case FileState::Newer:
            why = look.why;
            return OpenOutcome::Newer;
    }
    look.db.reset();

    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        why = describeError(db.get(), path_);
        return OpenOutcome::Unavailable;
    }
    sqlite3* handle = db.get();
    // Until the rows are read, closing must not checkpoint or delete the -wal: a file that
    // turns out damaged is moved aside exactly as it was found.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyTimeoutMs);

    // The inspection checked the file; this only makes sure nobody replaced it in between.
    FileIdentity identity = FileIdentity::Fresh;
    std::string problem;
    rc = identify(handle, identity, problem);
    if (rc != SQLITE_OK) {
        why = describeError(handle, path_);
        return isDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Unavailable;
    }
    if (identity == FileIdentity::Foreign || identity == FileIdentity::Altered) {
        why = "not a Ridgefire preferences file (" + problem + ")";
        return OpenOutcome::Damaged;
    }
    if (identity == FileIdentity::Newer) {
        why = problem;
        return OpenOutcome::Newer;
    }
    useWalJournal(handle);
    if (identity == FileIdentity::Fresh && !prepareFreshFile(handle, why)) {
        return OpenOutcome::Unavailable;
    }
    if (identity == FileIdentity::FirstLayout && !upgradeLayout(handle, why)) {
        return OpenOutcome::Unavailable;
    }

    std::vector<std::string> damaged;
    rc = loadRows(handle, true, loaded, damaged);
    if (rc != SQLITE_OK) {
        loaded.clear();
        why = describeError(handle, path_);
        return isDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Unavailable;
    }
    reportDamagedRows(damaged);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    db_.reset(db.release());
    busyTimeoutMs_ = busyTimeoutMs;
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
        if (mode != "wal") log_.warning("prefs: " + path_ + " stays in " + mode + " journal mode");
    } else {
        log_.warning("prefs: cannot switch " + path_ + " to WAL: " + describeError(db, path_));
    }
    stmt.reset();
    exec(db, "PRAGMA synchronous=NORMAL");
}

bool PrefsStore::prepareFreshFile(sqlite3* db, std::string& why) {
    std::string marks = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                        "; PRAGMA user_version=" + std::to_string(kLayoutVersion);
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = exec(db, kCreateTable);
    if (rc == SQLITE_OK) rc = exec(db, marks.c_str());
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    if (rc == SQLITE_OK) return true;
    why = describeError(db, path_);
    if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return false;
}

// A file of the first layout keeps its values: the checksum column is added and filled in one
// transaction, so the file is either upgraded whole or left as it was.
bool PrefsStore::upgradeLayout(sqlite3* db, std::string& why) {
    std::string version = "PRAGMA user_version=" + std::to_string(kLayoutVersion);
    int rc = sqlite3_create_function(db, "row_checksum", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                     nullptr, rowChecksumFunction, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = exec(db, "ALTER TABLE prefs ADD COLUMN crc INTEGER");
    if (rc == SQLITE_OK) rc = exec(db, "UPDATE prefs SET crc = row_checksum(key, kind, value)");
    int64_t rows = sqlite3_changes64(db);
    if (rc == SQLITE_OK) rc = exec(db, version.c_str());
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    if (rc == SQLITE_OK) {
        log_.info("prefs: upgraded " + path_ + " to layout version " +
                  std::to_string(kLayoutVersion) + " (a checksum for each of its " +
                  std::to_string(rows) + " value(s))");
        return true;
    }
    why = "cannot upgrade its layout: " + describeError(db, path_);
    if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return false;
}

}  // namespace rf
