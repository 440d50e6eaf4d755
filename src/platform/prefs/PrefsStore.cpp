#include "platform/prefs/PrefsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/core/Utf8.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// Marks the file as ours ("RFPR"); bump kLayoutVersion whenever the table changes shape.
constexpr int64_t kApplicationId = 0x52465052;
constexpr int64_t kLayoutVersion = PrefsStore::kLayoutVersion;

// A frame commit must not stall the frame when another process holds the write lock: it just
// tries again next frame. Save and quit can afford to wait a little.
constexpr int kFrameBusyTimeoutMs = 5;
constexpr int kPatientBusyTimeoutMs = 1000;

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

constexpr std::array<std::string_view, 3> kCompanionSuffixes{"-wal", "-shm", "-journal"};

// Damaged rows are named in the log up to this many; the rest are counted.
constexpr size_t kNamedRowsInReport = 8;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Statement prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return Statement(stmt);
}

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// --- checksums -------------------------------------------------------------------------------

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

// Running CRC-32, kept inverted between calls as zlib does.
uint32_t crcAdd(uint32_t crc, std::string_view bytes) {
    for (char c : bytes)
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xffu] ^ (crc >> 8);
    return crc;
}

uint32_t crcAdd32(uint32_t crc, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
    return crcAdd(crc, std::string_view(bytes, 4));
}

// --- errors ----------------------------------------------------------------------------------

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string parentOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// SQLite reports a directory it may not write into as a missing file (it falls back to a
// read-only open) or as a read-only database; the file system says what is really wrong.
std::string fileSystemCause(const std::string& path) {
    const std::string dir = parentOf(path);
    if (::access(dir.c_str(), W_OK) != 0) {
        int error = errno;
        if (error == EACCES || error == EROFS || error == EPERM) {
            return "its directory " + dir + " is read-only (" + std::strerror(error) + "), so " +
                   (exists(path) ? "the journal beside it cannot be created"
                                 : "the file cannot be created");
        }
    }
    if (exists(path) && ::access(path.c_str(), R_OK | W_OK) != 0) {
        return std::string("the file cannot be read and written (") + std::strerror(errno) + ")";
    }
    return {};
}

// SQLite's message, plus the OS reason when the failure came from the file system.
std::string describeError(sqlite3* db, const std::string& path) {
    if (!db) return "out of memory";
    std::string why = sqlite3_errmsg(db);
    int primary = sqlite3_extended_errcode(db) & 0xff;
    bool fromOs = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                  primary == SQLITE_PERM || primary == SQLITE_READONLY;
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM) {
        std::string cause = fileSystemCause(path);
        if (!cause.empty()) return cause;
    }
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

std::string inQuotes(std::string_view text);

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

int bindChecksum(sqlite3_stmt* stmt, const std::string& key, const PrefValue& value) {
    return sqlite3_bind_int64(stmt, 4, static_cast<int64_t>(prefsRowChecksum(key, value)));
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
            return std::bit_cast<uint32_t>(a.f) == std::bit_cast<uint32_t>(b.f);
        case PrefKind::String:
            return a.s == b.s;
    }
    return false;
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

// --- files -----------------------------------------------------------------------------------

// Creates missing parents one level at a time so each new directory is private to the user.
bool ensureDirectory(const fs::path& dir, std::string& why) {
    std::error_code ec;
    if (dir.empty() || fs::is_directory(dir, ec)) return true;
    if (dir.has_parent_path() && dir.parent_path() != dir &&
        !ensureDirectory(dir.parent_path(), why)) {
        return false;
    }
    if (::mkdir(dir.c_str(), 0700) == 0) return true;
    int error = errno;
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

bool nameTaken(const std::string& name) {
    if (exists(name)) return true;
    for (std::string_view suffix : kCompanionSuffixes) {
        if (exists(name + std::string(suffix))) return true;
    }
    return false;
}

std::string freeAsideName(const std::string& path) {
    std::string base = path + ".corrupt-" + timestamp();
    std::string name = base;
    for (int n = 2; nameTaken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Companions go first: a stale -wal left next to a fresh file would be replayed into it.
bool moveWithCompanions(const std::string& from, const std::string& to, std::string& why) {
    std::error_code ec;
    for (std::string_view suffix : kCompanionSuffixes) {
        std::string companion = from + std::string(suffix);
        if (!exists(companion)) continue;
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

// --- text ------------------------------------------------------------------------------------

// One line per value whatever it holds: tab, newline and backslash as \t, \n and \\, other
// control bytes and bytes that are not UTF-8 text as \xNN, so a damaged value can neither
// break the layout nor drive a terminal.
void appendEscaped(std::string& out, std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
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
        at += length == 0 ? 1 : length;
    }
}

void appendValue(std::string& out, const PrefValue& value) {
    switch (value.kind) {
        case PrefKind::Int:
            out += std::to_string(value.i);
            break;
        case PrefKind::Float: {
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

std::string inQuotes(std::string_view text) {
    std::string out = "\"";
    appendEscaped(out, text);
    return out + "\"";
}

std::string shown(const PrefValue& value) {
    if (value.kind == PrefKind::String) return inQuotes(value.s);
    std::string out;
    appendValue(out, value);
    return out;
}

// "a, b, c and 4 more"
std::string nameSome(const std::vector<std::string>& names) {
    std::string out;
    for (size_t n = 0; n < names.size() && n < kNamedRowsInReport; ++n) {
        if (n > 0) out += ", ";
        out += names[n];
    }
    if (names.size() > kNamedRowsInReport) {
        out += " and " + std::to_string(names.size() - kNamedRowsInReport) + " more";
    }
    return out;
}

}  // namespace

uint32_t prefsRowChecksum(std::string_view key, const PrefValue& value) {
    uint32_t crc = 0xffffffffu;
    crc = crcAdd32(crc, static_cast<uint32_t>(key.size()));
    crc = crcAdd(crc, key);
    const char kind = static_cast<char>(kindToColumn(value.kind));
    crc = crcAdd(crc, std::string_view(&kind, 1));
    switch (value.kind) {
        case PrefKind::Int:
            crc = crcAdd32(crc, static_cast<uint32_t>(value.i));
            break;
        case PrefKind::Float:
            // Every NaN reads back as the same one, so they all share one checksum.
            crc =
                crcAdd32(crc, std::isnan(value.f) ? 0x7fc00000u : std::bit_cast<uint32_t>(value.f));
            break;
        case PrefKind::String:
            crc = crcAdd(crc, value.s);
            break;
    }
    return crc ^ 0xffffffffu;
}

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
    sqlite3_close_v2(db);
}

void PrefsStore::StatementCloser::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

PrefsStore::PrefsStore(ConstructionKey, std::string path, Log& log, PrefsClock clock)
    : path_(std::move(path)), log_(log), clock_(clock ? std::move(clock) : steadySeconds) {}

std::unique_ptr<PrefsStore> PrefsStore::openFile(const std::string& path, Log& log,
                                                 PrefsClock clock) {
    auto store = std::make_unique<PrefsStore>(ConstructionKey(), path, log, std::move(clock));
    if (path.empty()) {
        log.error("prefs: no path given; preferences stay in memory");
        store->memoryOnly_ = true;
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

std::string PrefsStore::defaultPath() {
    fs::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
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
    if (!db_) openDatabase(kPatientBusyTimeoutMs);
    size_t unsaved = pendingCount();
    if (commit(kPatientBusyTimeoutMs) == PrefsStatus::Failed) {
        log_.error("prefs: " + std::to_string(unsaved) + " unsaved change(s) to " + path_ +
                   " are lost");
    }
}

int32_t PrefsStore::getInt(std::string_view key, int32_t defaultValue) const {
    auto it = cache_.find(key);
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
    if (it == pending_.end()) it = pending_.emplace(std::string(key), PendingChange{}).first;
    it->second.value = std::move(value);
    it->second.active = true;
    // Once the player has set a key in this time it stays theirs, whatever follows.
    if (!loaded_ && origin == PrefOrigin::Player) it->second.byPlayer = true;
}

size_t PrefsStore::pendingCount() const {
    size_t n = 0;
    for (const auto& entry : pending_) n += entry.second.active ? 1 : 0;
    return n;
}

void PrefsStore::deleteKey(std::string_view key, PrefOrigin origin) {
    auto it = cache_.find(key);
    // Before the file could be read, the key may still be on disk.
    if (it == cache_.end() && loaded_) return;
    if (it != cache_.end()) cache_.erase(it);
    markPending(key, std::nullopt, origin);
    dirty_ = true;
}

void PrefsStore::deleteAll() {
    cache_.clear();
    pending_.clear();
    clearAllPending_ = true;
    dirty_ = true;
}

PrefsStatus PrefsStore::save() {
    if (!memoryOnly_ && !db_) openDatabase(kPatientBusyTimeoutMs);
    return commit(kPatientBusyTimeoutMs);
}

PrefsStatus PrefsStore::commitIfDirty(CommitPoint point) {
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
    if (point == CommitPoint::SceneChange || !lastOpenAttempt_) return true;
    return clock_() - *lastOpenAttempt_ >= kReopenIntervalSeconds;
}

PrefsStatus PrefsStore::commit(int busyTimeoutMs) {
    if (memoryOnly_) {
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
    if (!writePending(why)) {
        reportProblem("cannot commit to " + path_ + ": " + why);
        return PrefsStatus::Failed;
    }
    clearPending();
    reportRecovered();
    return PrefsStatus::Ok;
}

// Every pending change goes into one transaction, so a crash keeps all of a frame or none.
bool PrefsStore::writePending(std::string& why) {
    sqlite3* db = db_.get();
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && clearAllPending_) rc = exec(db, "DELETE FROM prefs");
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
        sqlite3_stmt* stmt = value ? upsert_.get() : remove_.get();
        rc = bindKey(stmt, key);
        if (rc == SQLITE_OK && value) rc = sqlite3_bind_int(stmt, 2, kindToColumn(value->kind));
        if (rc == SQLITE_OK && value) rc = bindValue(stmt, *value);
        if (rc == SQLITE_OK && value) rc = bindChecksum(stmt, key, *value);
        if (rc == SQLITE_OK) rc = stepOnce(stmt);
    }
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    if (rc == SQLITE_OK) return true;
    why = describeError(db, path_);
    if (upsert_) sqlite3_reset(upsert_.get());
    if (remove_) sqlite3_reset(remove_.get());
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
    lastOpenAttempt_ = clock_();
    std::string why;
    Cache loaded, salvaged;
    OpenOutcome outcome = tryOpen(busyTimeoutMs, why, loaded, salvaged);
    if (outcome == OpenOutcome::Damaged) {
        if (!moveDamagedFile(why, salvaged.size())) {
            reportUnread(why);
            return false;
        }
        Cache none;
        outcome = tryOpen(busyTimeoutMs, why, loaded, none);
    }
    switch (outcome) {
        case OpenOutcome::Opened:
            for (const auto& [key, value] : salvaged) loaded.emplace(key, value);
            mergeLoaded(std::move(loaded));
            if (!salvaged.empty()) rewriteSalvaged(salvaged, busyTimeoutMs);
            return true;
        case OpenOutcome::Newer:
            // Its owner may still run; moving it aside or writing into it would lose its data.
            memoryOnly_ = true;
            loaded_ = true;
            lastProblem_.clear();
            log_.error("prefs: " + path_ + " was written by a newer version of the game (" + why +
                       "); it is left untouched and this run's preferences are kept in memory "
                       "only, unsaved");
            return false;
        case OpenOutcome::Damaged:
        case OpenOutcome::Unavailable:
            break;
    }
    reportUnread(why);
    return false;
}

// The rows recovered from a file that was moved aside go into the fresh one at once, unless
// the player has set the key since.
void PrefsStore::rewriteSalvaged(const Cache& salvaged, int busyTimeoutMs) {
    for (const auto& [key, value] : salvaged) {
        auto p = pending_.find(key);
        if (p != pending_.end() && p->second.active) continue;
        markPending(key, value, PrefOrigin::Derived);
        dirty_ = true;
    }
    commit(busyTimeoutMs);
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

bool PrefsStore::moveDamagedFile(std::string& why, size_t recovered) {
    std::string aside = freeAsideName(path_);
    std::string moveWhy;
    if (!moveWithCompanions(path_, aside, moveWhy)) {
        why = "it is unusable (" + why + ") and " + moveWhy;
        return false;
    }
    std::string line = "prefs: " + path_ + " is unusable (" + why + "); moved it to " + aside +
                       " and started with fresh preferences";
    if (recovered > 0) {
        line +=
            ", keeping the " + std::to_string(recovered) + " value(s) of it whose checksums hold";
    }
    log_.warning(line);
    return true;
}

void PrefsStore::reportDamagedRows(const std::vector<std::string>& damaged) {
    if (damaged.empty()) return;
    log_.warning("prefs: " + path_ + ": " + std::to_string(damaged.size()) +
                 " damaged row(s) read as absent, the other values are kept: " + nameSome(damaged));
}

// The file's values come in. Before it was read the game ran on defaults, so what it wrote
// meanwhile was worked out from them: a stored value wins over it. Only keys the player set
// in that time are kept over the file, each one logged; keys the file does not hold replace
// nothing and are kept as well.
void PrefsStore::mergeLoaded(Cache loaded) {
    const bool news = openFailed_;
    openFailed_ = false;
    lastProblem_.clear();
    loaded_ = true;
    if (clearAllPending_) {
        if (!loaded.empty()) {
            log_.warning("prefs: read " + path_ + " at last, but the store was cleared " +
                         "meanwhile: its " + std::to_string(loaded.size()) +
                         " stored value(s) are dropped");
        }
        return;
    }
    std::vector<std::string> yielded;
    size_t added = 0;
    for (auto& [key, change] : pending_) {
        if (!change.active) continue;
        auto stored = loaded.find(key);
        const PrefValue* inFile = stored == loaded.end() ? nullptr : &stored->second;
        const bool same =
            inFile ? change.value && sameValue(*change.value, *inFile) : !change.value;
        if (same) {
            change.active = false;
        } else if (change.byPlayer) {
            std::string what = change.value ? inQuotes(key) + " = " + shown(*change.value)
                                            : "the removal of " + inQuotes(key);
            log_.info("prefs: kept the player's setting " + what + ", made while " + path_ +
                      " could not be read (the file held " +
                      (inFile ? shown(*inFile) : std::string("no value")) + ")");
        } else if (inFile) {
            change.active = false;
            yielded.push_back(inQuotes(key));
        } else {
            ++added;
        }
        change.byPlayer = false;
    }
    for (auto& [key, value] : loaded) {
        auto p = pending_.find(key);
        if (p != pending_.end() && p->second.active) continue;
        cache_.insert_or_assign(key, std::move(value));
    }
    dirty_ = pendingCount() > 0;
    if (!news) return;
    std::string line = "prefs: read " + path_ + " at last; its stored values are in use";
    if (!yielded.empty()) {
        line += " and win over " + std::to_string(yielded.size()) +
                " value(s) the game worked out from defaults meanwhile: " + nameSome(yielded);
    }
    if (added > 0) {
        line += "; " + std::to_string(added) + " value(s) it did not hold are kept";
    }
    log_.warning(line);
}

void PrefsStore::reportProblem(const std::string& why) {
    if (why == lastProblem_) return;
    lastProblem_ = why;
    log_.error("prefs: " + why + "; changes stay in memory and are retried on the next commit");
}

void PrefsStore::reportUnread(const std::string& why) {
    openFailed_ = true;
    std::string line = "cannot open " + path_ + ": " + why;
    if (line == lastProblem_) return;
    lastProblem_ = line;
    char interval[16];
    std::snprintf(interval, sizeof interval, "%g", kReopenIntervalSeconds);
    log_.error("prefs: " + line + "; playing on defaults until it can be read (tried again at " +
               "every scene change and every " + interval + " s); nothing worked out from " +
               "them will replace a stored value, only the player's settings made meanwhile " +
               "are kept");
}

void PrefsStore::reportRecovered() {
    if (lastProblem_.empty()) return;
    lastProblem_.clear();
    log_.info("prefs: " + path_ + " is writable again; pending changes are saved");
}

std::string formatPrefsDump(const PrefsStore& store) {
    std::string out;
    for (const auto& [key, value] : store.entries()) {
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
