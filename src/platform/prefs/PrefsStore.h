#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rf {

enum class PrefKind { Int, Float, String };
const char* prefKindName(PrefKind kind);  // "int", "float", "string"

struct PrefValue {
    PrefKind kind = PrefKind::Int;
    int32_t i = 0;
    float f = 0.0f;
    std::string s;
};

// Who decided a value. It only matters while the store's file has not been read (it could not
// be opened): once it is read, the values it holds win over everything the game worked out in
// the meantime, since that came from defaults; only the player's own choices are kept.
enum class PrefOrigin {
    Derived,  // progress, counters, first-use defaults: computed from what the game read
    Player,   // a setting the player chose: a toggle, a slider, the touch layout
};

// Where a commit is made. While the file cannot be opened, every scene change tries again, and
// so does the first frame commit once kReopenIntervalSeconds have passed since the last try.
enum class CommitPoint { Frame, SceneChange };

enum class PrefsStatus { Ok, Failed };

// Monotonic seconds. The store reads it only to space out its attempts to reopen the file, so
// it is never the simulation's clock and a retry cannot change a run.
using PrefsClock = std::function<double()>;

// CRC-32 (the zlib and PNG polynomial) of one stored row, over
//   key length (uint32, little-endian) | key bytes | kind (one byte: 0 int, 1 float, 2 string) |
//   value: int32 or float bits (uint32, little-endian, every NaN as 0x7fc00000), or the bytes.
uint32_t prefsRowChecksum(std::string_view key, const PrefValue& value);

// The device's key-value store. Reads and writes go to an in-memory cache; changes are
// committed to SQLite in one transaction by commitIfDirty() (the engine calls it at the end of
// every frame, on scene change and on quit) and by save(). A failed commit is logged with its
// reason and kept pending for the next try; nothing is thrown into game code.
//
// On disk: the table prefs(key, kind, value, crc) where crc is prefsRowChecksum of the row; a
// row whose checksum fails is reported and reads as absent. PRAGMA application_id marks the
// file as ours and PRAGMA user_version holds kLayoutVersion; files of an older layout are
// upgraded in place, files of a newer one are left alone. A file of ours whose schema is not
// exactly the one its layout makes (a changed constraint, a trigger) counts as damaged.
class PrefsStore {
public:
    // 1: key, kind, value. 2: the row checksum added.
    static constexpr int kLayoutVersion = 2;
    static constexpr double kReopenIntervalSeconds = 3.0;

    // Opens (or creates) the store at `path`. A corrupt or foreign file is moved aside as
    // "<path>.corrupt-<timestamp>" and a fresh store starts with those of its rows whose
    // checksums still hold. A file written by a newer layout
    // is left untouched and the store keeps this run's changes in memory only. A file that
    // cannot be opened now (locked, read-only directory, full disk) is tried again later (see
    // CommitPoint); until it is read the game runs on defaults, and nothing it derives from
    // them replaces a stored value. `clock` defaults to the system's steady clock.
    static std::unique_ptr<PrefsStore> openFile(const std::string& path, Log& log,
                                                PrefsClock clock = {});
    // A store that never touches the disk (tests).
    static std::unique_ptr<PrefsStore> openInMemory(Log& log);
    // Reads the store at `path` without changing anything on disk: nothing is created, moved,
    // upgraded or checkpointed, and later writes stay in memory. A missing file reads as an
    // empty store; null (with the reason logged as an error) when the file cannot be read.
    static std::unique_ptr<PrefsStore> openSnapshot(const std::string& path, Log& log);
    // $XDG_DATA_HOME/ridgefire/prefs.db, falling back to ~/.local/share/ridgefire/prefs.db.
    static std::string defaultPath();

    // Only the factories above can make the key, so a store is always opened through them.
    class ConstructionKey {
        friend class PrefsStore;
        ConstructionKey() = default;
    };
    PrefsStore(ConstructionKey, std::string path, Log& log, PrefsClock clock);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A read of an absent key, or of a key stored with another kind, returns the default.
    int32_t getInt(std::string_view key, int32_t defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    bool hasKey(std::string_view key) const;
    std::optional<PrefValue> find(std::string_view key) const;

    void setInt(std::string_view key, int32_t value, PrefOrigin origin = PrefOrigin::Derived);
    void setFloat(std::string_view key, float value, PrefOrigin origin = PrefOrigin::Derived);
    void setString(std::string_view key, std::string_view value,
                   PrefOrigin origin = PrefOrigin::Derived);
    void deleteKey(std::string_view key, PrefOrigin origin = PrefOrigin::Derived);
    // Clears the file too, even one that has not been read yet.
    void deleteAll();

    PrefsStatus save();  // commit now, waiting a little for a lock; reopens an unread file
    // Commits when something changed since the last commit.
    PrefsStatus commitIfDirty(CommitPoint point = CommitPoint::Frame);
    bool dirty() const;
    // False while the file could not be read yet: reads give defaults, not the stored values.
    bool loaded() const { return loaded_; }

    // Every key with its value, sorted by key.
    std::vector<std::pair<std::string, PrefValue>> entries() const;
    const std::string& path() const { return path_; }  // empty for a store made in memory
    bool inMemory() const { return memoryOnly_; }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    using Cache = std::map<std::string, PrefValue, std::less<>>;
    // A change per key waiting for the next commit: a value to write, or nullopt for a delete.
    // Committed entries stay in the map, inactive, so a key written every frame costs no
    // allocation once it has been written once. `byPlayer` marks a key the player set while
    // the file was unread: it is the only kind of change that wins over the file's value.
    struct PendingChange {
        std::optional<PrefValue> value;
        bool active = false;
        bool byPlayer = false;
    };
    using Pending = std::map<std::string, PendingChange, std::less<>>;
    struct StatementCloser {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using OwnedStatement = std::unique_ptr<sqlite3_stmt, StatementCloser>;
    enum class OpenOutcome { Opened, Damaged, Newer, Unavailable };

    void put(std::string_view key, PrefValue value, PrefOrigin origin);
    void markPending(std::string_view key, std::optional<PrefValue> value, PrefOrigin origin);
    size_t pendingCount() const;
    PrefsStatus commit(int busyTimeoutMs);
    bool reopenDue(CommitPoint point) const;
    bool openDatabase(int busyTimeoutMs);
    OpenOutcome tryOpen(int busyTimeoutMs, std::string& why, Cache& loaded, Cache& salvaged);
    void rewriteSalvaged(const Cache& salvaged, int busyTimeoutMs);
    bool prepareFreshFile(sqlite3* db, std::string& why);
    bool upgradeLayout(sqlite3* db, std::string& why);
    void useWalJournal(sqlite3* db);
    bool moveDamagedFile(std::string& why, size_t recovered);
    void reportDamagedRows(const std::vector<std::string>& damaged);
    void mergeLoaded(Cache loaded);
    bool writePending(std::string& why);
    void clearPending();
    void reportProblem(const std::string& why);
    void reportUnread(const std::string& why);
    void reportRecovered();

    std::string path_;
    Log& log_;
    PrefsClock clock_;
    std::unique_ptr<sqlite3, DbCloser> db_;
    // Prepared once per connection; declared after db_ so they are finalised before it closes.
    OwnedStatement upsert_;
    OwnedStatement remove_;
    int busyTimeoutMs_ = -1;
    Cache cache_;
    Pending pending_;
    bool clearAllPending_ = false;
    bool dirty_ = false;
    bool loaded_ = false;      // the file's rows are in the cache (always true in memory)
    bool memoryOnly_ = false;  // nothing goes to disk: made in memory, a snapshot, a newer file
    std::optional<double> lastOpenAttempt_;
    bool openFailed_ = false;  // the file could not be opened yet; its reading is news
    std::string lastProblem_;  // last reason logged, so a failure repeating every frame logs once
};

// "KEY<TAB>KIND<TAB>VALUE" lines sorted by key, as `ridgefire prefs dump` prints them.
std::string formatPrefsDump(const PrefsStore& store);

}  // namespace rf
